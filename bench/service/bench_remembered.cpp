// What the service keeps to recognise requests it has seen, per active player: the game's traffic
// (level reports, special reward offers and claims, statistics) straight into the handler, every
// request with a fresh sign-code and a fresh request-id as the game sends them, then the bytes of
// every table and its indexes. Two loads on each store: 100,000 requests of one player, and
// 1,000,000 requests spread over 1,000 players (eight clients at once). On PostgreSQL the sizes
// are taken as the load leaves them (autovacuum on, as in production), after a VACUUM and after a
// VACUUM FULL.
//
//   bench_remembered [--quick]     (--quick: a tenth of every load)
//
// It starts its own PostgreSQL server (tests/service/pg-cluster.sh, without durable syncs: sizes
// do not depend on them) and puts the SQLite files in /dev/shm when it exists.
#include "bench/service/ShellCommand.h"
#include "service/src/PgConnection.h"
#include "service/src/PlayerStore.h"
#include "service/src/ServiceHandler.h"
#include "service/src/SqliteConnection.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int64_t Start = 1'700'000'000;
// The tables every layout has; everything else is what the service keeps to recognise requests.
const char* const BaseTables[] = {"meta", "players", "daily", "offers", "withdrawals", "sqlite_schema"};

bool IsBase(const std::string& table) {
    for (const char* base : BaseTables)
        if (table == base) return true;
    return false;
}

using benchsupport::Run;

std::string Uuid(std::mt19937_64& rng) {
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += hex[rng() & 15];
    }
    return id;
}

// One player's traffic: register, clear, then a cycle that looks like a level of play.
class Player {
public:
    Player(service::ServiceHandler& handler, int number, uint64_t seed)
        : _handler(handler), _device("device-" + std::to_string(number)),
          _group("group-" + std::to_string(number)), _rng(seed) {}

    bool Register() {
        auto answer = Send("/inter/app/reg/data", _device, "");
        auto json = nlohmann::json::parse(answer.Body, nullptr, false);
        if (!json.is_object() || !json.contains("bizResp")) return false;
        _uuid = json["bizResp"]["squUuid"].get<std::string>();
        Send("/inter/app/data/clear", _uuid, R"(,"req-ara":"x")");
        return true;
    }
    // The next request of the cycle; false when it was not answered with success.
    bool Next() {
        static const char* const cycle[] = {"report", "sshow", "sdraw", "listing"};
        const char* what = cycle[_step++ % 4];
        service::ServiceAnswer answer;
        if (std::string(what) == "report")
            answer = Send("/inter/shelves/level/report", _uuid, R"(,"req-val":6)");
        else if (std::string(what) == "sshow")
            answer = Send("/inter/shelves/encourage/sshow", _uuid, "");
        else if (std::string(what) == "sdraw")
            answer = Send("/inter/shelves/encourage/sdraw", _uuid, R"(,"req-val":1,"der-type":0)");
        else
            answer = Send("/inter/shelves/encourage/listing", _uuid, "");
        return answer.BizCode == service::ServiceHandler::Success;
    }

private:
    service::ServiceAnswer Send(const std::string& endpoint, const std::string& uuid,
                                const std::string& more) {
        const std::string path = "/goods" + endpoint;
        const std::string body = R"({"ver-code":"100","squ-uuid":")" + uuid + "\"" + more + "}";
        const std::string code = Uuid(_rng), id = Uuid(_rng);
        service::ServiceRequest request{path, {code}, {_group}, body};
        request.RequestId = {id};
        return _handler.Handle(request);
    }

    service::ServiceHandler& _handler;
    std::string _device, _group, _uuid;
    std::mt19937_64 _rng;
    uint64_t _step = 0;
};

struct Sizes {
    std::map<std::string, int64_t> Tables;  // table (with its indexes and toast) -> bytes
    int64_t RowBytes = -1;                  // what one player's remembered answers hold; -1: no such table
    int64_t Remembering() const {
        int64_t sum = 0;
        for (const auto& [table, bytes] : Tables)
            if (!IsBase(table)) sum += bytes;
        return sum;
    }
    int64_t All() const {
        int64_t sum = 0;
        for (const auto& [table, bytes] : Tables)
            sum += bytes;
        return sum;
    }
};

// The average length of a player's remembered answers, where the layout keeps them in one row.
int64_t RowBytes(service::SqlConnection& sql) {
    try {
        return sql.Query("SELECT coalesce(sum(length(answers)) / nullif(count(*), 0), 0) FROM request_memory")
            .Int(0, 0);
    } catch (const service::StoreError&) {
        return -1;
    }
}

Sizes SqliteSizes(const std::string& file) {
    service::SqliteConnection sql(file);
    Sizes sizes;
    sizes.RowBytes = RowBytes(sql);
    // Indexes count towards their table.
    service::SqlRows rows = sql.Query("SELECT coalesce(m.tbl_name, d.name), sum(d.pgsize) FROM dbstat d"
                                      " LEFT JOIN sqlite_schema m ON m.name = d.name GROUP BY 1");
    for (size_t i = 0; i < rows.Size(); ++i)
        sizes.Tables[rows.Text(i, 0)] = rows.Int(i, 1);
    return sizes;
}

Sizes PostgresSizes(const std::string& uri) {
    service::PgConnection sql(uri);
    Sizes sizes;
    sizes.RowBytes = RowBytes(sql);
    service::SqlRows rows = sql.Query("SELECT c.relname, pg_total_relation_size(c.oid) FROM pg_class c"
                                      " JOIN pg_namespace n ON n.oid = c.relnamespace"
                                      " WHERE c.relkind = 'r' AND n.nspname = current_schema()");
    for (size_t i = 0; i < rows.Size(); ++i)
        sizes.Tables[rows.Text(i, 0)] = rows.Int(i, 1);
    return sizes;
}

struct Load {
    const char* Name;
    int Players;
    int64_t Requests;  // in total, after registration and clear
};

struct Row {
    std::string Store, Load, When;
    int Players = 0;
    int64_t Requests = 0;
    Sizes Measured;
    double Seconds = 0;
    int64_t Errors = 0;  // answered with a refusal (the day's offers run out for a busy player)
};

// Runs the load; false when the store could not be used.
bool Drive(const std::string& database, const Load& load, double& seconds, int64_t& errors) {
    auto store = service::PlayerStore::For(database, 8);
    std::string error;
    if (!store->Open(database, Start, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return false;
    }
    std::atomic<int64_t> tick{0};
    // The clock moves a second for every player's round, as play would space them.
    service::ServiceHandler handler(*store, service::EconomySettings{},
                                    service::ServiceHandler::DefaultMaxBodyBytes,
                                    [&] { return Start + tick.load() / load.Players; });
    std::vector<std::unique_ptr<Player>> players;
    for (int p = 0; p < load.Players; ++p) {
        players.push_back(std::make_unique<Player>(handler, p, 0x5eed + uint64_t(p)));
        if (!players.back()->Register()) {
            std::fprintf(stderr, "bench: registration failed\n");
            return false;
        }
    }
    const int threads = load.Players >= 8 ? 8 : 1;
    const int64_t perPlayer = load.Requests / load.Players;
    std::atomic<int64_t> failed{0};
    auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([&, t] {
            for (int64_t round = 0; round < perPlayer; ++round) {
                for (int p = t; p < load.Players; p += threads) {
                    if (!players[size_t(p)]->Next()) ++failed;
                    ++tick;
                }
            }
        });
    }
    for (auto& c : clients)
        c.join();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    errors = failed.load();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int64_t scale = quick ? 10 : 1;
    const Load loads[] = {{"one player", 1, 100'000 / scale}, {"1,000 players", 1000, 1'000'000 / scale}};

    const fs::path shm = "/dev/shm";
    const fs::path dir = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
                         ("shelfmatch-remembered-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string script = std::string(SHELFMATCH_SOURCE_DIR) + "/tests/service/pg-cluster.sh";
    const std::string cluster =
        (fs::temp_directory_path() / ("shelfmatch-remembered-pg-" + std::to_string(::getpid()))).string();
    const std::string uri = Run("'" + script + "' start '" + cluster + "'");
    if (uri.rfind("postgresql://", 0) != 0) {
        std::fprintf(stderr, "bench: no PostgreSQL server could be started\n");
        return 1;
    }

    std::vector<Row> rows;
    int n = 0;
    for (const Load& load : loads) {
        Row row{"SQLite", load.Name, "after the load", load.Players, load.Requests};
        const std::string file = (dir / ("players-" + std::to_string(n) + ".db")).string();
        if (!Drive(file, load, row.Seconds, row.Errors)) return 1;
        row.Measured = SqliteSizes(file);
        rows.push_back(row);

        const std::string name = "bench" + std::to_string(n++);
        Run("psql '" + uri + "' -qc 'CREATE DATABASE " + name + "' 2>&1");
        std::string database = uri;
        database.replace(database.find("/postgres?"), 10, "/" + name + "?");
        Row pg{"PostgreSQL", load.Name, "after the load", load.Players, load.Requests};
        if (!Drive(database, load, pg.Seconds, pg.Errors)) return 1;
        pg.Measured = PostgresSizes(database);
        rows.push_back(pg);
        for (const char* vacuum : {"VACUUM", "VACUUM FULL"}) {
            Run("psql '" + database + "' -qc '" + vacuum + "' 2>&1");
            Row after = pg;
            after.When = std::string("after ") + vacuum;
            after.Measured = PostgresSizes(database);
            rows.push_back(after);
        }
    }
    Run("'" + script + "' stop '" + cluster + "'");
    fs::remove_all(dir);

    std::printf("\n| Store | Load | Sizes | Remembering tables | Bytes per player | Row of a player | Whole "
                "database | "
                "Requests/s | Refused |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        std::string tables;
        for (const auto& [table, bytes] : r.Measured.Tables)
            if (!IsBase(table)) tables += (tables.empty() ? "" : ", ") + table;
        const std::string row = r.Measured.RowBytes < 0 ? "-" : std::to_string(r.Measured.RowBytes);
        std::printf("| %s | %s | %s | %s | %lld | %s | %lld kB | %.0f | %lld |\n", r.Store.c_str(),
                    r.Load.c_str(), r.When.c_str(), tables.empty() ? "none" : tables.c_str(),
                    static_cast<long long>(r.Measured.Remembering() / r.Players), row.c_str(),
                    static_cast<long long>(r.Measured.All() / 1024),
                    r.Seconds > 0 ? double(r.Requests) / r.Seconds : 0.0, static_cast<long long>(r.Errors));
    }
    return 0;
}
