#include "service/src/PgConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <vector>

namespace service {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Conflicts with another transaction that a fresh run of the whole transaction resolves:
// serialisation failure, deadlock, a unique key that another process took meanwhile.
bool IsRetryable(const char* state) {
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 ||
                     std::strcmp(state, "23505") == 0);
}

// The server's primary message and its code only: the detail and context of an error may quote
// the bound values (payee details), which must not reach a log.
std::string Reason(const PGresult* result, pg_conn* conn) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!primary) return "connection failed: " + std::string(conn ? PQerrorMessage(conn) : "");
    return std::string(primary) + " (" + (state ? state : "?") + ")";
}

std::string OneLine(const char* text) {
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    return line;
}

// Layout version under its own key beside the seed and the opening time.
constexpr const char* LayoutKey = "layout";
// Any fixed number: the advisory lock that one process holds while it lays out the database.
constexpr int64_t LayoutLockKey = 0x73686d6c61796f;

}  // namespace

PgConnection::PgConnection(const std::string& uri) {
    _conn = PQconnectdb(uri.c_str());
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
        // libpq's message names host and port, never the password.
        std::string why = _conn ? OneLine(PQerrorMessage(_conn)) : "out of memory";
        PQfinish(_conn);
        _conn = nullptr;
        throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    // Notices (such as "relation already exists, skipping") are not errors; keep them off stderr.
    PQsetNoticeProcessor(
        _conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(_conn);
}

bool PgConnection::IsUsable() const {
    return _conn && PQstatus(_conn) == CONNECTION_OK;
}

SqlRows PgConnection::Query(const char* sql, std::initializer_list<SqlValue> params) {
    auto it = _prepared.find(std::string_view(sql));
    if (it == _prepared.end()) {
        std::string name = "s";  // (built in two steps: g++ 12 warns falsely on "s" + std::string)
        name += std::to_string(_prepared.size());
        Result prepared(PQprepare(_conn, name.c_str(), sql, int(params.size()), nullptr), &PQclear);
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE);
            throw StoreError("PostgreSQL prepare failed: " + OneLine(Reason(prepared.get(), _conn).c_str()) +
                                 " in: " + sql,
                             IsRetryable(state));
        }
        it = _prepared.emplace(sql, std::move(name)).first;
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    std::vector<const char*> values;
    for (const SqlValue& value : params) {
        if (value.Kind == SqlValue::Int)
            texts.push_back(std::to_string(value.Number));
        else if (value.Kind == SqlValue::Text)
            texts.emplace_back(value.Chars);
        else
            texts.emplace_back();
    }
    size_t index = 0;
    for (const SqlValue& value : params) {
        values.push_back(value.Kind == SqlValue::Null ? nullptr : texts[index].c_str());
        ++index;
    }
    Result result(
        PQexecPrepared(_conn, it->second.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0),
        &PQclear);
    ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        throw StoreError("PostgreSQL statement failed: " + OneLine(Reason(result.get(), _conn).c_str()) +
                             " in: " + sql,
                         IsRetryable(state));
    }
    int columns = PQnfields(result.get());
    SqlRows rows(columns);
    for (int row = 0, count = PQntuples(result.get()); row < count; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (PQgetisnull(result.get(), row, column))
                rows.Add(std::nullopt);
            else
                rows.Add(std::string(PQgetvalue(result.get(), row, column),
                                     size_t(PQgetlength(result.get(), row, column))));
        }
    }
    return rows;
}

void PgConnection::Simple(const char* sql) {
    Result result(PQexec(_conn, sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        throw StoreError(std::string("PostgreSQL ") + sql +
                             " failed: " + OneLine(Reason(result.get(), _conn).c_str()),
                         IsRetryable(state));
    }
}

void PgConnection::Begin() {
    Simple("BEGIN ISOLATION LEVEL READ COMMITTED");
    _inTransaction = true;
}

void PgConnection::Commit() {
    _inTransaction = false;
    Simple("COMMIT");
}

void PgConnection::Rollback() {
    if (!_inTransaction) return;
    _inTransaction = false;
    Result result(PQexec(_conn, "ROLLBACK"), &PQclear);
}

int64_t PgConnection::LayoutVersion() {
    SqlRows exists = Query("SELECT to_regclass('meta') IS NOT NULL");
    if (exists.Empty() || exists.Text(0, 0) != "t") return 0;
    SqlRows rows = Query("SELECT value FROM meta WHERE key = $1", {LayoutKey});
    // A meta table without the key was made by the first layout, which kept no version there.
    return rows.Empty() ? 1 : rows.Int(0, 0);
}

void PgConnection::SetLayoutVersion(int64_t version) {
    Exec("INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = $2",
         {LayoutKey, version});
}

void PgConnection::LockLayout() {
    Query("SELECT pg_advisory_xact_lock($1)", {LayoutLockKey});
}

}  // namespace service
