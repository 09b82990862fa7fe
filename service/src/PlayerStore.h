// The service's memory of its players, in one SQLite file (WAL): accounts, balances in cents,
// daily figures, open special-reward offers and accepted withdrawals. One connection, guarded by
// one lock: every change happens inside Transaction, which makes it atomic and durable.
#pragma once

#include "service/src/SqliteStatement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class PlayerStore {
public:
    struct Player {
        int64_t Id = 0;
        std::string Uuid;
        std::string SignCount;
        int64_t Balance = 0;  // cents
        int64_t Earned = 0;   // cents earned in total (withdrawals do not lower it)
        int64_t Levels = 0;   // levels reported in total
        int64_t Triples = 0;  // triples credited in total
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

    PlayerStore() = default;
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // Opens or creates the database (":memory:" for one that lives only as long as the store).
    // `now` stamps a new database. False, with the reason in `error`, when it cannot be used.
    bool Open(const std::string& path, int64_t now, std::string& error);

    // Runs `work(*this)` as one transaction under the store's lock: all of it or none of it.
    // StoreError (or any exception) from inside rolls it back and propagates.
    template <class F> auto Transaction(F&& work) {
        std::lock_guard<std::mutex> lock(_mutex);
        Begin();
        try {
            if constexpr (std::is_void_v<decltype(work(*this))>) {
                work(*this);
                Commit();
            } else {
                auto result = work(*this);
                Commit();
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Everything below is called inside Transaction only.
    std::optional<Player> FindPlayer(std::string_view uuid);
    std::optional<Player> FindDevice(std::string_view device, std::string_view signCount);
    Player AddPlayer(std::string_view uuid, std::string_view device, std::string_view signCount, int64_t now);
    void SetAra(int64_t playerId, const std::optional<std::string>& ara);
    // Starts the account over: balance, totals, daily figures and the open offer go.
    void ResetProgress(int64_t playerId);
    // Adds gold, triples and levels to the account and to today's figures.
    void Credit(int64_t playerId, int64_t day, int64_t cents, int64_t triples, int64_t levels);
    Daily GetDaily(int64_t playerId, int64_t day);
    void CountOffer(int64_t playerId, int64_t day);
    void SetOffer(int64_t playerId, int64_t cents, int64_t now);
    std::optional<Offer> TakeOffer(int64_t playerId);  // removes it
    // Pays out the whole balance: it becomes 0 and the withdrawal is kept.
    void Withdraw(const Player& player, int64_t level, const Payee& payee, int64_t now);
    std::vector<Ranked> TopEarners(int64_t limit);
    std::vector<Withdrawal> WithdrawalsSince(int64_t since, int64_t limit);

    // Fixed when the database was made: the seed of its made-up figures and its opening time.
    uint64_t Seed() const { return _seed; }
    int64_t OpenedAt() const { return _openedAt; }

private:
    SqliteStatement& Sql(const char* sql);
    void Exec(const char* sql) { Sql(sql).Reset().Run(); }
    void Begin();
    void Commit();
    void Rollback();
    void CreateSchema(int64_t now);
    static Player ReadPlayer(const SqliteStatement& row);
    void Close();

    sqlite3* _db = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> _statements;
    std::mutex _mutex;
    uint64_t _seed = 0;
    int64_t _openedAt = 0;
};

}  // namespace service
