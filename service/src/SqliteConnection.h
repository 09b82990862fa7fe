// The SQLite kind of database connection: one file (or ":memory:"), WAL with full syncs, so an
// answered credit or withdrawal survives a power cut. Not thread-safe: its store guards it.
#pragma once

#include "service/src/SqlConnection.h"
#include "service/src/SqliteStatement.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace service {

class SqliteConnection : public SqlConnection {
public:
    // Opens or creates the file; throws StoreError when it cannot be used.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlRows Query(const char* sql, std::initializer_list<SqlValue> params = {}) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    // False once a transaction ended, also when a failure ended it (a statement rolling back).
    bool InTransaction() const;

    // True when the file keeps a write-ahead log (not for ":memory:").
    bool HasLog();
    // After every commit, `grown` hears how many pages the write-ahead log holds, and SQLite no
    // longer copies the log into the file after commits itself (another connection does:
    // Checkpoint), unless the log reaches `backstop` pages.
    void WatchLog(std::function<void(int pages)> grown, int backstop);
    // Copies what it can of the log into the file without waiting for anyone (a passive
    // checkpoint).
    void Checkpoint();
    const char* LockClause() const override { return ""; }  // BEGIN IMMEDIATE holds the file
    std::string LockClause(const char*) const override { return ""; }
    const char* KeyType() const override { return "INTEGER PRIMARY KEY"; }
    const char* IntType() const override { return "INTEGER"; }
    int64_t LayoutVersion() override;
    void SetLayoutVersion(int64_t version) override;
    void LockLayout() override {}  // the write transaction already excludes every other writer

private:
    SqliteStatement& Statement(const char* sql);

    sqlite3* _db = nullptr;
    std::function<void(int)> _logGrown;
    int _backstop = 0;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> _statements;
};

}  // namespace service
