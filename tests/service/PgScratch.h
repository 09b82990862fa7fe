// A PostgreSQL database of its own for one test: a fresh schema in the throwaway server that
// ./test.sh starts (its URI in SHELFMATCH_TEST_PG), dropped again at the end.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace servicetest {

enum class StoreKind { Sqlite, Postgres };

inline const char* StoreName(StoreKind kind) {
    return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

class PgScratch {
public:
    static const char* BaseUri() { return std::getenv("SHELFMATCH_TEST_PG"); }
    static bool Configured() { return BaseUri() && *BaseUri(); }
    // Set by ./test.sh: a missing server is then a failure, never a skip.
    static bool Required() {
        const char* flag = std::getenv("SHELFMATCH_REQUIRE_PG");
        return flag && std::string(flag) == "1";
    }
    static std::string Missing() {
        return "no PostgreSQL server for tests: run ./test.sh, or tests/service/pg-cluster.sh start DIR and "
               "set SHELFMATCH_TEST_PG to the URI it prints";
    }

    PgScratch() {
        static std::atomic<int> counter{0};
        _schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        _made = Run("DROP SCHEMA IF EXISTS " + _schema + " CASCADE") && Run("CREATE SCHEMA " + _schema);
    }
    ~PgScratch() {
        if (_made) Run("DROP SCHEMA IF EXISTS " + _schema + " CASCADE");
    }
    PgScratch(const PgScratch&) = delete;
    PgScratch& operator=(const PgScratch&) = delete;

    bool Made() const { return _made; }
    const std::string& Error() const { return _error; }
    const std::string& Schema() const { return _schema; }
    // The URI a service connects with: every table it makes lands in this schema.
    std::string Uri() const {
        std::string base = BaseUri();
        return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
               _schema;
    }

    // Runs one statement of the test's own (no outside text in it) on a new connection.
    bool Run(const std::string& sql) {
        PGconn* conn = PQconnectdb(BaseUri());
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PQsetNoticeProcessor(
                conn, [](void*, const char*) {}, nullptr);
            PGresult* result = PQexec(conn, sql.c_str());
            ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
            if (!ok) _error = PQerrorMessage(conn);
            PQclear(result);
        } else {
            _error = PQerrorMessage(conn);
        }
        PQfinish(conn);
        return ok;
    }

private:
    std::string _schema;
    std::string _error;
    bool _made = false;
};

// For a fixture's SetUp: a schema of the test's own in `pg`, or the test skipped when no server is
// configured (a failure under ./test.sh, which always starts one). The caller returns when the
// test was skipped or failed here.
inline void TakePgScratch(std::unique_ptr<PgScratch>& pg) {
    if (!PgScratch::Configured()) {
        if (PgScratch::Required()) FAIL() << PgScratch::Missing();
        GTEST_SKIP() << PgScratch::Missing();
    }
    pg = std::make_unique<PgScratch>();
    ASSERT_TRUE(pg->Made()) << pg->Error();
}

}  // namespace servicetest
