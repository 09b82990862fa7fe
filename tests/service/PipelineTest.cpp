// PostgreSQL with statements sent ahead (pipeline mode) and a pool smaller than the workers: a
// failure of a statement that travelled ahead is reported by the next call that waits and the
// transaction is lost whole, the connection goes on; workers wait for a connection.
#include "service/src/PgConnection.h"
#include "tests/service/ServiceFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace servicetest {
namespace {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakePgScratch(_pg);
        if (IsSkipped() || HasFatalFailure()) return;
        conn = std::make_unique<service::PgConnection>(_pg->Uri());
        conn->Exec("CREATE TABLE pipe (id BIGINT PRIMARY KEY, n BIGINT NOT NULL)");
        conn->Exec("CREATE TABLE pipe_ref (id BIGINT REFERENCES pipe (id) DEFERRABLE INITIALLY DEFERRED)");
        conn->Exec("INSERT INTO pipe VALUES (1, 1)");
    }
    int64_t Count(const char* sql) { return conn->Query(sql).Int(0, 0); }

    std::unique_ptr<PgScratch> _pg;
    std::unique_ptr<service::PgConnection> conn;
};

TEST_F(PipelineTest, AFailureSentAheadIsReportedByTheNextWaitAndTheConnectionGoesOn) {
    struct Case {
        const char* Name;
        const char* Statement;  // sent ahead, after a good one
        bool AtCommit;          // the failure shows at the commit (else at the next read)
        bool Retry;             // a conflict that a new run of the transaction resolves
        const char* Named;      // what the error names
    };
    const Case cases[] = {
        {"a value the table refuses", "INSERT INTO pipe VALUES (3, NULL)", false, false,
         "pipe VALUES (3, NULL)"},
        {"a key another row holds", "INSERT INTO pipe VALUES (1, 5)", false, true, "pipe VALUES (1, 5)"},
        {"a statement that does not prepare", "INSERT INTO nowhere VALUES (1)", false, false, "nowhere"},
        {"a constraint checked at the commit", "INSERT INTO pipe_ref VALUES (99)", true, false, "COMMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int round = 0; round < 2; ++round) {  // the second time the statement is known
            conn->Begin();
            conn->Exec("INSERT INTO pipe VALUES (2, 2)");
            conn->Exec(c.Statement);
            try {
                if (c.AtCommit) {
                    EXPECT_EQ(conn->Query("SELECT count(*) FROM pipe_ref").Int(0, 0), 1);
                    conn->Commit();
                } else {
                    conn->Query("SELECT count(*) FROM pipe");
                }
                ADD_FAILURE() << "no failure reported";
            } catch (const service::StoreError& e) {
                EXPECT_EQ(e.Retry, c.Retry) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
                EXPECT_EQ(std::string(e.what()).find("prepared statement"), std::string::npos) << e.what();
            }
            conn->Rollback();
            ASSERT_TRUE(conn->IsUsable());
            // Nothing of the transaction is left, and the connection answers again.
            EXPECT_EQ(Count("SELECT count(*) FROM pipe WHERE id = 2"), 0);
            EXPECT_EQ(Count("SELECT count(*) FROM pipe"), 1);
        }
    }
}

TEST_F(PipelineTest, ReadsSeeWhatWasSentAheadOfThem) {
    conn->Begin();
    conn->Exec("UPDATE pipe SET n = n + 10 WHERE id = 1");
    conn->Exec("INSERT INTO pipe VALUES (2, 7)");
    auto each = conn->QueryEach({{"SELECT n FROM pipe WHERE id = $1", {int64_t(1)}},
                                 {"SELECT sum(n) FROM pipe WHERE id >= $1", {int64_t(1)}}});
    ASSERT_EQ(each.size(), 2u);
    EXPECT_EQ(each[0].Int(0, 0), 11);
    EXPECT_EQ(each[1].Int(0, 0), 18);
    conn->Commit();
    EXPECT_EQ(Count("SELECT sum(n) FROM pipe"), 18);
}

// A service whose workers outnumber its database connections: they wait their turn.
class SmallPoolTest : public ServiceFixture {
protected:
    StoreKind Store() const override { return StoreKind::Postgres; }
};

TEST_F(SmallPoolTest, WorkersWaitForTheOneConnection) {
    service.Stop();
    options.Threads = 8;
    options.DbConnections = 1;
    StartService();
    constexpr int Clients = 8, Reports = 15;
    std::vector<std::string> uuids;
    for (int i = 0; i < Clients; ++i)
        uuids.push_back(Register("pool-device-" + std::to_string(i)));
    std::vector<int> succeeded(Clients, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", service.Port());
            http.set_read_timeout(10, 0);
            for (int r = 0; r < Reports; ++r) {
                auto headers = GameHeaders();
                headers.emplace("request-id", "pool-" + std::to_string(i) + "-" + std::to_string(r));
                auto result =
                    http.Post("/goods/inter/shelves/level/report", headers,
                              With(Common(uuids[size_t(i)]), {{"req-val", 1}}).dump(), "application/json");
                if (result && Json::parse(result->body, nullptr, false).value("bizCode", "") == "SUC-CODE")
                    ++succeeded[size_t(i)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < Clients; ++i) {
        EXPECT_EQ(succeeded[size_t(i)], Reports) << i;
        EXPECT_EQ(
            Post("/inter/shelves/encourage/listing", Common(uuids[size_t(i)])).Body["bizResp"]["compGate"],
            Reports);
    }
}

}  // namespace
}  // namespace servicetest
