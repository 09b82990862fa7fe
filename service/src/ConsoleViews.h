// The operator console's pages, as whole HTML documents made from what the console read: one
// function per page, no database and no HTTP here. Every text that came from outside (payee
// details, identities, reasons typed by operators) is escaped.
#pragma once

#include "service/src/ConsoleData.h"
#include "service/src/EconomyForecast.h"
#include "service/src/EconomySettings.h"
#include "service/src/Operators.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace service::views {

using Form = std::map<std::string, std::string, std::less<>>;

std::string SignIn(const std::string& csrf, const std::string& name, const std::string& notice);
std::string Refused(const Operators::Session& who, const std::string& why);
std::string Missing(const Operators::Session& who, const std::string& what);
std::string Trouble();
std::string Plain(int status);

struct QueueData {
    std::string State;  // the tab shown: held, approved, paid, rejected, requested or all
    std::vector<ConsoleData::StateCount> Counts;
    std::vector<ConsoleData::Payout> Rows;
    std::vector<std::vector<int64_t>> Triples;  // per row: the player's triples of the last 14 days
};
std::string Queue(const Operators::Session& who, const QueueData& data, int64_t now);

struct PlayerData {
    ConsoleData::Player Player;
    std::vector<ConsoleData::Day> History;  // the last 30 days
    std::vector<ConsoleData::Payout> Payouts;
    std::vector<std::string> Addresses;
};
struct PayoutData {
    ConsoleData::Payout Payout;
    PlayerData Player;
    std::vector<ConsoleData::AuditEntry> Trail;
};
std::string Payout(const Operators::Session& who, const PayoutData& data, const std::string& notice,
                   bool good, int64_t now);
std::string Players(const Operators::Session& who, const std::string& query,
                    const std::vector<ConsoleData::Player>& found, int64_t now);
std::string Player(const Operators::Session& who, const PlayerData& data, int64_t now);

struct SettingsData {
    int64_t Version = 0;         // of the saved settings the form started from
    EconomySettings Saved;       // in effect now
    EconomySettings Shown;       // in the form
    std::optional<Form> Posted;  // what was posted, shown again when it did not read
    std::string Notice;
    bool NoticeBad = false;
    std::string Predicted;  // digest of the values the prediction below is for; empty: none yet
    std::optional<EconomyForecast::Forecast> Before, After;
    std::vector<std::string> Changes;
};
std::string Settings(const Operators::Session& who, const SettingsData& data);
// The settings a posted settings form holds, every field read as the type of its setting; false
// with an error naming the setting when one does not read or lies out of range.
bool SettingsFromForm(const Form& form, const EconomySettings& base, EconomySettings& out,
                      std::string& error);

std::string Day(const Operators::Session& who, int64_t day, const ConsoleData::DayFigures& figures,
                int64_t now);
std::string AuditTrail(const Operators::Session& who, const std::vector<ConsoleData::AuditEntry>& entries);

}  // namespace service::views
