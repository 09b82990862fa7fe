// The service as its own programs under the game's mixed load over loopback, side by side in one
// run: one and three processes on one SQLite file, one and three processes on one PostgreSQL
// database (a throwaway server with its durable defaults, started for the run). Eight client
// threads spread over the processes for SHELFMATCH_BENCH_SECONDS (default 20) seconds each;
// prints requests per second, median and p99 latency and errors (wrong answers plus requests
// without an answer). Release build: cmake --preset release -DSHELFMATCH_BENCH=ON.
#include "bench/service/ShellCommand.h"
#include "tests/service/MixedTraffic.h"
#include "tests/service/ServiceProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using servicetest::MixedTraffic;
using servicetest::ServiceProcess;

double Seconds() {
    const char* text = std::getenv("SHELFMATCH_BENCH_SECONDS");
    double seconds = text ? std::atof(text) : 20.0;
    return seconds > 0 ? seconds : 20.0;
}

using benchsupport::Run;

struct Row {
    std::string Store;
    int Processes = 0;
    double Rps = 0, P50 = 0, P99 = 0;
    int64_t Errors = 0;
};

// One run; nothing when a service did not start or its players could not register.
std::optional<Row> Measure(const std::string& store, const std::string& database, int processes,
                           const std::filesystem::path& economy, double seconds) {
    std::vector<std::unique_ptr<ServiceProcess>> programs;
    std::vector<int> ports;
    for (int i = 0; i < processes; ++i) {
        programs.push_back(std::make_unique<ServiceProcess>());
        if (!programs.back()->Start(0, {"--db", database, "--economy", economy.string()})) {
            std::fprintf(stderr, "bench: the service did not start on %s\n", store.c_str());
            return std::nullopt;
        }
        ports.push_back(programs.back()->Port());
    }
    MixedTraffic traffic(ports);
    if (!traffic.RegisterPlayers(200)) {
        std::fprintf(stderr, "bench: registration failed on %s\n", store.c_str());
        return std::nullopt;
    }
    auto result = traffic.Run(8, seconds);
    for (auto& program : programs) {
        program->Signal(SIGTERM);
        program->Wait();
    }
    Row row{store,
            processes,
            double(result.Requests) / result.Seconds,
            MixedTraffic::Percentile(result.LatenciesUs, 0.50) / 1000.0,
            MixedTraffic::Percentile(result.LatenciesUs, 0.99) / 1000.0,
            result.Errors + result.NoAnswer};
    for (const auto& sample : result.ErrorSamples)
        std::fprintf(stderr, "bench: %s\n", sample.c_str());
    return row;
}

// The run's folder and its PostgreSQL server, stopped and removed however the run ends.
struct Scratch {
    std::filesystem::path Dir;
    std::string Script;
    ~Scratch() {
        Run("'" + Script + "' stop '" + (Dir / "pg").string() + "'");
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h";
        std::fputs("usage: bench_service_scale\n"
                   "  the service programs on SQLite and PostgreSQL, one and three processes, under eight\n"
                   "  clients for SHELFMATCH_BENCH_SECONDS (default 20) seconds each; starts its own\n"
                   "  PostgreSQL server in a folder of the temporary folder and removes both at the end\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    double seconds = Seconds();
    auto dir = std::filesystem::temp_directory_path() / ("shelfmatch-scale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Scratch scratch{dir, std::string(SHELFMATCH_SOURCE_DIR) + "/tests/service/pg-cluster.sh"};
    // The load reports far faster than anyone plays: no elapsed-time bound, a low threshold so
    // withdrawals happen, flat amounts; all its players register from one address.
    std::ofstream(dir / "economy.json") << R"({"GoldHalvingBalance": 0, "WithdrawThreshold": 5,
        "TriplesPerSecond": 0, "LevelsPerSecond": 0, "Payouts": {"RegistrationsRefusedPerAddress": 0}})";
    const std::string cluster = (dir / "pg").string();
    std::string uri = Run("PG_DURABLE=1 '" + scratch.Script + "' start '" + cluster + "'");
    if (uri.rfind("postgresql://", 0) != 0) {
        std::fprintf(stderr, "bench: no PostgreSQL server could be started\n");
        return 1;
    }
    std::vector<Row> rows;
    for (int processes : {1, 3}) {
        std::string file = (dir / ("players-" + std::to_string(processes) + ".db")).string();
        auto sqlite = Measure("SQLite", file, processes, dir / "economy.json", seconds);
        if (!sqlite) return 1;
        rows.push_back(*sqlite);
        // A database of its own for each run.
        std::string name = "bench" + std::to_string(processes);
        Run("psql '" + uri + "' -qc 'CREATE DATABASE " + name + "' 2>&1");
        std::string database = uri;
        database.replace(database.find("/postgres?"), 10, "/" + name + "?");
        auto postgres = Measure("PostgreSQL", database, processes, dir / "economy.json", seconds);
        if (!postgres) return 1;
        rows.push_back(*postgres);
    }

    std::printf(
        "\n| Store | Processes | Requests/s | p50 ms | p99 ms | Errors |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %d | %.0f | %.2f | %.2f | %lld |\n", r.Store.c_str(), r.Processes, r.Rps, r.P50,
                    r.P99, static_cast<long long>(r.Errors));
    const Row& sqliteOne = rows[0];
    const Row& pgThree = rows[3];
    bool met = pgThree.Rps >= 2 * sqliteOne.Rps && pgThree.P99 < 10.0 && pgThree.Errors == 0;
    std::printf("\n3 processes on PostgreSQL: %.1fx the requests per second of 1 on SQLite, p99 %.2f ms, "
                "%lld errors: "
                "goal %s\n",
                pgThree.Rps / sqliteOne.Rps, pgThree.P99, static_cast<long long>(pgThree.Errors),
                met ? "met" : "NOT met");
    return 0;
}
