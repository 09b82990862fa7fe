// The game service under load.
//   BM_MixedTraffic: the service on a loopback port, several client threads sending the game's
//     mix of requests for SHELFMATCH_BENCH_SECONDS (default 20) seconds; reports requests per
//     second, median and p99 latency, errors (no answer, a non-200 status or an outcome the
//     request should not get) and the process's resident memory at the start and the end.
//   BM_HandleRequest: one request through the handler alone, no sockets, in-memory database.
#include "service/src/GameService.h"
#include "service/src/ServiceHandler.h"
#include "service/src/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A "Name:  123 kB" line of /proc/self/status, in MiB: VmRSS (all resident memory) or RssAnon
// (the heap and stacks alone, where a leak would show; file pages such as SQLite's shared-memory
// index come and go with checkpoints).
double StatusMb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::atof(line.c_str() + name.size() + 1) / 1024.0;
    }
    return 0;
}
double ResidentMb() {
    return StatusMb("VmRSS");
}

double Seconds() {
    const char* text = std::getenv("SHELFMATCH_BENCH_SECONDS");
    double seconds = text ? std::atof(text) : 20.0;
    return seconds > 0 ? seconds : 20.0;
}

// Latencies in buckets 1 % wide from 1 us to about 10 s: constant memory however long the run,
// so the resident-memory figures show the service and not the bookkeeping.
class LatencyHistogram {
public:
    void Add(double us) {
        size_t bucket = us <= 1.0 ? 0 : static_cast<size_t>(std::log(us) / std::log(1.01));
        ++_counts[std::min(bucket, _counts.size() - 1)];
        ++_total;
        _maxUs = std::max(_maxUs, us);
    }
    void Merge(const LatencyHistogram& other) {
        for (size_t i = 0; i < _counts.size(); ++i)
            _counts[i] += other._counts[i];
        _total += other._total;
        _maxUs = std::max(_maxUs, other._maxUs);
    }
    void Clear() { *this = LatencyHistogram(); }
    double QuantileUs(double q) const {
        uint64_t rank = static_cast<uint64_t>(q * double(_total));
        uint64_t seen = 0;
        for (size_t i = 0; i < _counts.size(); ++i) {
            seen += _counts[i];
            if (seen > rank) return std::pow(1.01, double(i) + 1.0);  // the bucket's upper edge
        }
        return _maxUs;
    }
    uint64_t Total() const { return _total; }
    double MaxUs() const { return _maxUs; }

private:
    std::array<uint64_t, 1650> _counts{};
    uint64_t _total = 0;
    double _maxUs = 0;
};

// A fresh sign-code for every request, as the host makes one for every attempt.
httplib::Headers Headers() {
    static std::atomic<uint64_t> marker{0};
    return {{"sign-code", "bench-marker-" + std::to_string(++marker)}, {"sign-count", "bench-group"}};
}

// One simulated player: its own connection and identity, the game's requests in a weighted mix.
struct Player {
    explicit Player(int port, int index) : Http("127.0.0.1", port), Rng(uint32_t(index) * 7919u + 1) {
        Http.set_keep_alive(true);
        Http.set_tcp_nodelay(true);
        Http.set_read_timeout(10, 0);
        Json reply =
            Send("/inter/app/reg/data", Common("bench-device-" + std::to_string(index)), {"SUC-CODE"});
        if (reply.is_object()) Uuid = reply["bizResp"]["squUuid"];
    }

    Json Common(const std::string& uuid) const { return Json{{"ver-code", "100"}, {"squ-uuid", uuid}}; }

    // Sends one request and counts it; `expected` lists the outcome codes that are fine for it.
    Json Send(const std::string& endpoint, const Json& body, std::initializer_list<const char*> expected) {
        std::string path = (Rng() & 1 ? "/goods" : "/igoods/pro") + endpoint;
        auto start = Clock::now();
        auto result = Http.Post(path.c_str(), Headers(), body.dump(), "application/json;charset=utf-8");
        Latency.Add(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!result || result->status != 200) {
            ++Errors;
            return {};
        }
        Json reply = Json::parse(result->body, nullptr, false);
        std::string code = reply.is_object() && reply.contains("bizCode") ? reply["bizCode"] : "SUC-CODE";
        if (std::none_of(expected.begin(), expected.end(), [&](const char* ok) { return code == ok; }))
            ++Errors;
        return reply;
    }

    void OneStep() {
        Json common = Common(Uuid);
        int pick = static_cast<int>(Rng() % 100);
        if (pick < 20) {
            common["req-val"] = static_cast<int>(Rng() % 40);
            Send("/inter/shelves/level/report", common, {"SUC-CODE"});
        } else if (pick < 35) {
            Send("/inter/shelves/encourage/listing", common, {"SUC-CODE"});
        } else if (pick < 50) {
            Send("/inter/shelves/encourage/sshow", common, {"SUC-CODE"});
            common["req-val"] = static_cast<int>(Rng() % 5);
            common["der-type"] = 0;
            // Offers run out after the daily ration; then the claim is refused, as it should be.
            Send("/inter/shelves/encourage/sdraw", common, {"SUC-CODE", "ERR-CLAIM"});
        } else if (pick < 65) {
            Send("/inter/shelves/pop/list", common, {"SUC-CODE"});
        } else if (pick < 75) {
            Send("/inter/shelves/rod/topn", common, {"SUC-CODE"});
        } else if (pick < 85) {
            common["req-ara"] = "bench";
            Send("/inter/app/self/data", common, {"SUC-CODE"});
        } else if (pick < 95) {
            common["req-val"] = static_cast<int>(Rng() % 3);
            Send("/inter/shelves/hc/claim", common, {"SUC-CODE"});
        } else {
            common["req-val"] = 3;
            common["channel"] = 1;
            common["name"] = "Bench Player";
            common["email"] = nullptr;
            common["phoneNumber"] = "912345678";
            common["otherInfo"] = nullptr;
            Send("/inter/shelves/encourage/mkaction", common, {"SUC-CODE", "ERR-GOLD"});
        }
    }

    httplib::Client Http;
    std::minstd_rand Rng;
    std::string Uuid;
    LatencyHistogram Latency;
    int64_t Errors = 0;
};

void BM_MixedTraffic(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    auto dir =
        std::filesystem::temp_directory_path() / ("shelfmatch-bench-service-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    service::GameService gameService;
    service::GameService::Options options;
    options.DbPath = (dir / "bench.db").string();
    options.Threads = 8;
    options.Economy.WithdrawThreshold = 20.0;  // some withdrawals go through
    if (!gameService.Start(options)) {
        state.SkipWithError(gameService.LastError().c_str());
        std::filesystem::remove_all(dir);
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < clients; ++i)
            players.push_back(std::make_unique<Player>(gameService.Port(), i));
        for (int i = 0; i < 200; ++i)
            players[size_t(i) % players.size()]->OneStep();  // warm up
        for (auto& p : players) {
            p->Latency.Clear();
            p->Errors = 0;
        }
        double rssStart = ResidentMb();
        double anonStart = StatusMb("RssAnon");
        double sqliteStart = double(sqlite3_memory_used()) / (1024.0 * 1024.0);

        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        auto start = Clock::now();
        for (auto& p : players)
            threads.emplace_back([&stop, player = p.get()] {
                while (!stop.load(std::memory_order_relaxed))
                    player->OneStep();
            });
        // Resident memory every quarter of the run: it must level off, not climb.
        std::vector<double> rssSamples;
        double anonEnd = 0;
        for (int quarter = 1; quarter <= 4; ++quarter) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(Seconds() * quarter / 4.0));
            rssSamples.push_back(ResidentMb());
            anonEnd = StatusMb("RssAnon");
        }
        stop = true;
        for (auto& t : threads)
            t.join();
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        LatencyHistogram all;
        int64_t errors = 0;
        for (auto& p : players) {
            all.Merge(p->Latency);
            errors += p->Errors;
        }
        state.SetIterationTime(elapsed);
        state.counters["requests"] = double(all.Total());
        state.counters["req_per_s"] = double(all.Total()) / elapsed;
        state.counters["p50_ms"] = all.QuantileUs(0.50) / 1000.0;
        state.counters["p99_ms"] = all.QuantileUs(0.99) / 1000.0;
        state.counters["max_ms"] = all.MaxUs() / 1000.0;
        state.counters["errors"] = double(errors);
        state.counters["rss_start_mb"] = rssStart;
        state.counters["anon_start_mb"] = anonStart;
        state.counters["anon_end_mb"] = anonEnd;
        // SQLite's own heap (mostly its page cache, capped by cache_size): growth of the resident
        // memory that this accounts for is the cache filling up as the database grows.
        state.counters["sqlite_start_mb"] = sqliteStart;
        state.counters["sqlite_end_mb"] = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
        for (int quarter = 0; quarter < 4; ++quarter)
            state.counters["rss_q" + std::to_string(quarter + 1) + "_mb"] = rssSamples[size_t(quarter)];
    }
    gameService.Stop();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MixedTraffic)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The handler's own cost for a level report (in-memory database: no disk in the figure).
void BM_HandleRequest(benchmark::State& state) {
    service::SqliteStore store;
    std::string error;
    if (!store.Open(":memory:", 1'700'000'000, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    service::ServiceHandler handler(store, service::EconomySettings{},
                                    service::ServiceHandler::DefaultMaxBodyBytes,
                                    [] { return int64_t(1'700'000'000); });
    auto reg = Json::parse(handler
                               .Handle({"/goods/inter/app/reg/data",
                                        {"m"},
                                        {"g"},
                                        R"({"ver-code":"100","squ-uuid":"bench-device"})"})
                               .Body);
    std::string body =
        Json{{"ver-code", "100"}, {"squ-uuid", reg["bizResp"]["squUuid"]}, {"req-val", 12}}.dump();
    uint64_t attempt = 0;
    for (auto _ : state) {
        std::string code = std::string("m").append(std::to_string(++attempt));
        auto answer = handler.Handle({"/goods/inter/shelves/level/report", {code}, {"g"}, body});
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_HandleRequest);

}  // namespace

BENCHMARK_MAIN();
