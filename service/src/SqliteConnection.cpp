#include "service/src/SqliteConnection.h"

#include <sqlite3.h>

namespace service {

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
        // Several service processes may share one file: a writer waits for another's transaction.
        sqlite3_busy_timeout(_db, 5000);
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
