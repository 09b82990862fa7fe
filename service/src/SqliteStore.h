// The players in one SQLite file: one connection, guarded by one lock, each transaction taking
// the file's write lock at its start (BEGIN IMMEDIATE), so transactions never interleave.
#pragma once

#include "service/src/PlayerStore.h"
#include "service/src/SqliteConnection.h"

#include <memory>
#include <mutex>

namespace service {

class SqliteStore : public PlayerStore {
public:
    bool Open(const std::string& database, int64_t now, std::string& error) override;
    bool Ping(std::string& error) override;
    void Peek(const std::function<void(SqlConnection&)>& read) override;

protected:
    void Run(const std::function<void(StoreSession&)>& work) override;

private:
    std::mutex _mutex;
    std::unique_ptr<SqliteConnection> _sql;
};

}  // namespace service
