#include "service/src/SqliteConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace service {
namespace {

// Several service processes may share one file: a writer waits for another's transaction, up to
// about 5 s. It looks again every tenth of a millisecond at first (a group's commit takes about
// that long), then less often; SQLite's own waits grow to 100 ms, which left the requests of one
// process waiting long after another's commit had freed the file.
int WaitForTheFile(void*, int tries) {
    using std::chrono::microseconds;
    constexpr int Quick = 100, Slower = 300;  // 10 ms at 100 us, then 100 ms at 500 us, then 2 ms each
    constexpr int Most = Slower + (5000 - 10 - 100) / 2;
    if (tries >= Most) return 0;
    std::this_thread::sleep_for(microseconds(tries < Quick ? 100 : tries < Slower ? 500 : 2000));
    return 1;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw StoreError("cannot open " + path + ": " + why);
    }
    try {
        sqlite3_busy_handler(_db, WaitForTheFile, nullptr);
        Query("PRAGMA journal_mode=WAL");
        // A withdrawal or a credit that was answered must survive a power cut.
        Exec("PRAGMA synchronous=FULL");
    } catch (...) {
        _statements.clear();
        sqlite3_close(_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    _statements.clear();
    sqlite3_close(_db);
}

SqliteStatement& SqliteConnection::Statement(const char* sql) {
    auto it = _statements.find(std::string_view(sql));
    if (it == _statements.end())
        it = _statements.emplace(sql, std::make_unique<SqliteStatement>(_db, sql)).first;
    return *it->second;
}

SqlRows SqliteConnection::Query(const char* sql, std::initializer_list<SqlValue> params) {
    SqliteStatement& statement = Statement(sql).Reset();
    int number = 0;
    for (const SqlValue& value : params) {
        // Parameters are named "$1", "$2", ... as in PostgreSQL; each may appear more than once.
        std::string name = "$";  // (built in two steps: g++ 12 warns falsely on "$" + std::string)
        name += std::to_string(++number);
        int index = statement.ParameterIndex(name.c_str());
        if (index == 0) throw StoreError(std::string("no parameter ") + name + " in: " + sql);
        if (value.Kind == SqlValue::Int)
            statement.Bind(index, value.Number);
        else if (value.Kind == SqlValue::Text)
            statement.Bind(index, value.Chars);
        else
            statement.BindNull(index);
    }
    SqlRows rows(statement.Columns());
    while (statement.Step()) {
        for (int column = 0; column < statement.Columns(); ++column) {
            if (statement.IsNull(column))
                rows.Add(std::nullopt);
            else
                rows.Add(statement.Text(column));
        }
    }
    statement.Reset();
    return rows;
}

void SqliteConnection::Begin() {
    Exec("BEGIN IMMEDIATE");
}

void SqliteConnection::Commit() {
    Exec("COMMIT");
}

bool SqliteConnection::HasLog() {
    SqlRows rows = Query("PRAGMA journal_mode");
    return !rows.Empty() && rows.Text(0, 0) == "wal";
}

void SqliteConnection::WatchLog(std::function<void(int pages)> grown, int backstop) {
    _logGrown = std::move(grown);
    _backstop = backstop;
    sqlite3_wal_hook(
        _db,
        [](void* self, sqlite3* db, const char* name, int pages) {
            auto* c = static_cast<SqliteConnection*>(self);
            if (c->_logGrown) c->_logGrown(pages);
            // The other connection is not keeping up: copy here, as SQLite would have.
            if (pages >= c->_backstop)
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        this);
}

void SqliteConnection::Checkpoint() {
    Query("PRAGMA wal_checkpoint(PASSIVE)");
}

bool SqliteConnection::InTransaction() const {
    return !sqlite3_get_autocommit(_db);
}

void SqliteConnection::Rollback() {
    // A failed step may already have ended the transaction; then there is nothing to undo.
    if (sqlite3_get_autocommit(_db)) return;
    try {
        Exec("ROLLBACK");
    } catch (const StoreError&) {
    }
}

int64_t SqliteConnection::LayoutVersion() {
    SqlRows rows = Query("PRAGMA user_version");
    return rows.Empty() ? 0 : rows.Int(0, 0);
}

void SqliteConnection::SetLayoutVersion(int64_t version) {
    // PRAGMA takes no parameters; the number is ours, never outside text.
    std::string sql = "PRAGMA user_version=" + std::to_string(version);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw StoreError(std::string("cannot set the layout version: ") + sqlite3_errmsg(_db));
}

}  // namespace service
