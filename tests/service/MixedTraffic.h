// The game's mix of requests from many players, spread over several service processes, with the
// books that show afterwards whether anything answered was lost or paid twice: per player, what
// was answered and what was sent without an answer (a process killed under it).
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

struct Ledger {
    // Answered with success (credits), or with the refusal the request may get.
    int64_t Triples = 0, Levels = 0, ClaimedCents = 0, Offers = 0, Withdrawals = 0;
    // Sent without an answer: may or may not have been stored.
    int64_t MaybeTriples = 0, MaybeLevels = 0, MaybeClaims = 0, MaybeOffers = 0, MaybeWithdrawals = 0;

    void Add(const Ledger& o) {
        Triples += o.Triples, Levels += o.Levels, ClaimedCents += o.ClaimedCents, Offers += o.Offers;
        Withdrawals += o.Withdrawals, MaybeTriples += o.MaybeTriples, MaybeLevels += o.MaybeLevels;
        MaybeClaims += o.MaybeClaims, MaybeOffers += o.MaybeOffers, MaybeWithdrawals += o.MaybeWithdrawals;
    }
};

struct TrafficResult {
    std::vector<Ledger> Players;
    int64_t Requests = 0;  // answered
    int64_t NoAnswer = 0;  // transport failures (a killed process)
    int64_t Errors = 0;    // answers no request of its kind should get
    std::vector<std::string> ErrorSamples;
    std::vector<double> LatenciesUs;  // of the answered requests
    double Seconds = 0;
};

class MixedTraffic {
public:
    static constexpr const char* SignCount = "group-01";
    using Json = nlohmann::json;

    // `ports`: thread t sends to ports[t % ports.size()].
    explicit MixedTraffic(std::vector<int> ports) : _ports(std::move(ports)) {}

    // Registers `count` players through the first port; false when one is refused. All from one
    // install (one sign-count), or each from an install of its own, as players' phones are.
    bool RegisterPlayers(int count, bool ownInstalls = false) {
        httplib::Client client("127.0.0.1", _ports.front());
        for (int i = 0; i < count; ++i) {
            Json body = {{"ver-code", "100"}, {"squ-uuid", "load-device-" + std::to_string(i)}};
            _signCounts.push_back(ownInstalls ? "install-" + std::to_string(i) : SignCount);
            auto result = client.Post("/goods/inter/app/reg/data", Headers(NextCode(99), _signCounts.back()),
                                      body.dump(), Type);
            if (!result) return false;
            Json answer = Json::parse(result->body, nullptr, false);
            if (!answer.is_object() || answer.value("bizCode", "") != "SUC-CODE") return false;
            _uuids.push_back(answer["bizResp"]["squUuid"].get<std::string>());
        }
        return true;
    }
    const std::vector<std::string>& Uuids() const { return _uuids; }
    const std::vector<std::string>& SignCounts() const { return _signCounts; }  // by player, as Uuids

    // One request of the game's mix: 40 % level reports, 15 % removal claims, 12 % special-reward
    // offers and 12 % claims, 8 % withdrawals, the rest reads (reward info, ranking, winners).
    struct GameRequest {
        std::string Endpoint;
        Json Members = Json::object();  // beside the two every request has
        int Triples = 0;                // reported
        bool Level = false;             // a level report
        std::string Refusal;            // an answer it may get besides success
    };
    template <class Rng> static GameRequest PickGameRequest(Rng& rng) {
        GameRequest r;
        int pick = int(rng() % 100);
        if (pick < 40) {
            r.Endpoint = "/inter/shelves/level/report";
            r.Members["req-val"] = r.Triples = int(rng() % 12);
            r.Level = true;
        } else if (pick < 55) {
            r.Endpoint = "/inter/shelves/hc/claim";
            r.Members["req-val"] = r.Triples = int(rng() % 4);
        } else if (pick < 67) {
            r.Endpoint = "/inter/shelves/encourage/sshow";
        } else if (pick < 79) {
            r.Endpoint = "/inter/shelves/encourage/sdraw";
            r.Members["req-val"] = r.Triples = int(rng() % 3);
            r.Members["der-type"] = int(rng() % 2);
            r.Refusal = "ERR-CLAIM";
        } else if (pick < 87) {
            r.Endpoint = "/inter/shelves/encourage/mkaction";
            r.Members["req-val"] = 3;
            r.Members["channel"] = 0;
            r.Members["email"] = "load@example.org";
            r.Refusal = "ERR-GOLD";
        } else if (pick < 93) {
            r.Endpoint = "/inter/shelves/encourage/listing";
        } else if (pick < 97) {
            r.Endpoint = "/inter/shelves/rod/topn";
        } else {
            r.Endpoint = "/inter/shelves/pop/list";
        }
        return r;
    }

    TrafficResult Run(int threads, double seconds) {
        TrafficResult total;
        total.Players.resize(_uuids.size());
        std::mutex merge;
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
        auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                TrafficResult own;
                own.Players.resize(_uuids.size());
                Client(t, end, own);
                std::lock_guard<std::mutex> lock(merge);
                for (size_t p = 0; p < own.Players.size(); ++p)
                    total.Players[p].Add(own.Players[p]);
                total.Requests += own.Requests;
                total.NoAnswer += own.NoAnswer;
                total.Errors += own.Errors;
                for (auto& sample : own.ErrorSamples)
                    if (total.ErrorSamples.size() < 10) total.ErrorSamples.push_back(sample);
                total.LatenciesUs.insert(total.LatenciesUs.end(), own.LatenciesUs.begin(),
                                         own.LatenciesUs.end());
            });
        }
        for (auto& worker : workers)
            worker.join();
        total.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return total;
    }

    static double Percentile(std::vector<double> values, double fraction) {
        if (values.empty()) return 0;
        size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * double(values.size())));
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
        return values[at];
    }

private:
    static constexpr const char* Type = "application/json;charset=utf-8";

    std::string NextCode(int thread) { return "t" + std::to_string(thread) + "-" + std::to_string(++_codes); }
    static httplib::Headers Headers(const std::string& code, const std::string& signCount = SignCount) {
        return {{"sign-code", code}, {"sign-count", signCount}};
    }

    void Client(int t, std::chrono::steady_clock::time_point end, TrafficResult& out) {
        int port = _ports[size_t(t) % _ports.size()];
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_connection_timeout(2, 0);
        client->set_read_timeout(10, 0);
        std::mt19937 rng(1234u + unsigned(t));
        while (std::chrono::steady_clock::now() < end) {
            size_t p = rng() % _uuids.size();
            Ledger& books = out.Players[p];
            Json body = {{"ver-code", "100"}, {"squ-uuid", _uuids[p]}};
            GameRequest request = PickGameRequest(rng);
            for (const auto& [key, value] : request.Members.items())
                body[key] = value;
            const int triples = request.Triples;
            const std::string& endpoint = request.Endpoint;
            auto sent = std::chrono::steady_clock::now();
            auto result = client->Post(("/goods" + endpoint).c_str(), Headers(NextCode(t), _signCounts[p]),
                                       body.dump(), Type);
            if (!result) {
                // A killed process: what this request would have stored may or may not be there.
                ++out.NoAnswer;
                books.MaybeTriples += triples;
                if (request.Level) ++books.MaybeLevels;
                if (endpoint.find("sshow") != std::string::npos) ++books.MaybeOffers;
                if (endpoint.find("sdraw") != std::string::npos) ++books.MaybeClaims;
                if (endpoint.find("mkaction") != std::string::npos) ++books.MaybeWithdrawals;
                client = std::make_unique<httplib::Client>("127.0.0.1", port);
                client->set_keep_alive(true);
                client->set_tcp_nodelay(true);
                client->set_connection_timeout(2, 0);
                client->set_read_timeout(10, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            out.LatenciesUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
            ++out.Requests;
            Json answer = Json::parse(result->body, nullptr, false);
            std::string code = answer.is_object() ? answer.value("bizCode", "") : "";
            bool ok = result->status == 200 && code == "SUC-CODE";
            bool expectedRefusal = result->status == 200 &&
                                   ((endpoint.find("sdraw") != std::string::npos && code == "ERR-CLAIM") ||
                                    (endpoint.find("mkaction") != std::string::npos && code == "ERR-GOLD"));
            if (!ok && !expectedRefusal) {
                ++out.Errors;
                if (out.ErrorSamples.size() < 5)
                    out.ErrorSamples.push_back(endpoint + " " + std::to_string(result->status) + " " +
                                               result->body);
                continue;
            }
            // The three reporting endpoints credit their triples even when the claim is refused.
            books.Triples += triples;
            if (request.Level) ++books.Levels;
            if (!ok) continue;
            if (endpoint.find("sshow") != std::string::npos && answer["bizResp"]["amt"] != "0.00")
                ++books.Offers;
            if (endpoint.find("sdraw") != std::string::npos)
                books.ClaimedCents +=
                    std::llround(std::stod(answer["bizResp"]["amt"].get<std::string>()) * 100);
            if (endpoint.find("mkaction") != std::string::npos) ++books.Withdrawals;
        }
    }

    std::vector<int> _ports;
    std::vector<std::string> _uuids, _signCounts;
    std::atomic<uint64_t> _codes{0};
};

}  // namespace servicetest
