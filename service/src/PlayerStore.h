// The service's memory of its players: accounts, balances in cents, daily figures, open
// special-reward offers, accepted withdrawals and the answers to recent requests, in one SQLite
// file or in a PostgreSQL database that several service processes share. All work happens inside
// Transaction, which makes it atomic and durable and keeps concurrent requests of one player in
// order, whichever process serves them.
#pragma once

#include "service/src/StoreSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace service {

class PlayerStore {
public:
    using Player = StoreSession::Player;
    using Daily = StoreSession::Daily;
    using Offer = StoreSession::Offer;
    using Payee = StoreSession::Payee;
    using Withdrawal = StoreSession::Withdrawal;
    using Ranked = StoreSession::Ranked;

    // The store a database name calls for: a libpq connection URI ("postgresql://..." or
    // "postgres://...") is PostgreSQL, anything else a SQLite file (":memory:" keeps nothing).
    // `connections` bounds how many transactions run at once (PostgreSQL; SQLite runs one); 0
    // sizes it to `workers` and to what the server takes (see PostgresStore).
    static std::unique_ptr<PlayerStore> For(const std::string& database, int connections = 8,
                                            int workers = 8);
    static bool IsPostgres(const std::string& database);
    // The database name fit for a log line: a password in a connection URI is replaced by "***".
    static std::string Redacted(const std::string& database);

    virtual ~PlayerStore() = default;

    // Opens the database, laying it out or upgrading its layout; `now` stamps a new database.
    // False, with the reason in `error`, when it cannot be used.
    virtual bool Open(const std::string& database, int64_t now, std::string& error) = 0;
    // True when the database answers a trivial query now (the health check).
    virtual bool Ping(std::string& error) = 0;

    // Runs `work(session)` as one transaction: all of it or none of it. A conflict with another
    // process's transaction runs it again from the start (so `work` must only touch the
    // database and its own locals); any other StoreError or exception rolls back and propagates.
    template <class F> auto Transaction(F&& work) {
        using R = std::invoke_result_t<F&, StoreSession&>;
        if constexpr (std::is_void_v<R>) {
            Run([&](StoreSession& session) { work(session); });
        } else {
            std::optional<R> result;
            Run([&](StoreSession& session) { result.emplace(work(session)); });
            return std::move(*result);
        }
    }

    // Runs `read` on a connection outside any transaction (each statement on its own): for a
    // look at one value that needs no lock, such as the version of the saved economy settings.
    virtual void Peek(const std::function<void(SqlConnection&)>& read) = 0;

    // Fixed when the database was made: the seed of its made-up figures and its opening time.
    uint64_t Seed() const { return _seed; }
    int64_t OpenedAt() const { return _openedAt; }

protected:
    virtual void Run(const std::function<void(StoreSession&)>& work) = 0;
    // Begin, work, commit on one connection, again after a conflict (a few times, with a short
    // random pause), rolled back on any failure.
    static void RunWithRetries(SqlConnection& sql, const std::function<void(StoreSession&)>& work);

    uint64_t _seed = 0;
    int64_t _openedAt = 0;
};

}  // namespace service
