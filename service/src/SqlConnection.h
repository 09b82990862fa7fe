// One connection to the players' database, whichever kind it is: statements are prepared once
// and run with bound parameters only, so no outside text ever becomes part of SQL. The two kinds
// (SQLite, PostgreSQL) share every statement's text; the few words that differ are asked here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// A failed database call; the handler turns it into a storage refusal. `Retry` marks a conflict
// with another transaction (serialisation failure, deadlock, a unique key taken meanwhile, a busy
// file): the whole transaction may simply run again.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, bool retry = false)
        : std::runtime_error(what), Retry(retry) {}
    bool Retry = false;
};

// A bound parameter: an integer, a text or null.
struct SqlValue {
    SqlValue(int64_t value) : Kind(Int), Number(value) {}
    SqlValue(int value) : Kind(Int), Number(value) {}
    SqlValue(std::string_view text) : Kind(Text), Chars(text) {}
    SqlValue(const std::string& text) : Kind(Text), Chars(text) {}
    SqlValue(const char* text) : Kind(Text), Chars(text) {}
    SqlValue(const std::optional<std::string>& text) : Kind(text ? Text : Null) {
        if (text) Chars = *text;
    }
    static SqlValue None() { return SqlValue(std::optional<std::string>()); }

    enum { Null, Int, Text } Kind;
    int64_t Number = 0;
    std::string_view Chars;
};

// The rows a statement returned, every cell as text (or null).
class SqlRows {
public:
    explicit SqlRows(int columns = 0) : _columns(columns) {}
    void Add(std::optional<std::string> cell) { _cells.push_back(std::move(cell)); }
    size_t Size() const { return _columns ? _cells.size() / size_t(_columns) : 0; }
    bool Empty() const { return Size() == 0; }
    bool IsNull(size_t row, int column) const { return !Cell(row, column); }
    int64_t Int(size_t row, int column) const;
    std::string Text(size_t row, int column) const { return Cell(row, column).value_or(std::string()); }

private:
    const std::optional<std::string>& Cell(size_t row, int column) const {
        return _cells.at(row * size_t(_columns) + size_t(column));
    }
    int _columns;
    std::vector<std::optional<std::string>> _cells;
};

// One statement of several run together (SqlConnection::QueryEach).
struct SqlStatement {
    const char* Sql;
    std::initializer_list<SqlValue> Params;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement (prepared on first use, then reused) with `$1`, `$2`, ... bound in order.
    virtual SqlRows Query(const char* sql, std::initializer_list<SqlValue> params = {}) = 0;
    // A statement whose rows nobody reads. Inside a transaction it may be sent on ahead and run
    // with the next statement that returns rows, or with the commit: its failure is then thrown
    // by that call. Outside one it runs at once, as Query does.
    virtual void Exec(const char* sql, std::initializer_list<SqlValue> params = {}) { Query(sql, params); }
    // Runs the statements one after another and returns each one's rows; each sees what the
    // ones before it did (a row locked by the first is read afterwards by the second). On a
    // database server they travel together.
    virtual std::vector<SqlRows> QueryEach(std::initializer_list<SqlStatement> statements) {
        std::vector<SqlRows> rows;
        for (const SqlStatement& statement : statements)
            rows.push_back(Query(statement.Sql, statement.Params));
        return rows;
    }

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;  // never throws; nothing to do when no transaction is open

    // What the two kinds spell differently.
    virtual const char* LockClause() const = 0;  // appended to a read of a row that will change
    // The same for a read of several tables joined, locking the rows of those named (aliases).
    virtual std::string LockClause(const char* tables) const = 0;
    // True when one statement may write several tables (WITH ... AS (UPDATE ...) INSERT ...).
    virtual bool WritesInCommonTableExpressions() const { return false; }
    // Column types of the layout: an integer key that numbers itself, and a 64-bit integer.
    virtual const char* KeyType() const = 0;
    virtual const char* IntType() const = 0;
    // Appended to the creation of a table whose rows are rewritten on most requests: room on
    // each page for a row's next version, so an update stays on its page and the table does not
    // grow from the churn (PostgreSQL); nothing where rows are changed in place (SQLite).
    virtual const char* ChurnedTableOptions() const { return ""; }
    // The layout version written in the database; 0 for an empty one.
    virtual int64_t LayoutVersion() = 0;
    virtual void SetLayoutVersion(int64_t version) = 0;
    // Held until the end of the transaction: only one process at a time lays out a database.
    virtual void LockLayout() = 0;
};

}  // namespace service
