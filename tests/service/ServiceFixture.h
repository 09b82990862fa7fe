// A running game service on a loopback port with its own database (a SQLite file, or a schema
// of its own in the test PostgreSQL server) and a clock the test moves, plus a client that speaks
// the game's protocol to it over real HTTP.
#pragma once

#include "service/src/GameService.h"
#include "service/src/PgConnection.h"
#include "service/src/SqliteConnection.h"
#include "tests/service/PgScratch.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace servicetest {

using Json = nlohmann::ordered_json;

inline std::filesystem::path FreshDir(const std::string& name) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("shelfmatch-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Reply {
    int Status = 0;  // 0 = no answer at all
    std::string Raw;
    Json Body;  // discarded when Raw is not JSON
    std::string Code() const {
        return Body.is_object() && Body.contains("bizCode") ? Body["bizCode"].get<std::string>() : "";
    }
};

class ServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* SignCount = "group-01";

    // The store the service runs on; the suites that run on both say so through their parameter.
    virtual StoreKind Store() const { return StoreKind::Sqlite; }

    void SetUp() override {
        _dir = FreshDir("service");
        if (Store() == StoreKind::Postgres) {
            TakePgScratch(_pg);
            if (IsSkipped() || HasFatalFailure()) return;
            options.DbPath = _pg->Uri();
        } else {
            options.DbPath = (_dir / "service.db").string();
        }
        options.Clock = [this] { return now.load(); };
        options.Threads = 4;
        StartService();
    }
    void TearDown() override {
        client.reset();
        service.Stop();
        _pg.reset();
        _otherPg.reset();
        std::filesystem::remove_all(_dir);
    }

    void StartService() {
        ASSERT_TRUE(service.Start(options)) << service.LastError();
        client = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
        client->set_read_timeout(5, 0);
    }
    void RestartService() {
        client.reset();
        service.Stop();
        StartService();
    }

    // A connection of the test's own to the service's database (to look, to lock, to break).
    std::unique_ptr<service::SqlConnection> Direct() const {
        if (Store() == StoreKind::Postgres) return std::make_unique<service::PgConnection>(options.DbPath);
        return std::make_unique<service::SqliteConnection>(options.DbPath);
    }
    // Another empty database of the same kind; the service uses it from its next start.
    void UseAnotherDatabase() {
        if (Store() == StoreKind::Postgres) {
            _otherPg = std::make_unique<PgScratch>();
            options.DbPath = _otherPg->Uri();
        } else {
            options.DbPath = (_dir / ("other-" + std::to_string(++_others) + ".db")).string();
        }
    }

    // A fresh sign-code on every call, as the host makes one for every attempt.
    static httplib::Headers GameHeaders(const std::string& signCount = SignCount) {
        static std::atomic<uint64_t> marker{0};
        return {{"sign-code", "marker-" + std::to_string(++marker)}, {"sign-count", signCount}};
    }

    Reply PostRaw(const std::string& path, const std::string& body,
                  const httplib::Headers& headers = GameHeaders()) {
        Reply reply;
        auto result = client->Post(path.c_str(), headers, body, "application/json;charset=utf-8");
        if (!result) return reply;
        reply.Status = result->status;
        reply.Raw = result->body;
        reply.Body = Json::parse(reply.Raw, nullptr, false);
        return reply;
    }
    Reply Post(const std::string& endpoint, const Json& body, const httplib::Headers& headers = GameHeaders(),
               const std::string& prefix = "/goods") {
        return PostRaw(prefix + endpoint, body.dump(), headers);
    }

    // The two members every request carries.
    static Json Common(const std::string& uuid) { return Json{{"ver-code", "100"}, {"squ-uuid", uuid}}; }
    static Json With(Json body, const Json& more) {
        for (const auto& [key, value] : more.items())
            body[key] = value;
        return body;
    }

    std::string Register(const std::string& device = "device-1", const std::string& signCount = SignCount) {
        Reply reply = Post("/inter/app/reg/data", Common(device), GameHeaders(signCount));
        EXPECT_EQ(reply.Code(), "SUC-CODE") << reply.Raw;
        if (reply.Code() != "SUC-CODE") return {};
        return reply.Body["bizResp"]["squUuid"].get<std::string>();
    }
    // Reports `triples` through the level report and returns the new balance text.
    std::string PassLevel(const std::string& uuid, int triples,
                          const httplib::Headers& headers = GameHeaders()) {
        Reply reply =
            Post("/inter/shelves/level/report", With(Common(uuid), {{"req-val", triples}}), headers);
        EXPECT_EQ(reply.Code(), "SUC-CODE") << reply.Raw;
        return reply.Code() == "SUC-CODE" ? reply.Body["bizResp"]["bal"].get<std::string>() : "";
    }
    // The balance as the service holds it (a claim of no triples reports it unchanged).
    std::string Balance(const std::string& uuid, const httplib::Headers& headers = GameHeaders()) {
        Reply reply = Post("/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 0}}), headers);
        EXPECT_EQ(reply.Code(), "SUC-CODE") << reply.Raw;
        return reply.Code() == "SUC-CODE" ? reply.Body["bizResp"]["bal"].get<std::string>() : "";
    }

    service::GameService::Options options;
    service::GameService service;
    std::unique_ptr<httplib::Client> client;
    std::atomic<int64_t> now{1'700'000'000};

private:
    std::filesystem::path _dir;
    std::unique_ptr<PgScratch> _pg, _otherPg;
    int _others = 0;
};

// The suites whose every test runs once on SQLite and once on PostgreSQL.
class StoreFixture : public ServiceFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind Store() const override { return GetParam(); }
};

#define SERVICE_ON_BOTH_STORES(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),       \
                             [](const auto& info) { return StoreName(info.param); })

// Asserts a refusal of the game's protocol: HTTP 200, a non-success code, a message, no payload.
inline void ExpectRefusal(const Reply& reply, const std::string& code) {
    EXPECT_EQ(reply.Status, 200) << reply.Raw;
    ASSERT_TRUE(reply.Body.is_object()) << reply.Raw;
    EXPECT_EQ(reply.Code(), code) << reply.Raw;
    ASSERT_TRUE(reply.Body.contains("bizMsg")) << reply.Raw;
    EXPECT_TRUE(reply.Body["bizMsg"].is_string());
    EXPECT_FALSE(reply.Body["bizMsg"].get<std::string>().empty()) << reply.Raw;
    EXPECT_FALSE(reply.Body.contains("bizResp")) << reply.Raw;
}

}  // namespace servicetest
