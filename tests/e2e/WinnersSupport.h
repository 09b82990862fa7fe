// What the end-to-end tests of the ranking, the winner lines and the rating prompt share: the
// reference service on a database of the test's own, a proxy in front of it that records what
// the game asks and cuts the winner lines of each answer to the length a test wants, and the
// automation's view of the winners store and of the tickers on screen.
#pragma once

#include "PlaySupport.h"

#include "service/src/GameService.h"

#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace winners {

constexpr const char* WinnersPath = "/inter/shelves/pop/list";
constexpr const char* RankingPath = "/inter/shelves/rod/topn";

// The reference service with `rankingSize` ranking entries and 60 winner lines per answer
// (the proxy makes them fewer).
inline bool StartService(service::GameService& gameService, const std::filesystem::path& db,
                         int rankingSize = 20) {
    service::GameService::Options options;
    options.DbPath = db.string();
    options.Economy.RankingSize = rankingSize;
    options.Economy.WinnerLinesPerAnswer = 60;
    return gameService.Start(options);
}

inline std::vector<std::string> ServiceArgs(const service::GameService& gameService) {
    return {"--service", "http://127.0.0.1:" + std::to_string(gameService.Port())};
}

// Passes every request on to the service. A winners answer keeps only as many lines as the
// next of `sizes` says (then `thenSize`); the paths asked for are kept in order.
class WinnersProxy {
public:
    WinnersProxy(int servicePort, std::deque<int> sizes, int thenSize = 20)
        : _servicePort(servicePort), _sizes(std::move(sizes)), _thenSize(thenSize) {
        _server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WinnersProxy() {
        _server.stop();
        _thread.join();
    }
    std::vector<std::string> Args() const {
        return {"--service", "http://127.0.0.1:" + std::to_string(_port)};
    }
    // How many requests went to a path ending in `endpoint`.
    int Count(const std::string& endpoint) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& path : _paths)
            n += path.ends_with(endpoint) ? 1 : 0;
        return n;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        int keep = -1;
        {
            std::lock_guard lock(_mutex);
            _paths.push_back(req.path);
            if (req.path.ends_with(WinnersPath)) {
                keep = _sizes.empty() ? _thenSize : _sizes.front();
                if (!_sizes.empty()) _sizes.pop_front();
            }
        }
        httplib::Client peer("127.0.0.1", _servicePort);
        httplib::Headers headers;
        for (const char* name : {"sign-code", "sign-count"})
            for (auto [it, end] = req.headers.equal_range(name); it != end; ++it)
                headers.emplace(name, it->second);
        auto answer = peer.Post(req.path, headers, req.body, "application/json;charset=utf-8");
        if (!answer) {
            res.status = 502;
            return;
        }
        std::string body = answer->body;
        if (keep >= 0) {
            auto j = nlohmann::ordered_json::parse(body, nullptr, false);
            if (j.is_object() && j.contains("bizResp") && j["bizResp"].is_array() &&
                j["bizResp"].size() > static_cast<std::size_t>(keep)) {
                j["bizResp"].erase(j["bizResp"].begin() + keep, j["bizResp"].end());
                body = j.dump();
            }
        }
        res.status = answer->status;
        res.set_content(body, "application/json");
    }

    int _servicePort;
    std::deque<int> _sizes;
    int _thenSize;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<std::string> _paths;
};

// A player registered through `args`' service and moved past the tutorial, with `edit` applied.
inline void NewPlayer(const std::filesystem::path& dataDir, const std::vector<std::string>& args,
                      const std::function<void(nlohmann::json&)>& edit = {}) {
    {
        GameProcess game(dataDir, args);
        ASSERT_TRUE(game.Ready());
        play::Settle(game);
        game.Send("quit");
        game.Wait();
    }
    play::EditRecord(dataDir, [&](nlohmann::json& r) {
        r["GuideIndex"] = 6;
        if (edit) edit(r);
    });
}

// A player past the tutorial on a service of the test's own, playing through a winners proxy
// that cuts the winners answers to `sizes` (then `thenSize`); the game has settled.
class WinnersGame {
public:
    void Start(const std::string& name, std::deque<int> sizes, int thenSize = 20,
               const std::vector<std::string>& extraArgs = {}) {
        _dir.emplace("e2e-" + name);
        ASSERT_TRUE(StartService(_service, *_dir / "service.db")) << _service.LastError();
        NewPlayer(*_dir / "data", ServiceArgs(_service));
        Proxy = std::make_unique<WinnersProxy>(_service.Port(), std::move(sizes), thenSize);
        std::vector<std::string> args = Proxy->Args();
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        _game = std::make_unique<GameProcess>(*_dir / "data", args);
        ASSERT_TRUE(_game->Ready());
        play::Settle(*_game);
    }
    ~WinnersGame() {
        if (_game) {
            _game->Send("quit");
            _game->Wait();
        }
        _game.reset();
        Proxy.reset();
        _service.Stop();
        _dir.reset();
    }
    GameProcess& Game() { return *_game; }
    std::unique_ptr<WinnersProxy> Proxy;

private:
    std::optional<ScratchDir> _dir;  // the first member: removed after the game and the service
    service::GameService _service;
    std::unique_ptr<GameProcess> _game;
};

inline nlohmann::json Winners(GameProcess& game) {
    return play::State(game, "winners");
}
// The main screen's winners ticker in the state's "tickers" (null when it has not started).
inline nlohmann::json MainTicker(const nlohmann::json& winners) {
    for (const auto& t : winners["tickers"])
        if (t["main"] == true) return t;
    return nullptr;
}
inline nlohmann::json Find(GameProcess& game, const std::string& path) {
    return game.Send("find " + path);
}
// Runs the game until `done` holds for the winners state (at most `seconds` of game time).
template <class Done> nlohmann::json WaitForWinners(GameProcess& game, double seconds, Done done) {
    nlohmann::json state = Winners(game);
    for (double t = 0; t < seconds && !done(state); t += 0.25) {
        game.Send("wait 0.25");
        state = Winners(game);
    }
    return state;
}

}  // namespace winners
