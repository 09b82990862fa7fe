/*
 * Wraps one prepared statement from its compilation to its release, and turns SQLite's error codes
 * into StoreError through Check. A run goes Reset, then the bindings, then Step until it returns
 * false; the column readers are meaningful only while Step has just returned true.
 */
#include "service/src/SqliteStatement.h"

#include <sqlite3.h>

namespace service {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : _db(db), _sql(sql) {
    // A throw here skips the destructor, but a failed prepare leaves _stmt null, so nothing leaks.
    Check(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr), "prepare");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_stmt);
}

// The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
// SQLITE_BUSY, and so is marked for retry.
void SqliteStatement::Check(int rc, const char* what) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    // Another process holding the file past the busy time-out: the transaction may run again.
    bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    throw StoreError(std::string("sqlite ") + what + " failed: " + sqlite3_errmsg(_db) + " (code " +
                         std::to_string(rc) + ") in: " + _sql,
                     busy);
}

SqliteStatement& SqliteStatement::Reset() {
    sqlite3_reset(_stmt);  // reports the previous step's error again; that one was already thrown
    Check(sqlite3_clear_bindings(_stmt), "clear bindings");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(_stmt, index, value), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
    Check(sqlite3_bind_text64(_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(_stmt, index), "bind");
    return *this;
}

int SqliteStatement::ParameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(_stmt, name);
}

int SqliteStatement::Columns() const {
    return sqlite3_column_count(_stmt);
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(_stmt);
    Check(rc, "step");
    return rc == SQLITE_ROW;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(_stmt, column);
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    // A null cell reads as an empty string; only IsNull tells the two apart.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(_stmt, column)));
}

// Ask this before Text, whose conversion can leave the reported type undefined.
bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

}  // namespace service
