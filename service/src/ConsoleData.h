// What the operator console reads from the database: the payout queue, one payout with its
// player, player search by identity prefix, a player's history by day, the audit trail, the day's
// figures by hour, and the CSV exports. Read-only statements with bound parameters, each served by
// an index, so the pages stay quick with a million players.
#pragma once

#include "service/src/PayoutRules.h"
#include "service/src/SqlConnection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class ConsoleData {
public:
    struct Payout {
        int64_t Id = 0, PlayerId = 0;
        std::string Player;  // identity
        int64_t Amount = 0;  // cents
        int64_t Made = 0, Decided = 0;
        std::string State;
        int64_t Level = 0, Channel = 0;
        std::optional<std::string> Name, Email, Phone, Other, Address;
        std::vector<PayoutReason> Reasons, Borderline;
        int64_t AccountCreated = 0;
    };
    struct StateCount {
        std::string State;
        int64_t Count = 0;
    };
    struct Player {
        int64_t Id = 0;
        std::string Uuid, Device, Install;
        std::optional<std::string> RegAddress, Region;
        int64_t Created = 0, Balance = 0, Earned = 0, Levels = 0, Triples = 0;
        int64_t PlaySeconds = 0, PlayTriples = 0, PlayLevels = 0, LastReport = 0;
    };
    struct Day {
        int64_t Day = 0, Levels = 0, Triples = 0, Gold = 0;
    };
    struct AuditEntry {
        int64_t Id = 0, Made = 0;
        std::string Actor, Action, Detail;
        std::optional<int64_t> PayoutId;
        std::optional<std::string> Player;  // identity, when a player is concerned
    };
    struct DayFigures {
        int64_t Asked = 0, AskedGold = 0, Approved = 0, Paid = 0, PaidGold = 0, Held = 0, Rejected = 0;
        int64_t NewPlayers = 0, Triples = 0, Levels = 0, Gold = 0;
        std::array<int64_t, 24> AskedByHour{}, PaidByHour{}, NewByHour{}, TriplesByHour{};
    };

    static constexpr int PageSize = 50;

    // Payouts by state ("" = every state), newest first, below `beforeId` (0 = from the newest).
    static std::vector<Payout> Payouts(SqlConnection& sql, std::string_view state, int64_t beforeId,
                                       int limit = PageSize);
    static std::vector<StateCount> Counts(SqlConnection& sql);
    static std::optional<Payout> FindPayout(SqlConnection& sql, int64_t id);
    static std::vector<Payout> PlayerPayouts(SqlConnection& sql, int64_t playerId, int limit = PageSize);
    // Network addresses the player's payouts came from, most recent first.
    static std::vector<std::string> PayoutAddresses(SqlConnection& sql, int64_t playerId);

    static std::optional<Player> FindPlayer(SqlConnection& sql, std::string_view uuid);
    static std::optional<Player> FindPlayer(SqlConnection& sql, int64_t id);
    // Identities that start with `prefix` (lower-case hex, as the service makes them), in order.
    static std::vector<Player> Search(SqlConnection& sql, std::string_view prefix, int limit = PageSize);
    // The player's figures for the days from `fromDay` to `toDay` (days since 1970, UTC), one
    // entry per day (zeros on days without play).
    static std::vector<Day> History(SqlConnection& sql, int64_t playerId, int64_t fromDay, int64_t toDay);
    // Triples per day of many players at once (the queue's small charts), the same way.
    static std::vector<std::vector<int64_t>>
    TriplesByDay(SqlConnection& sql, const std::vector<int64_t>& players, int64_t fromDay, int64_t toDay);

    // The trail, newest first, below `beforeId` (0 = from the newest); only one payout's when given.
    static std::vector<AuditEntry> Audit(SqlConnection& sql, std::optional<int64_t> payoutId,
                                         int64_t beforeId, int limit = PageSize);
    static DayFigures Figures(SqlConnection& sql, int64_t day);

    // Every payout and every audit entry as CSV (a header line, then one line each, oldest first).
    static std::string PayoutsCsv(SqlConnection& sql);
    static std::string AuditCsv(SqlConnection& sql);
    // One CSV cell: quoted when needed, and a text that a spreadsheet would run as a formula
    // (starting with = + - @) is kept as text.
    static std::string CsvCell(std::string_view text);
};

}  // namespace service
