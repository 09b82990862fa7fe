#include "service/src/PlayerStore.h"

#include "service/src/PostgresStore.h"
#include "service/src/SqliteStore.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace service {

bool PlayerStore::IsPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PlayerStore> PlayerStore::For(const std::string& database, int connections, int workers) {
    if (IsPostgres(database)) return std::make_unique<PostgresStore>(connections, workers);
    return std::make_unique<SqliteStore>();
}

std::string PlayerStore::Redacted(const std::string& database) {
    if (!IsPostgres(database)) return database;
    std::string text = database;
    // postgresql://user:password@host/...: the part between the first ':' after the scheme and '@'.
    size_t start = text.find("://") + 3;
    size_t at = text.find('@', start);
    size_t slash = text.find('/', start);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        size_t colon = text.find(':', start);
        if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=secret&...
    for (size_t key = text.find("password="); key != std::string::npos;
         key = text.find("password=", key + 1)) {
        size_t value = key + 9;
        size_t end = text.find('&', value);
        text.replace(value, (end == std::string::npos ? text.size() : end) - value, "***");
    }
    return text;
}

void PlayerStore::RunWithRetries(SqlConnection& sql, const std::function<void(StoreSession&)>& work) {
    constexpr int Attempts = 8;
    for (int attempt = 1;; ++attempt) {
        try {
            sql.Begin();
            StoreSession session(sql);
            work(session);
            session.Finish();
            sql.Commit();
            // Done is done: what follows the commit cannot undo it or run the work again.
            for (auto& action : session.TakeAfterCommit()) {
                try {
                    action();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "shelfmatch-service: after a commit: %s\n", e.what());
                }
            }
            return;
        } catch (const StoreError& e) {
            sql.Rollback();
            if (!e.Retry || attempt == Attempts) throw;
        } catch (...) {
            sql.Rollback();
            throw;
        }
        // Two processes that collided should not collide again in step.
        thread_local std::minstd_rand jitter{std::random_device{}()};
        std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt + jitter() % 1000));
    }
}

}  // namespace service
