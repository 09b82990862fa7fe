// The service as its own programs beside the ceilings of its databases, in one interleaved run.
// Each round measures the ceilings first (pgbench's one-row UPDATE and the level report's own
// statements replayed by pgbench, 64 clients, prepared; SQLite's one-row transactions on this
// disk, bench_sqlite_ceiling), then every program given (alternating their order from round to
// round) under the same load: level reports with request-ids over 64 kept-alive connections
// (bench/service/LoadDriver.h), on PostgreSQL with 1 process, 1 process with 48 threads and
// 3 processes, on SQLite with 1 and 3 processes. A fresh database for every figure, a throwaway
// PostgreSQL server with durable settings for the whole run. Prints each figure's median over the
// rounds and the ratios, each taken pair by pair within a round, then their medians.
// Release build: cmake --preset release && cmake --build --preset release.
#include "bench/service/LoadDriver.h"
#include "bench/service/ShellCommand.h"
#include "tests/service/MixedTraffic.h"
#include "tests/service/ServiceProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using benchsupport::LoadDriver;
using benchsupport::LoadResult;
using benchsupport::Run;
using servicetest::MixedTraffic;
using servicetest::ServiceProcess;

// Measures service throughput against database ceilings and prints medians and ratios. main turns
// the command line into Settings, then builds a Bench in an inner scope and calls Prepare before
// Main. In each round Main takes the Ceilings, then one Measure per setup and program. Measure
// relies on StartAndRegister, which leaves the live processes in _running, their ports in _ports
// and the sign counts in _signCounts for the load driver. The figures are kept per round, so
// ratios compare numbers taken close together, and the tables are printed only after the last
// round.
struct Program {
    std::string Path, Label;
};

// The numbers here are the defaults; main clamps what the command line gives, so Rounds,
// Connections and Players are at least 1 and Seconds at least 1.0.
struct Settings {
    std::vector<Program> Programs;
    int Rounds = 3;
    double Seconds = 10;
    double WarmSeconds = 2;
    int Connections = 64;
    int Players = 1000;
    double Rate = 0;  // requests per second in all; 0 = closed loop
    LoadDriver::Mix Mix = LoadDriver::Mix::Reports;
    bool SkipSqlite = false, SkipPostgres = false;
    std::vector<std::string> ServiceArguments;  // given to every service process
    std::vector<std::string> OnlySetups;        // names of the figures to take; empty = all
};

// One service figure: the store, how many processes, extra arguments.
struct Setup {
    // The name is also a key: --figure and the ratio lookups in Main match its exact text, and the
    // name "replay" makes StartAndRegister stop the service once the players exist.
    std::string Name;
    bool Postgres = false;
    int Processes = 1;
    std::vector<std::string> Arguments;
};

// The latencies are in milliseconds, and Errors adds the driver's dropped requests to its failed
// ones.
struct Figure {
    double Rps = 0, P50 = 0, P99 = 0;
    int64_t Errors = 0;
};

// Wraps a word for the shell, so that spaces in paths and the ? of a database URI reach the
// command as they are. Nothing is escaped, so the text must not hold a single quote itself.
std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The one-minute load average, printed beside the figures to show what else kept the machine busy;
// 0 where the file cannot be read.
double Load() {
    std::ifstream file("/proc/loadavg");
    double one = 0;
    file >> one;
    return one;
}

// Takes a copy, so sorting leaves the caller's list in round order, which the last table prints.
// An even count gives the mean of the middle two: 3, 1, 2, 10 sorts to 1, 2, 3, 10 and yields 2.5;
// an empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "tps = 12345.6 (without initial connection time)" from pgbench's report.
double PgbenchTps(const std::string& out) {
    // The 6 skips "tps = " itself and atof stops at the first character after the number. Output
    // without that text gives 0, which Pgbench reports as a failure.
    size_t at = out.find("tps = ");
    return at == std::string::npos ? 0 : std::atof(out.c_str() + at + 6);
}

class Bench {
public:
    Bench(Settings settings, std::filesystem::path dir) : _s(std::move(settings)), _dir(std::move(dir)) {}

    // Must succeed before Main runs, since it sets _script and _uri and writes the economy file
    // that every service process is started with.
    bool Prepare() {
        _script = std::string(SHELFMATCH_SOURCE_DIR) + "/tests/service/pg-cluster.sh";
        // Level reports far faster than anyone plays: no elapsed-time bound on what a report may
        // credit would change what is written, so the allowances stay on (they are written every
        // report); a low threshold and flat amounts; every player registers from one address.
        std::ofstream(_dir / "economy.json") << R"({"GoldHalvingBalance": 0, "WithdrawThreshold": 5,
            "Payouts": {"RegistrationsRefusedPerAddress": 0}})";
        // The economy file is already written at this point because the SQLite setups need it too;
        // only the server is left out, and _uri stays empty.
        if (_s.SkipPostgres) return true;
        _uri = Run("PG_DURABLE=1 " + Quote(_script) + " start " + Quote((_dir / "pg").string()));
        // rfind with position 0 matches only at the very start, so any other output of the script
        // counts as a failed start. That output stays in _uri, so the destructor still runs the
        // script's stop command if anything was printed.
        if (_uri.rfind("postgresql://", 0) != 0) {
            std::fprintf(stderr, "bench: no PostgreSQL server could be started\n");
            return false;
        }
        return true;
    }
    // Stops the server while its data folder still exists; main removes the folder only after this
    // has run. An empty _uri means no server was asked for.
    ~Bench() {
        if (!_uri.empty()) Run(Quote(_script) + " stop " + Quote((_dir / "pg").string()));
    }

    // Gives an empty database of this name on the throwaway server and returns its URI. The name
    // goes into the SQL unquoted, so it must be a plain lower-case word. PostgreSQL refuses to
    // drop a database that still has connections, so the services using it must have exited first.
    std::string Database(const std::string& name) {
        // DROP DATABASE and CREATE DATABASE cannot run inside a transaction block, hence two -c
        // options, which psql runs as separate transactions.
        Run("psql " + Quote(_uri) + " -qc 'DROP DATABASE IF EXISTS " + name + "' -c 'CREATE DATABASE " +
            name + "' 2>&1");
        std::string database = _uri;
        // The 10 characters replaced are "/postgres?", so an address ending in /postgres?x becomes
        // /service?x and keeps its parameters. The scheme does not match, as no question mark
        // follows it. A URI without that text would make replace throw.
        database.replace(database.find("/postgres?"), 10, "/" + name + "?");
        return database;
    }

    // Runs one script for the same time and with as many clients as the service gets connections.
    // The -n skips vacuuming pgbench's own tables, which the replay database does not have. The
    // time is cut to whole seconds, so 2.5 runs as 2, and defines stays unquoted so that the shell
    // splits several -D options.
    double Pgbench(const std::string& database, const std::string& script, const std::string& defines) {
        std::string out = Run("pgbench -n -M prepared -c " + std::to_string(_s.Connections) + " -j 8 -T " +
                              std::to_string(int(_s.Seconds)) + " " + defines + " -f " + Quote(script) + " " +
                              Quote(database) + " 2>&1");
        double tps = PgbenchTps(out);
        // The whole output is shown because 2>&1 puts pgbench's error text in it. The 0 is still
        // returned, and Main then leaves out the ratios that would divide by it.
        if (tps <= 0) std::fprintf(stderr, "bench: pgbench %s: %s\n", script.c_str(), out.c_str());
        return tps;
    }

    // The ceilings of this round: name -> transactions per second.
    std::map<std::string, double> Ceilings() {
        std::map<std::string, double> out;
        const std::string scripts = std::string(SHELFMATCH_SOURCE_DIR) + "/bench/service/pgbench/";
        if (!_s.SkipPostgres) {
            std::string one = Database("ceiling");
            // Creates and fills pgbench's standard tables at scale 1, quietly.
            Run("pgbench -i -q -s 1 " + Quote(one) + " 2>&1");
            out["pgbench one-row UPDATE"] = Pgbench(one, scripts + "one-row-update.sql", "");
            // The report's statements on the service's own layout, with players it registered.
            std::string replay = Database("replay");
            // The last program given creates the layout. If it fails to start or register, the
            // replay ceilings are simply absent from the map, and Main checks for that before
            // using them.
            if (auto players = StartAndRegister(_s.Programs.back(), {"replay", true, 1, {}}, replay)) {
                // Only the success of the registration matters here; the uuids it returned are
                // replaced in the database by the next statement.
                players->clear();
                // Afterwards a player's uuid follows from the id alone: id 17 has uuid "p17". Each
                // player also gets a request_memory row, and the conflict clause keeps those that
                // are already there.
                Run("psql " + Quote(replay) + " -qc \"UPDATE players SET uuid = 'p' || id\"" +
                    " -c \"INSERT INTO request_memory SELECT id, '' FROM players ON CONFLICT DO NOTHING\" "
                    "2>&1");
                // The day is the count of whole days since the Unix epoch: 172800 seconds divided
                // by 86400 gives day 2.
                std::string defines = "-D players=" + std::to_string(_s.Players) +
                                      " -D day=" + std::to_string(std::time(nullptr) / 86400);
                for (const char* name : {"report-one-by-one", "report-pipelined"}) {
                    std::string file = scripts + name + ".sql";
                    // A replay script that is not in the folder is passed over, and its ceiling
                    // and ratios do not appear.
                    if (std::filesystem::exists(file))
                        out[std::string("pgbench ") + name] = Pgbench(replay, file, defines);
                }
            }
        }
        if (!_s.SkipSqlite) {
            // Runs after the PostgreSQL ceilings have finished, so the two do not compete for the
            // disk. The database goes into this run's folder, the same one the service's SQLite
            // files use.
            std::string out_ =
                Run(Quote(std::string(SHELFMATCH_BINARY_DIR) + "/bench/service/bench_sqlite_ceiling") +
                    " --threads 8 --seconds " + std::to_string(_s.Seconds) + " " + Quote(_dir.string()));
            // Finds the "tx/s " line that bench_sqlite_ceiling prints first; the 5 below skips
            // those characters. Without it the ceiling is 0, and the ratio over it is left out.
            size_t at = out_.find("tx/s ");
            out["SQLite one-row transactions"] =
                at == std::string::npos ? 0 : std::atof(out_.c_str() + at + 5);
        }
        return out;
    }

    // Starts the setup's processes and registers the players: their identities, or nothing.
    std::optional<std::vector<std::string>> StartAndRegister(const Program& program, const Setup& setup,
                                                             const std::string& database) {
        // Any processes still held from an earlier call are let go before new ones start.
        _running.clear();
        std::vector<int> ports;
        for (int i = 0; i < setup.Processes; ++i) {
            auto process = std::make_unique<ServiceProcess>();
            // All processes of a setup get the same database, which is what makes three of them
            // one service.
            std::vector<std::string> args = {"--db", database, "--economy", (_dir / "economy.json").string()};
            args.insert(args.end(), _s.ServiceArguments.begin(), _s.ServiceArguments.end());
            // The setup's own arguments come last, after those given to every process.
            args.insert(args.end(), setup.Arguments.begin(), setup.Arguments.end());
            if (!process->Start(0, args, program.Path)) {
                std::fprintf(stderr, "bench: %s did not start for %s\n", program.Path.c_str(),
                             setup.Name.c_str());
                // One failed start gives up the whole setup, including the processes already
                // running, so a setup is never measured with fewer processes than its name says.
                _running.clear();
                return std::nullopt;
            }
            // The port is read back after the start, since the 0 passed to Start names none.
            ports.push_back(process->Port());
            _running.push_back(std::move(process));
        }
        // Kept for Measure, which hands the same ports to the load driver.
        _ports = ports;
        MixedTraffic registration(ports);
        if (!registration.RegisterPlayers(_s.Players, true)) {
            std::fprintf(stderr, "bench: registration failed for %s\n", setup.Name.c_str());
            _running.clear();
            return std::nullopt;
        }
        // The replay needs only the tables and players, so the service exits before pgbench loads
        // that database. Other setups keep running for the measurement.
        if (setup.Name == "replay") Stop();
        // Belongs to the uuids returned next: both come from this one registration and must be
        // passed on together.
        _signCounts = registration.SignCounts();
        return registration.Uuids();
    }

    // Waits for each process to exit, so that afterwards the database can be dropped or its file
    // removed and the next figure does not share the machine with this one.
    void Stop() {
        for (auto& process : _running) {
            process->Signal(SIGTERM);
            process->Wait();
        }
        _running.clear();
    }

    // Takes one figure from start to stop on an empty store. The round only goes into the SQLite
    // file name; nothing is returned if the setup could not be started or registered.
    std::optional<Figure> Measure(const Program& program, const Setup& setup, int round) {
        std::string database;
        if (setup.Postgres) {
            database = Database("service");
        } else {
            auto file = _dir / ("players-" + std::to_string(round) + ".db");
            // Setups and programs of one round share the file name, so the previous database must
            // go together with its companions. A leftover -wal file in particular would be taken
            // by SQLite as part of the new database.
            for (const char* tail : {"", "-wal", "-shm", ".payouts.jsonl"})
                std::filesystem::remove(file.string() + tail);
            database = file.string();
        }
        auto uuids = StartAndRegister(program, setup, database);
        // This check comes before the driver is built because _ports and _signCounts match the
        // uuids only after a successful start.
        if (!uuids) return std::nullopt;
        LoadDriver driver(_ports, *uuids, _signCounts, _s.Mix);
        LoadResult result = driver.Run(_s.Connections, 4, _s.WarmSeconds, _s.Seconds, _s.Rate);
        Stop();
        // Samples go to stderr, apart from the tables on stdout.
        for (const auto& sample : result.ErrorSamples)
            std::fprintf(stderr, "bench: %s %s: %s\n", program.Label.c_str(), setup.Name.c_str(),
                         sample.c_str());
        return Figure{result.Rps(), result.PercentileMs(0.5), result.PercentileMs(0.99),
                      result.Errors + result.Dropped};
    }

    // Returns 1 at the first figure that cannot be taken, without printing the tables, and 0 when
    // all rounds are complete.
    int Main() {
        // The order here is the order of measuring and of the table rows. The names are looked up
        // again for the ratios below, so a change of wording must be made in both places.
        std::vector<Setup> setups;
        if (!_s.SkipPostgres) {
            setups.push_back({"PostgreSQL, 1 process", true, 1, {}});
            setups.push_back({"PostgreSQL, 1 process, --threads 48", true, 1, {"--threads", "48"}});
            setups.push_back({"PostgreSQL, 3 processes", true, 3, {}});
        }
        if (!_s.SkipSqlite) {
            setups.push_back({"SQLite, 1 process", false, 1, {}});
            setups.push_back({"SQLite, 3 processes", false, 3, {}});
        }
        // Keeps only setups whose full name was given with --figure. A name that matches nothing
        // adds nothing, while the ceilings are measured in any case.
        if (!_s.OnlySetups.empty())
            std::erase_if(setups, [&](const Setup& setup) {
                return std::none_of(_s.OnlySetups.begin(), _s.OnlySetups.end(),
                                    [&](const std::string& name) { return setup.Name == name; });
            });
        // figures[label][setup] per round; ceilings[name] per round; ratios[name] per round.
        std::map<std::string, std::map<std::string, std::vector<Figure>>> figures;
        std::map<std::string, std::vector<double>> ceilings, ratios;
        // Remembers the order in which ratios first appear, because the map would print them
        // sorted by name.
        std::vector<std::string> ratioOrder;
        // A ratio of a figure not taken (--figure, --only) is left out, not printed as 0.
        auto ratio = [&](const std::string& name, double value) {
            if (value < 0) return;
            if (std::find(ratioOrder.begin(), ratioOrder.end(), name) == ratioOrder.end())
                ratioOrder.push_back(name);
            ratios[name].push_back(value);
        };
        for (int round = 0; round < _s.Rounds; ++round) {
            std::printf("round %d of %d, load %.1f\n", round + 1, _s.Rounds, Load());
            std::fflush(stdout);
            auto ceiling = Ceilings();
            for (auto& [name, tps] : ceiling) {
                ceilings[name].push_back(tps);
                std::printf("  %-40s %10.0f tx/s\n", name.c_str(), tps);
            }
            // Holds this round's figures only, so that each ratio divides two numbers from the
            // same round. Figures are filed by label, so the programs need different labels.
            std::map<std::string, std::map<std::string, Figure>> now;
            for (const Setup& setup : setups) {
                // With three programs, k = 0, 1, 2 picks programs 0, 1, 2 in round 0 and 2, 1, 0
                // in round 1, so slow drift of the machine does not always favour the same one.
                for (size_t k = 0; k < _s.Programs.size(); ++k) {
                    // Turn about: the first program first in even rounds, last in odd ones.
                    const Program& program = _s.Programs[round % 2 ? _s.Programs.size() - 1 - k : k];
                    auto figure = Measure(program, setup, round);
                    // Leaving here still runs the Bench destructor, which stops the server.
                    if (!figure) return 1;
                    now[program.Label][setup.Name] = *figure;
                    figures[program.Label][setup.Name].push_back(*figure);
                    std::printf(
                        "  %-12s %-40s %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  errors %lld  load %.1f\n",
                        program.Label.c_str(), setup.Name.c_str(), figure->Rps, figure->P50, figure->P99,
                        static_cast<long long>(figure->Errors), Load());
                    std::fflush(stdout);
                }
            }
            for (const Program& program : _s.Programs) {
                auto& f = now[program.Label];
                const std::string& l = program.Label;
                // Asks count first, so that looking up a setup not taken does not add an empty
                // figure to the map; -1 marks it as missing.
                auto get = [&](const char* setup) { return f.count(setup) ? f[setup].Rps : -1.0; };
                // 3000 over 12000 gives 0.25. A missing numerator, or a divisor that is missing or
                // 0, gives -1, which ratio drops.
                auto over = [&](double a, double b) { return a >= 0 && b > 0 ? a / b : -1.0; };
                if (!_s.SkipPostgres) {
                    double one = get("PostgreSQL, 1 process"), three = get("PostgreSQL, 3 processes");
                    ratio(l + ": PG 1 process / pgbench one-row UPDATE",
                          over(one, ceiling["pgbench one-row UPDATE"]));
                    for (const char* name : {"pgbench report-one-by-one", "pgbench report-pipelined"})
                        if (ceiling.count(name)) {
                            ratio(l + ": PG 1 process / " + name, over(one, ceiling[name]));
                            ratio(l + ": PG 3 processes / " + name, over(three, ceiling[name]));
                        }
                    ratio(l + ": PG 1 process, 48 threads / default threads",
                          over(get("PostgreSQL, 1 process, --threads 48"), one));
                    ratio(l + ": PG 3 processes / 1 process", over(three, one));
                }
                if (!_s.SkipSqlite) {
                    double one = get("SQLite, 1 process");
                    ratio(l + ": SQLite 1 process / SQLite one-row transactions",
                          over(one, ceiling["SQLite one-row transactions"]));
                    ratio(l + ": SQLite 3 processes / 1 process", over(get("SQLite, 3 processes"), one));
                }
            }
            // With exactly two programs the second is divided by the first, setup by setup. The
            // divisor is at least 1, so a first program that answered nothing does not cause a
            // division by zero.
            if (_s.Programs.size() == 2)
                for (const Setup& setup : setups)
                    ratio(_s.Programs[1].Label + " / " + _s.Programs[0].Label + ": " + setup.Name,
                          now[_s.Programs[1].Label][setup.Name].Rps /
                              std::max(1.0, now[_s.Programs[0].Label][setup.Name].Rps));
        }

        // The open-loop text is a temporary string; it lives until this printf has returned, so
        // its c_str stays valid.
        std::printf("\nMedians of %d rounds, %d connections, %s, %.0f s each%s:\n\n", _s.Rounds,
                    _s.Connections, _s.Mix == LoadDriver::Mix::Reports ? "level reports" : "the game's mix",
                    _s.Seconds,
                    _s.Rate > 0 ? (", open loop at " + std::to_string(int(_s.Rate)) + " req/s").c_str() : "");
        std::printf("| Ceiling | tx/s |\n|---|---|\n");
        for (auto& [name, values] : ceilings)
            std::printf("| %s | %.0f |\n", name.c_str(), Median(values));
        std::printf(
            "\n| Program | Figure | Requests/s | p50 ms | p99 ms | Errors |\n|---|---|---|---|---|---|\n");
        for (const Program& program : _s.Programs)
            for (const Setup& setup : setups) {
                // Each column gets its own median, so the three numbers in a row may come from
                // different rounds. Errors are summed over all rounds instead, so that a single
                // bad round still shows.
                std::vector<double> rps, p50, p99;
                int64_t errors = 0;
                for (const Figure& f : figures[program.Label][setup.Name]) {
                    rps.push_back(f.Rps), p50.push_back(f.P50), p99.push_back(f.P99);
                    errors += f.Errors;
                }
                std::printf("| %s | %s | %.0f | %.2f | %.2f | %lld |\n", program.Label.c_str(),
                            setup.Name.c_str(), Median(rps), Median(p50), Median(p99),
                            static_cast<long long>(errors));
            }
        std::printf("\n| Ratio (pair by pair in each round) | Median | Rounds |\n|---|---|---|\n");
        for (const std::string& name : ratioOrder) {
            std::string each;
            // Cuts the text to five characters without rounding: 1.234567 is listed as 1.234 and
            // 12.345678 as 12.34.
            for (double v : ratios[name])
                each += (each.empty() ? "" : ", ") + std::to_string(v).substr(0, 5);
            std::printf("| %s | %.2f | %s |\n", name.c_str(), Median(ratios[name]), each.c_str());
        }
        return 0;
    }

private:
    Settings _s;
    std::filesystem::path _dir;
    // _uri stays empty unless a server start was tried; the destructor depends on that.
    std::string _script, _uri;
    // Owns the service processes of the setup now running; empty between figures.
    std::vector<std::unique_ptr<ServiceProcess>> _running;
    std::vector<int> _ports;
    std::vector<std::string> _signCounts;
};

// Goes to stdout when asked for and to stderr after a wrong command line.
void Usage(std::FILE* out) {
    std::fputs(
        "usage: bench_service_scale [--service PROGRAM[=LABEL]]... [--rounds N] [--seconds S]\n"
        "                           [--connections N] [--players N] [--rate R] [--mix reports|game]\n"
        "                           [--only sqlite|postgres] [--service-args 'ARG ...'] [--figure NAME]...\n"
        "  the service programs (default: this build's) on PostgreSQL (1 process, 1 with 48 threads,\n"
        "  3 processes) and SQLite (1 and 3 processes) under N connections (64) for S seconds (10)\n"
        "  each, beside pgbench's and SQLite's own ceilings, in N rounds (3) taken turn about;\n"
        "  --rate R sends R requests a second in all (open loop) instead of as fast as answered;\n"
        "  --service-args gives every service process these arguments too; --figure takes only the\n"
        "  figures named (\"PostgreSQL, 1 process\", ...).\n"
        "  Starts its own PostgreSQL server in the temporary folder and removes it at the end.\n",
        out);
}

}  // namespace

// Exits with 0 after a complete run or --help, 2 for a wrong command line and 1 when the server or
// a figure failed.
int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the value after an option and moves i past it, so the loop does not read the value
        // as an option. A missing value ends the program with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage(stderr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--service") {
            std::string value = next();
            // "/opt/a=old" gives path /opt/a and label "old". Without an equals sign the whole
            // value is the path, and the label becomes "program 2" for the second one given.
            size_t eq = value.find('=');
            Program program{value.substr(0, eq), eq == std::string::npos ? "" : value.substr(eq + 1)};
            if (program.Label.empty())
                program.Label = "program " + std::to_string(settings.Programs.size() + 1);
            settings.Programs.push_back(program);
        } else if (arg == "--rounds") {
            // atoi turns a word that is no number into 0, which the clamp raises to 1.
            settings.Rounds = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--seconds") {
            settings.Seconds = std::max(1.0, std::atof(next().c_str()));
        } else if (arg == "--connections") {
            settings.Connections = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--players") {
            settings.Players = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--rate") {
            settings.Rate = std::max(0.0, std::atof(next().c_str()));
        } else if (arg == "--mix") {
            std::string mix = next();
            // Any word other than "game" selects the level reports.
            settings.Mix = mix == "game" ? LoadDriver::Mix::Game : LoadDriver::Mix::Reports;
        } else if (arg == "--figure") {
            settings.OnlySetups.push_back(next());
        } else if (arg == "--service-args") {
            std::string words = next();
            // Splits at spaces: "--threads 8" yields "--threads" from 0 to 9 and "8" from 10 to
            // 11. Repeated spaces give empty pieces, which are skipped; quotes have no meaning
            // here.
            for (size_t at = 0; at < words.size();) {
                size_t space = words.find(' ', at);
                if (space == std::string::npos) space = words.size();
                if (space > at) settings.ServiceArguments.push_back(words.substr(at, space - at));
                at = space + 1;
            }
        } else if (arg == "--only") {
            std::string only = next();
            // Both flags are set anew, so a later --only replaces an earlier one, and any other
            // word skips neither database.
            settings.SkipSqlite = only == "postgres";
            settings.SkipPostgres = only == "sqlite";
        } else {
            Usage(arg == "--help" || arg == "-h" ? stdout : stderr);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    // Added only after parsing, so that a --service option replaces this build's program and does
    // not join it.
    if (settings.Programs.empty()) settings.Programs.push_back({ServiceProcess::Program(), "this build"});
    // The process id in the name keeps runs going on at the same time in separate folders.
    auto dir = std::filesystem::temp_directory_path() / ("shelfmatch-scale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int rc = 1;
    {
        // The inner scope ends the Bench, and with it the server, before the folder holding the
        // server's data is removed.
        Bench bench(settings, dir);
        if (bench.Prepare()) rc = bench.Main();
    }
    // With an error code remove_all reports a failure there and does not throw, so the result of
    // the run is still returned.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
