// A first start killed between its registration and its configuration, then started again,
// against the reference service: the service keeps one account and the player gets the starting
// coins once.
#include "GameProcess.h"
#include "tests/support/ScratchDir.h"

#include "service/src/GameService.h"

#include <httplib.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Passes every request on to the service, except that the first request to `holdPath` gets no
// answer until the proxy is released: the game waits inside that step for as long as the test
// wants. Released, the proxy passes everything on.
class HoldingProxy {
public:
    HoldingProxy(int servicePort, std::string holdPath)
        : _servicePort(servicePort), _holdPath(std::move(holdPath)) {
        _server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingProxy() {
        Release();
        _server.stop();
        _thread.join();
    }

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    bool Holding() const { return _holding; }
    std::vector<std::string> Paths() const {
        std::lock_guard lock(_mutex);
        return _paths;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _wake.notify_all();
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::unique_lock lock(_mutex);
            _paths.push_back(req.path);
            if (!_released && !_held && req.path.ends_with(_holdPath)) {
                _held = true;
                _holding = true;
                _wake.wait(lock, [this] { return _released; });
                res.status = 503;  // the game that asked is gone by now
                return;
            }
        }
        httplib::Client service("127.0.0.1", _servicePort);
        httplib::Headers headers;
        for (const char* name : {"sign-code", "sign-count"})
            for (auto [it, end] = req.headers.equal_range(name); it != end; ++it)
                headers.emplace(name, it->second);
        auto answer = service.Post(req.path, headers, req.body, "application/json;charset=utf-8");
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        res.set_content(answer->body, "application/json");
    }

    int _servicePort;
    std::string _holdPath;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::string> _paths;
    bool _held = false;
    bool _released = false;
    std::atomic<bool> _holding{false};
};

// The accounts the service holds, read from its own database file.
std::vector<std::string> Accounts(const fs::path& db) {
    std::vector<std::string> uuids;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT uuid FROM players ORDER BY id", -1, &query, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW)
                uuids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return uuids;
}

// Settles the game (frames until no service answer or start-up step is pending) until `done`
// holds for its player state, or gives up after 60 s of real time.
template <class Done> nlohmann::json RunUntil(GameProcess& game, Done done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    nlohmann::json player;
    while (std::chrono::steady_clock::now() < limit) {
        game.Send("settle 10");
        player = game.Send("state player")["state"]["player"];
        if (done(player)) break;
    }
    return player;
}

}  // namespace

TEST(RegistrationGap, AFirstStartKilledAfterRegisteringKeepsOneAccountAndGetsItsCoinsOnce) {
    // Killed while the clear step waits for its answer, and while the configuration does.
    for (const char* heldStep : {"/inter/app/data/clear", "/inter/app/self/data"}) {
        SCOPED_TRACE(heldStep);
        ScratchDir dir("gap");
        service::GameService service;
        service::GameService::Options options;
        options.DbPath = (dir / "service.db").string();
        ASSERT_TRUE(service.Start(options)) << service.LastError();
        HoldingProxy proxy(service.Port(), heldStep);
        const std::vector<std::string> args{"--service", proxy.Origin()};

        {
            GameProcess first(dir / "data", args);
            ASSERT_TRUE(first.Ready());
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!proxy.Holding() && std::chrono::steady_clock::now() < limit)
                first.Send("frames 6");
            ASSERT_TRUE(proxy.Holding()) << "the first start never reached " << heldStep;
            first.Kill();
        }
        ASSERT_EQ(Accounts(dir / "service.db").size(), 1u);
        proxy.Release();

        GameProcess second(dir / "data", args);
        ASSERT_TRUE(second.Ready());
        nlohmann::json player =
            RunUntil(second, [](const nlohmann::json& p) { return p.value("IsInitDone", false); });
        ASSERT_TRUE(player.value("IsInitDone", false)) << player.dump();
        const auto accounts = Accounts(dir / "service.db");
        ASSERT_EQ(accounts.size(), 1u);
        EXPECT_EQ(player["UUId"], accounts[0]);
        ASSERT_TRUE(player["ConfigS2CData"].is_object()) << player.dump();
        EXPECT_EQ(player["Coin"], player["ConfigS2CData"]["InitCoin"]);
        EXPECT_GT(player["Coin"].get<int>(), 0);
        EXPECT_TRUE(second.Send("quit").value("ok", false));
        second.Wait();

        // A later start neither registers again nor gives the coins a second time.
        GameProcess third(dir / "data", args);
        ASSERT_TRUE(third.Ready());
        const std::size_t asked = proxy.Paths().size();
        player = RunUntil(third, [](const nlohmann::json& p) { return p.value("IsInitDone", false); });
        EXPECT_EQ(Accounts(dir / "service.db").size(), 1u);
        EXPECT_EQ(player["Coin"], player["ConfigS2CData"]["InitCoin"]);
        auto paths = proxy.Paths();
        for (std::size_t i = asked; i < paths.size(); ++i)
            EXPECT_FALSE(paths[i].ends_with("/inter/app/reg/data")) << paths[i];
        third.Send("quit");
        third.Wait();
        service.Stop();
    }
}
