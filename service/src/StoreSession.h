// What one request may do with the players' database, inside one transaction on one connection:
// the same statements on SQLite and on PostgreSQL. Reading a player locks its row until the
// transaction ends, so two requests of one player never interleave, in one process or several.
#pragma once

#include "service/src/SqlConnection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class StoreSession {
public:
    struct Player {
        int64_t Id = 0;
        std::string Uuid;
        std::string SignCount;
        int64_t Balance = 0;     // cents
        int64_t Earned = 0;      // cents earned in total (withdrawals do not lower it)
        int64_t Levels = 0;      // levels reported in total
        int64_t Triples = 0;     // triples credited in total
        int64_t TriplesDue = 0;  // ms since 1970: where the triple allowance stands (see EconomyRules)
        int64_t LevelsDue = 0;   // ms since 1970: the same for level bonuses
    };
    struct Daily {
        int64_t Levels = 0;
        int64_t Triples = 0;
        int64_t Gold = 0;  // cents
        int64_t Offers = 0;
    };
    struct Offer {
        int64_t Amount = 0;  // cents
        int64_t Made = 0;    // seconds since 1970
    };
    struct Payee {
        int64_t Channel = 0;
        std::optional<std::string> Name, Email, Phone, Other;
    };
    struct Withdrawal {
        int64_t Amount = 0;  // cents
        int64_t Levels = 0;  // levels the player had reported by then
    };
    struct Ranked {
        int64_t Levels = 0;
        int64_t Earned = 0;  // cents
    };

    explicit StoreSession(SqlConnection& connection);

    // The player with this identity, its row locked until the transaction ends. `withMemory`
    // also reads the answers remembered for the player (after the lock, so a repeat racing its
    // first attempt sees what that one kept), in the same round trip: see RememberedAnswers.
    std::optional<Player> FindPlayer(std::string_view uuid, bool withMemory = false);
    std::optional<Player> FindDevice(std::string_view device, std::string_view signCount);
    // The stored text of the answers remembered for `playerId`, when FindPlayer read it ("" for
    // none kept yet); nothing when it was not read.
    std::optional<std::string> RememberedAnswers(int64_t playerId) const;
    // The version of the saved economy settings (0: none saved) as this transaction sees it: read
    // with the player's row, so checking it costs no statement of its own.
    int64_t EconomyVersion();
    Player AddPlayer(std::string_view uuid, std::string_view device, std::string_view signCount, int64_t now);
    void SetAra(int64_t playerId, const std::optional<std::string>& ara);
    // Starts the account over: balance, totals, daily figures and the open offer go.
    void ResetProgress(int64_t playerId);
    // Adds gold, triples and levels to the account and to today's figures.
    void Credit(int64_t playerId, int64_t day, int64_t cents, int64_t triples, int64_t levels);
    // A report, in one change of the player's row: the gold, triples and levels credited (and
    // today's figures when there are any), where the triple and level allowances stand now (ms
    // since 1970), and the play seen for the payout rules: the time since the previous report (or
    // the registration) was play when it is at most `playGapSeconds`, and its triples and levels
    // were played in it.
    struct Report {
        int64_t Cents = 0, Triples = 0, Levels = 0;
        int64_t TriplesDue = 0, LevelsDue = 0;
        int64_t Now = 0, PlayGapSeconds = 0;
    };
    // Written with the next statement of the session: with the answers kept (KeepAnswers) in
    // one statement where the database allows.
    void CreditReport(int64_t playerId, int64_t day, const Report& report);
    // Writes the text of the player's remembered answers (RequestMemory).
    void KeepAnswers(int64_t playerId, const std::string& answers);
    // Writes whatever is still to be written; the store calls it when the work is done.
    void Finish() { Flush(); }
    Daily GetDaily(int64_t playerId, int64_t day);
    void CountOffer(int64_t playerId, int64_t day);
    void SetOffer(int64_t playerId, int64_t cents, int64_t now);
    std::optional<Offer> TakeOffer(int64_t playerId);  // removes it
    std::vector<Ranked> TopEarners(int64_t limit);
    // Payouts paid since `since`, latest first (held or rejected requests are no winners).
    std::vector<Withdrawal> WithdrawalsSince(int64_t since, int64_t limit);
    // The connection the transaction runs on, for what keeps its own tables (RequestMemory).
    SqlConnection& Connection() { return Sql(); }

    // The connection the transaction runs on, for the statements of the operator's side.
    SqlConnection& Sql() {
        Flush();
        return _sql;
    }
    // Runs `action` once the transaction has committed (never when it rolls back or runs again):
    // what must not happen for work that is undone, such as telling a payout provider.
    void AfterCommit(std::function<void()> action) { _afterCommit.push_back(std::move(action)); }
    std::vector<std::function<void()>> TakeAfterCommit() { return std::move(_afterCommit); }

private:
    struct PendingReport {
        int64_t PlayerId = 0, Day = 0;
        Report What;
    };
    // Writes a pending report, and `answers` (of _memoryOf) with it when given.
    void Flush(const std::string* answers = nullptr);

    SqlConnection& _sql;
    std::string _findPlayer, _findPlayerWithMemory, _findDevice;
    std::optional<PendingReport> _pending;
    std::optional<int64_t> _economyVersion;
    int64_t _memoryOf = 0;  // the player whose remembered answers were read with it
    std::optional<std::string> _memory;
    std::vector<std::function<void()>> _afterCommit;
};

}  // namespace service
