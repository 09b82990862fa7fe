#include "service/src/PgConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <optional>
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
    if (!_conn || PQstatus(_conn) != CONNECTION_OK || PQenterPipelineMode(_conn) != 1) {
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
    return _conn && PQstatus(_conn) == CONNECTION_OK && _sent.empty();
}

void PgConnection::Send(const char* sql, std::initializer_list<SqlValue> params, bool rows) {
    auto it = _prepared.find(std::string_view(sql));
    if (it == _prepared.end()) {
        std::string name = "s";            // (built in two steps: g++ 12 warns falsely on "s" + std::string)
        name += std::to_string(_names++);  // (never reused, also after a failed preparation)
        if (PQsendPrepare(_conn, name.c_str(), sql, int(params.size()), nullptr) != 1)
            throw StoreError("PostgreSQL prepare failed: " + OneLine(PQerrorMessage(_conn)) + " in: " + sql);
        _sent.push_back(Sent{sql, true, false});
        it = _prepared.emplace(sql, std::move(name)).first;
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlValue& value : params) {
        if (value.Kind == SqlValue::Int)
            texts.push_back(std::to_string(value.Number));
        else if (value.Kind == SqlValue::Text)
            texts.emplace_back(value.Chars);
        else
            texts.emplace_back();
    }
    std::vector<const char*> values;
    size_t index = 0;
    for (const SqlValue& value : params) {
        values.push_back(value.Kind == SqlValue::Null ? nullptr : texts[index].c_str());
        ++index;
    }
    if (PQsendQueryPrepared(_conn, it->second.c_str(), int(values.size()), values.data(), nullptr, nullptr,
                            0) != 1)
        throw StoreError("PostgreSQL statement failed: " + OneLine(PQerrorMessage(_conn)) + " in: " + sql);
    _sent.push_back(Sent{sql, false, rows});
}

void PgConnection::SendPlain(const char* sql) {
    if (PQsendQueryParams(_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        throw StoreError(std::string("PostgreSQL ") + sql + " failed: " + OneLine(PQerrorMessage(_conn)));
    _sent.push_back(Sent{sql, false, false});
}

std::vector<SqlRows> PgConnection::Collect() {
    std::vector<Sent> sent = std::move(_sent);
    _sent.clear();
    std::vector<SqlRows> out;
    std::optional<StoreError> failure;
    auto fail = [&](StoreError error) {
        if (!failure) failure = std::move(error);
    };
    if (PQpipelineSync(_conn) != 1) {
        throw StoreError("PostgreSQL connection failed: " + OneLine(PQerrorMessage(_conn)));
    }
    // Each statement gives one result and then a null; the sync gives its own result last.
    size_t next = 0;
    int nulls = 0;
    for (;;) {
        Result result(PQgetResult(_conn), &PQclear);
        if (!result) {
            // Two nulls in a row: nothing more will come (the connection is gone).
            if (++nulls > 1 || PQstatus(_conn) != CONNECTION_OK) {
                fail(StoreError("PostgreSQL connection failed: " + OneLine(PQerrorMessage(_conn))));
                break;
            }
            continue;
        }
        nulls = 0;
        ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC) break;
        if (next >= sent.size()) continue;  // (cannot happen: one result per statement sent)
        const Sent& what = sent[next++];
        if (status == PGRES_PIPELINE_ABORTED) {
            if (what.Prepare) _prepared.erase(std::string(what.Sql));  // never prepared
            fail(StoreError(std::string("PostgreSQL statement not run after an earlier failure: ") +
                            what.Sql));
            if (what.Rows) out.emplace_back();
            continue;
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            if (what.Prepare) _prepared.erase(std::string(what.Sql));
            fail(StoreError(std::string("PostgreSQL ") + (what.Prepare ? "prepare" : "statement") +
                                " failed: " + OneLine(Reason(result.get(), _conn).c_str()) +
                                " in: " + what.Sql,
                            IsRetryable(state)));
            if (what.Rows) out.emplace_back();
            continue;
        }
        if (!what.Rows) continue;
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
        out.push_back(std::move(rows));
    }
    if (failure) throw *failure;
    return out;
}

SqlRows PgConnection::Query(const char* sql, std::initializer_list<SqlValue> params) {
    Send(sql, params, true);
    std::vector<SqlRows> rows = Collect();
    return rows.empty() ? SqlRows() : std::move(rows.back());
}

void PgConnection::Exec(const char* sql, std::initializer_list<SqlValue> params) {
    Send(sql, params, false);
    if (!_inTransaction) Collect();
}

std::vector<SqlRows> PgConnection::QueryEach(std::initializer_list<SqlStatement> statements) {
    for (const SqlStatement& statement : statements)
        Send(statement.Sql, statement.Params, true);
    return Collect();
}

void PgConnection::Begin() {
    SendPlain("BEGIN ISOLATION LEVEL READ COMMITTED");
    _inTransaction = true;
}

void PgConnection::Commit() {
    SendPlain("COMMIT");
    Collect();  // a failure leaves the transaction to Rollback
    _inTransaction = false;
}

void PgConnection::Rollback() {
    try {
        // Whatever was sent ahead is read first: after a failure the server skips it to the sync.
        if (!_sent.empty()) Collect();
    } catch (const StoreError&) {
    }
    if (!_inTransaction) return;
    _inTransaction = false;
    try {
        SendPlain("ROLLBACK");
        Collect();
    } catch (const StoreError&) {
    }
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
