// What an operator relies on: the health answer, a stop signal that finishes the requests in
// hand, an older database brought up to date in place, and no password in a log line.
#include "service/src/PlayerStore.h"
#include "service/src/StoreLayout.h"
#include "tests/service/ServiceFixture.h"
#include "tests/service/ServiceProcess.h"
#include "tests/support/ScratchDir.h"

#include <fstream>
#include <thread>
#include <vector>

namespace servicetest {
namespace {

class OperatorTest : public StoreFixture {};
SERVICE_ON_BOTH_STORES(OperatorTest);

TEST_P(OperatorTest, HealthAnswersWhileTheDatabaseDoes) {
    auto up = client->Get("/healthz");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200);
    EXPECT_EQ(Json::parse(up->body)["status"], "ok");
    Direct()->Exec("DROP TABLE meta");  // the database no longer holds what the service needs
    auto down = client->Get("/healthz");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503);
    EXPECT_EQ(Json::parse(down->body)["status"], "unavailable");
}

TEST_P(OperatorTest, AStopSignalFinishesTheRequestsInHand) {
    std::string uuid = Register();
    ServiceProcess program;
    ASSERT_TRUE(program.Start(0, {"--db", options.DbPath}));
    // The test holds the player (PostgreSQL: its row; SQLite: the file's write lock), so the
    // program's answer to the report below waits for it: a request in hand.
    auto holder = Direct();
    holder->Begin();
    if (Store() == StoreKind::Postgres)
        holder->Query("SELECT id FROM players WHERE uuid = $1 FOR UPDATE", {uuid});
    else
        holder->Exec("UPDATE players SET ara = ara WHERE uuid = $1", {uuid});
    Reply inHand;
    std::thread report([&] {
        httplib::Client own("127.0.0.1", program.Port());
        own.set_read_timeout(10, 0);
        auto result = own.Post("/goods/inter/shelves/level/report", GameHeaders(),
                               With(Common(uuid), {{"req-val", 6}}).dump(), "application/json");
        if (result) inHand = Reply{result->status, result->body, Json::parse(result->body, nullptr, false)};
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    program.Signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Stopping: no new connection is taken any more...
    httplib::Client late("127.0.0.1", program.Port());
    late.set_connection_timeout(1, 0);
    EXPECT_FALSE(late.Get("/healthz"));
    // ...but the request in hand is answered once the player is free, and then the program ends.
    holder->Commit();
    report.join();
    EXPECT_EQ(inHand.Code(), "SUC-CODE") << inHand.Raw;
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(Balance(uuid), inHand.Body["bizResp"]["bal"]);
}

TEST_P(OperatorTest, ADatabaseOfAnEarlierLayoutIsUpgradedInPlace) {
    service.Stop();
    for (int64_t layout : {1, 2}) {
        SCOPED_TRACE(layout);
        UseAnotherDatabase();
        {
            auto old = Direct();
            service::StoreLayout::Prepare(*old, now, "old", layout);
            old->Exec(
                "INSERT INTO players (uuid, device, sign_count, balance, earned, levels, triples, created)"
                " VALUES ('0123456789abcdef0123456789abcdef', 'device-1', 'group-01', 1234, 1234, 7, 30, $1)",
                {int64_t(now)});
            // Layout 2 kept every player's recent sign codes one row each.
            if (layout == 2)
                old->Exec("INSERT INTO sign_codes (player_id, code, seq) VALUES (1, 'marker-1', 1)");
            EXPECT_EQ(old->LayoutVersion(), layout);
        }
        StartService();
        std::string uuid = "0123456789abcdef0123456789abcdef";
        EXPECT_EQ(Balance(uuid), "12.34");
        EXPECT_EQ(Register("device-1"), uuid);
        // The player gets the whole allowance at once, like a new one, and a request sent again
        // under its request-id is answered from the player's memory.
        httplib::Headers attempt = GameHeaders();
        attempt.emplace("request-id", "upgraded-" + std::to_string(layout));
        Reply claim = Post("/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 500}}), attempt);
        EXPECT_EQ(claim.Code(), "SUC-CODE");
        EXPECT_EQ(Post("/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 500}}), attempt).Raw,
                  claim.Raw);
        EXPECT_EQ(Post("/inter/shelves/encourage/listing", Common(uuid)).Body["bizResp"]["mkCount"], "500");
        EXPECT_EQ(Direct()->LayoutVersion(), service::StoreLayout::Version);
        EXPECT_THROW(Direct()->Query("SELECT count(*) FROM sign_codes"), service::StoreError) << "gone";
        // Opening it again changes nothing.
        RestartService();
        EXPECT_EQ(Post("/inter/shelves/encourage/listing", Common(uuid)).Body["bizResp"]["compGate"], 7);
        service.Stop();
    }
    StartService();
}

TEST_P(OperatorTest, ADatabaseOfALaterLayoutIsLeftAlone) {
    service.Stop();
    Direct()->SetLayoutVersion(99);
    service::GameService later;
    EXPECT_FALSE(later.Start(options));
    EXPECT_NE(later.LastError().find("later service"), std::string::npos) << later.LastError();
}

TEST(DatabaseNameTest, PasswordsNeverReachALogLine) {
    struct Case {
        const char* Given;
        const char* Logged;
    };
    const Case cases[] = {
        {"players.db", "players.db"},
        {"postgresql://game@db.internal/players", "postgresql://game@db.internal/players"},
        {"postgresql://game:s3cret@db.internal:5432/players",
         "postgresql://game:***@db.internal:5432/players"},
        {"postgres://game:s3cret@/players?host=/run/pg", "postgres://game:***@/players?host=/run/pg"},
        {"postgresql:///players?user=game&password=s3cret&sslmode=require",
         "postgresql:///players?user=game&password=***&sslmode=require"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service::PlayerStore::Redacted(c.Given), c.Logged);

    service::GameService unreachable;
    service::GameService::Options options;
    options.DbPath = "postgresql://game:s3cret@127.0.0.1:1/players?connect_timeout=2";
    EXPECT_FALSE(unreachable.Start(options));
    EXPECT_FALSE(unreachable.LastError().empty());
    EXPECT_EQ(unreachable.LastError().find("s3cret"), std::string::npos) << unreachable.LastError();
}

// A supervisor tells a start it should retry from one it should not: a command line or settings
// file that is wrong exits 2 before anything starts; a start that fails exits 1.
TEST(ServiceProgramTest, AWrongCommandLineOrSettingsFileExits2AndAFailedStart1) {
    const ScratchDir dir("service-exit");
    std::ofstream(dir / "typo.json") << R"({"WithdrawTreshold": 30})";
    const std::string db = (dir / "players.db").string();
    struct Case {
        const char* Why;
        std::vector<std::string> Arguments;  // after --port 0
        int Status;
    };
    const Case cases[] = {
        {"no database", {}, 2},
        {"unknown option", {"--db", db, "--fast"}, 2},
        {"threads out of range", {"--db", db, "--threads", "0"}, 2},
        {"economy file with a misspelt setting", {"--db", db, "--economy", (dir / "typo.json").string()}, 2},
        {"economy file missing", {"--db", db, "--economy", (dir / "none.json").string()}, 2},
        {"database folder missing", {"--db", (dir / "none" / "players.db").string()}, 1},
        {"certificate missing",
         {"--db", db, "--cert", (dir / "cert.pem").string(), "--key", (dir / "key.pem").string()},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        ServiceProcess program;
        EXPECT_FALSE(program.Start(0, c.Arguments));
        EXPECT_EQ(program.Wait(), c.Status);
    }
}

}  // namespace
}  // namespace servicetest
