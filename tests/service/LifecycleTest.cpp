// The service as a component: persistence across restarts, start and stop in every state,
// concurrent players, unusable databases and settings, and HTTPS.
#include "tests/service/ServiceFixture.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace servicetest {
namespace {

class LifecycleTest : public ServiceFixture {};
// What every store must keep: answers across a restart, and every credit under concurrency.
class StoreLifecycleTest : public StoreFixture {};
SERVICE_ON_BOTH_STORES(StoreLifecycleTest);

TEST_P(StoreLifecycleTest, DatabasePersistsAcrossARestart) {
    std::string uuid = Register();
    std::string balance = PassLevel(uuid, 8);
    Post("/inter/shelves/encourage/sshow", Common(uuid));
    auto ranking = Post("/inter/shelves/rod/topn", Common(uuid)).Body["bizResp"];
    int port = service.Port();

    options.Port = port;  // the same port again, straight after the stop
    RestartService();
    EXPECT_EQ(service.Port(), port);
    EXPECT_EQ(Balance(uuid), balance);
    EXPECT_EQ(Register(), uuid);
    ExpectRefusal(Post("/inter/shelves/encourage/listing", Common(uuid), GameHeaders("group-99")),
                  "ERR-SIGN");
    // The open offer and the made-up rivals are the same as before the restart.
    EXPECT_EQ(
        Post("/inter/shelves/encourage/sdraw", With(Common(uuid), {{"req-val", 0}, {"der-type", 0}})).Code(),
        "SUC-CODE");
    EXPECT_EQ(Post("/inter/shelves/rod/topn", Common(uuid)).Body["bizResp"], ranking);
}

TEST_F(LifecycleTest, StartAndStopInEveryState) {
    EXPECT_FALSE(service.Start(options));  // already running
    EXPECT_FALSE(service.LastError().empty());

    service::GameService second;
    service::GameService::Options busy = options;
    busy.Port = service.Port();
    busy.DbPath = ":memory:";
    EXPECT_FALSE(second.Start(busy));  // the port is taken
    EXPECT_EQ(second.Port(), 0);
    second.Stop();  // stopping what never started is harmless

    // Stopping straight after the start, and stopping while a client keeps its connection open.
    for (int i = 0; i < 3; ++i) {
        service::GameService quick;
        ASSERT_TRUE(quick.Start(service::GameService::Options{})) << quick.LastError();
        httplib::Client idle("127.0.0.1", quick.Port());
        idle.set_keep_alive(true);
        if (i == 1) {  // held open: the stop waits out the keep-alive time (one second)
            EXPECT_TRUE(idle.Post("/goods/inter/app/reg/data", GameHeaders(), Common("d").dump(),
                                  "application/json"));
        }
        quick.Stop();
        EXPECT_FALSE(quick.IsRunning());
        quick.Stop();
    }
    service.Stop();
    EXPECT_EQ(service.Port(), 0);
    service.Stop();
    StartService();
    EXPECT_FALSE(Register().empty());
}

TEST_P(StoreLifecycleTest, ConcurrentPlayersAreAllCounted) {
    options.Economy.GoldHalvingBalance = 0;  // a flat 0.50 per triple
    RestartService();
    constexpr int Threads = 8, Reports = 25;
    std::vector<std::string> uuids(Threads);
    std::vector<std::thread> workers;
    std::string shared = Register("shared-device");
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client own("127.0.0.1", service.Port());
            auto post = [&](const char* endpoint, const Json& body) {
                auto result = own.Post((std::string("/goods") + endpoint).c_str(), GameHeaders(), body.dump(),
                                       "application/json");
                return result ? Json::parse(result->body, nullptr, false) : Json();
            };
            uuids[t] =
                post("/inter/app/reg/data", Common("device-" + std::to_string(t)))["bizResp"]["squUuid"];
            for (int i = 0; i < Reports; ++i)
                post("/inter/shelves/hc/claim", With(Common(shared), {{"req-val", 1}}));
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(Balance(shared), "100.00");  // 200 triples, none lost to a race
    EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()).size(), size_t(Threads));
}

TEST_F(LifecycleTest, UnusableDatabasesAndSettingsFailToStart) {
    auto dir = FreshDir("service-bad");
    std::ofstream(dir / "junk.db") << std::string(4096, 'j');
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "later.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    struct Case {
        const char* Name;
        std::function<void(service::GameService::Options&)> Change;
    };
    const Case cases[] = {
        {"missing folder", [&](auto& o) { o.DbPath = (dir / "no" / "such" / "x.db").string(); }},
        {"not a database", [&](auto& o) { o.DbPath = (dir / "junk.db").string(); }},
        {"a later layout", [&](auto& o) { o.DbPath = (dir / "later.db").string(); }},
        {"floor above start", [](auto& o) { o.Economy.GoldPerTripleMin = 9; }},
        {"negative threshold", [](auto& o) { o.Economy.WithdrawThreshold = -1; }},
        {"certificate without key", [&](auto& o) { o.CertPath = (dir / "junk.db").string(); }},
        {"unreadable certificate",
         [&](auto& o) {
             o.CertPath = (dir / "junk.db").string();
             o.KeyPath = o.CertPath;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        service::GameService::Options bad;
        c.Change(bad);
        service::GameService failing;
        EXPECT_FALSE(failing.Start(bad));
        EXPECT_FALSE(failing.LastError().empty());
        EXPECT_FALSE(failing.IsRunning());
    }
    std::filesystem::remove_all(dir);
}

TEST_F(LifecycleTest, ServesHttpsWithAGivenCertificate) {
    auto dir = FreshDir("service-tls");
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                       " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                       key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate here";

    service::GameService secure;
    service::GameService::Options tls;
    tls.CertPath = cert;
    tls.KeyPath = key;
    ASSERT_TRUE(secure.Start(tls)) << secure.LastError();
    httplib::SSLClient https("127.0.0.1", secure.Port());
    https.set_ca_cert_path(cert.c_str());
    https.enable_server_certificate_verification(true);
    auto result = https.Post("/goods/inter/app/reg/data", GameHeaders(), Common("device-tls").dump(),
                             "application/json;charset=utf-8");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(Json::parse(result->body)["bizCode"], "SUC-CODE");
    // Plain HTTP to the HTTPS port gets no answer of the protocol.
    httplib::Client plain("127.0.0.1", secure.Port());
    auto refused =
        plain.Post("/goods/inter/app/reg/data", GameHeaders(), Common("d").dump(), "application/json");
    EXPECT_TRUE(!refused || refused->status != 200);
    secure.Stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servicetest
