// One prepared SQLite statement with bound parameters: the only way the SQLite store runs SQL,
// so no outside text ever becomes part of a statement. Errors throw StoreError.
#pragma once

#include "service/src/SqlConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Clears the previous run and its bindings; call before binding a new run.
    SqliteStatement& Reset();
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);
    // The index of a named parameter ("$1"); 0 when the statement has none of that name.
    int ParameterIndex(const char* name) const;
    int Columns() const;

    // Steps once: true while a row is ready, false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    void Check(int rc, const char* what) const;

    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    std::string _sql;
};

}  // namespace service
