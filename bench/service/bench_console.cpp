// bench_console: the operator console's pages over a database of a million players and a hundred
// thousand payout requests, on SQLite and on PostgreSQL (a throwaway server of its own). Prints
// each page's server time (its Server-Timing) as median and p90 over SHELFMATCH_BENCH_PAGES
// (default 20) loads, and the round trip. Release build: cmake --preset release -DSHELFMATCH_BENCH=ON.
//
//   bench_console [--players N] [--payouts N] [--store sqlite|postgres|both]
//   bench_console --serve DIR [--port P]    fills DIR/console.db and serves its console (for a look)
#include "service/src/GameService.h"
#include "service/src/Operators.h"
#include "service/src/PlayerStore.h"
#include "tests/service/ConsoleClient.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bench gives this to the account "ada" and Measure signs in with it; serve mode prints it, so all
// three must use the same constant.
constexpr const char* Password = "bench console password";

// Only standard output comes back; the exit status is not looked at. A command that cannot be
// started or prints nothing gives an empty string, which main tells apart by checking what the
// text begins with.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    // fgets keeps the line break, and the result is used as a database address, where a trailing
    // one would become part of it.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The statements that fill the database, in the words both kinds of database share; the few
// that differ are spelled per kind.
struct Dialect {
    // False means the SQLite spellings. It has to match the database given to Bench, because
    // nothing here works out the kind from the address.
    bool Postgres = false;
    // Takes an SQL expression, not a value, and gives SQL text for exactly eight lowercase hex
    // digits: 255 becomes 000000ff. The players' insert joins four of these into a 32-digit uuid.
    std::string Hex8(const std::string& x) const {
        return Postgres ? "lpad(to_hex(" + x + "), 8, '0')" : "printf('%08x', " + x + ")";
    }
    // Cents as the service writes gold: "123.45".
    std::string Gold(const std::string& cents) const {
        // The expression is pasted in twice, so it stands in parentheses: without them, in a sum
        // such as 30000 + x only the last term would be divided. Both operations are on integers:
        // 30005 gives 300 and 05, so 300.05.
        return Postgres
                   ? "((" + cents + ") / 100)::text || '.' || lpad(((" + cents + ") % 100)::text, 2, '0')"
                   : "printf('%d.%02d', (" + cents + ") / 100, (" + cents + ") % 100)";
    }
};

// For statements whose rows nobody needs. The parameters bind by position, the first to $1, and
// one may be used several times in the text.
void Exec(service::SqlConnection& sql, const std::string& text,
          std::initializer_list<service::SqlValue> params = {}) {
    sql.Query(text.c_str(), params);
}

// Every row is computed from a counter i and from now, with no random numbers, so equal arguments
// give equal data. The players table has to start empty: payouts compute their player ids instead
// of looking them up, and count on ids running from 1 to players.
void Fill(service::PlayerStore& store, const Dialect& d, int64_t players, int64_t payouts, int64_t now) {
    auto started = std::chrono::steady_clock::now();
    // One transaction holds the whole filling, which spares a commit per statement and leaves no
    // half-filled tables if a statement fails. The order inside matters: payouts refer to players,
    // and the audit and daily rows are selected from the payouts.
    store.Transaction([&](service::StoreSession& s) {
        service::SqlConnection& sql = s.Sql();
        // A helper table of the numbers 1 to the larger of the two counts. Each insert that reads
        // it takes the part it needs with a WHERE on i.
        Exec(sql, "CREATE TABLE seed_n (i BIGINT PRIMARY KEY)");
        if (d.Postgres)
            Exec(sql, "INSERT INTO seed_n SELECT generate_series(1, $1)", {std::max(players, payouts)});
        else
            Exec(sql,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)"
                 " INSERT INTO seed_n SELECT i FROM n",
                 {std::max(players, payouts)});
        // Players: registered 35 to 95 days ago (one in 400 today), with play, balances and addresses.
        Exec(sql,
             "INSERT INTO players (uuid, device, sign_count, created, balance, earned, levels, triples,"
             " play_seconds, play_triples, play_levels, last_report, reg_address)"
             " SELECT " +
                 d.Hex8("(i * 2654435761) % 4294967296") + " || " + d.Hex8("(i * 2246822519) % 4294967296") +
                 " || " + d.Hex8("(i * 3266489917) % 4294967296") + " || " + d.Hex8("i") +
                 ", 'device-' || i, 'install-' || i,"
                 " CASE WHEN i % 400 = 0 THEN $2 - (i * 7919) % 86400 ELSE $2 - 3024000 - (i * 7919) % "
                 "5184000 END,"
                 " (i * 37) % 9000,"
                 " 9000 + (i * 53) % 30000, 2 + i % 40, 200 + (i * 13) % 4000, 600 + (i * 17) % 20000,"
                 " (i * 13) % 2000, i % 5, $2 - (i * 31) % 86400,"
                 " '10.' || (i % 200) || '.' || ((i / 200) % 250) || '.' || (i % 7 + 1)"
                 " FROM seed_n WHERE i <= $1",
             {players, now});
        // Payout requests over the last 30 days: most paid, one in five held with its reasons, a
        // few rejected.
        const std::string reasons =
            "CASE i % 4 WHEN 0 THEN '[{\"rule\":\"device-accounts\",\"text\":\"4 accounts registered on its "
            "device "
            "that day (more than 2 are reviewed)\"},{\"rule\":\"little-play\",\"text\":\"seen playing 6.5 "
            "min (a "
            "first payout needs 20 min)\"}]' WHEN 1 THEN '[{\"rule\":\"address-withdrawals\",\"text\":\"6 "
            "withdrawals from this network "
            "address today (more than 3 are reviewed)\"}]' WHEN 2 THEN "
            "'[{\"rule\":\"fast-triples\",\"text\":\"212.0 "
            "triples a minute of play (the board allows 40)\"},{\"rule\":\"address-accounts\",\"text\":\"31 "
            "accounts "
            "registered from its network address that day (more than 5 are reviewed)\"}]' ELSE "
            "'[{\"rule\":\"amount\",\"text\":\"' || " +
            d.Gold("30000 + (i * 131) % 8000") + " || ' is above 300.00, where a person decides\"}]' END";
        // Of every 20 payouts 14 are paid, 4 held and 2 rejected. Player ids divisible by 400
        // registered within the last day, so a payout that lands on one moves to the id before,
        // 400 to 399; otherwise it could be older than its player. The amount and the "amount"
        // reason repeat one formula and must change together: i = 15 is held with 30000 + 1965
        // cents, and its reason says 319.65.
        Exec(sql,
             "INSERT INTO withdrawals (player_id, amount, level, levels, channel, name, email, phone, other, "
             "made,"
             " state, reasons, borderline, address, decided)"
             " SELECT CASE WHEN (1 + (i * 7907) % $2) % 400 = 0 THEN (i * 7907) % $2 ELSE 1 + (i * 7907) % "
             "$2 END,"
             " CASE WHEN i % 20 >= 14 AND i % 4 = 3 THEN 30000 ELSE 10000 END + (i * 131) % 8000, 3, 3 + i % "
             "40,"
             " i % 3, 'Player ' || i,"
             " 'player' || i || '@example.org', NULL, NULL, $3 - (i * 61) % 2592000,"
             " CASE WHEN i % 20 < 14 THEN 'paid' WHEN i % 20 < 18 THEN 'held' ELSE 'rejected' END,"
             " CASE WHEN i % 20 < 14 THEN '[]' ELSE " +
                 reasons +
                 " END, '[]', '10.' || (i % 200) || '.1.1', $3 - (i * 61) % 2592000 + 60"
                 " FROM seed_n WHERE i <= $1",
             {payouts, players, now});
        // Their trail: asked; held by the rules, or approved and paid, or held and rejected.
        Exec(sql, "INSERT INTO audit (made, actor, action, payout_id, player_id, detail)"
                  " SELECT made, 'game', 'requested', id, player_id, '' FROM withdrawals");
        // The ELSE covers rejected payouts as well as waiting ones, since both were held first.
        // These rows carry the same time as the requests, so only the order of insertion puts the
        // request first.
        Exec(sql,
             "INSERT INTO audit (made, actor, action, payout_id, player_id, detail)"
             " SELECT made, 'rules', CASE WHEN state = 'paid' THEN 'approved' ELSE 'held' END, id, player_id,"
             " '' FROM withdrawals");
        // A payout still held gets no third row. With 100000 payouts the trail is 100000 + 100000
        // + 80000 = 280000 rows.
        Exec(sql, "INSERT INTO audit (made, actor, action, payout_id, player_id, detail)"
                  " SELECT decided, CASE WHEN state = 'paid' THEN 'journal' ELSE 'rita' END,"
                  " CASE WHEN state = 'paid' THEN 'paid' ELSE 'rejected' END, id, player_id, ''"
                  " FROM withdrawals WHERE state <> 'held'");
        // The last 30 days of the players whose payouts wait, and the figures by hour.
        Exec(sql,
             "INSERT INTO daily (player_id, day, levels, triples, gold)"
             " SELECT p.pid, $1 - n.i + 1, (p.pid + n.i) % 3, 40 + (p.pid * n.i) % 160, 300 + (p.pid * n.i) "
             "% 900"
             " FROM (SELECT DISTINCT player_id AS pid FROM withdrawals WHERE state = 'held') p, seed_n n"
             " WHERE n.i <= 30 AND (p.pid + n.i) % 4 <> 0",
             {now / 86400});
        // Hours are counted from the epoch, and i starts at 1, so these are the 72 hours before
        // the current one, which gets no seeded row.
        Exec(
            sql,
            "INSERT INTO hourly (hour, source, triples, levels, gold) SELECT $1 - i, 'seed',"
            " 20000 + (i * 7919) % 15000, 200 + i % 90, 400000 + (i * 131) % 90000 FROM seed_n WHERE i <= 72",
            {now / 3600});
        // It can go only after the hourly figures, the last statement that reads it.
        Exec(sql, "DROP TABLE seed_n");
    });
    // Gives the query planner statistics on the new rows. Without them it would plan the pages
    // from default guesses about table sizes, and the times would say little about a database in
    // use. It runs after the transaction, when the rows are committed.
    store.Peek([](service::SqlConnection& sql) { sql.Query("ANALYZE"); });
    std::printf("filled %lld players and %lld payout requests in %.1f s\n", static_cast<long long>(players),
                static_cast<long long>(payouts),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// All times are in milliseconds. Each figure is taken from its own sorted list, so the median
// round trip and the median server time need not come from the same load.
struct Timing {
    std::string Page;
    double Median = 0, P90 = 0, RoundTrip = 0;
};

// Needs the service running, the account "ada" in its database and at least one load, as the
// percentiles index into the lists. A failed sign-in or page ends the program, so no table is
// printed from partial results.
std::vector<Timing> Measure(int port, int loads, const std::string& heldId, const std::string& uuid) {
    servicetest::ConsoleClient console(port);
    if (!console.SignIn("ada", Password)) {
        std::fprintf(stderr, "bench: cannot sign in to the console\n");
        std::exit(1);
    }
    std::vector<Timing> out;
    // The player search uses the first three hex digits of a real uuid. They have 4096 values, so
    // among a million players about 244 uuids begin with them, while the full uuid opens a single
    // player.
    for (const std::string& page :
         {std::string("/queue"), std::string("/queue?state=all"), std::string("/queue?state=paid"),
          "/payouts/" + heldId, std::string("/players?q=") + uuid.substr(0, 3), "/players/" + uuid,
          std::string("/day"), std::string("/audit")}) {
        std::vector<double> server, trip;
        for (int i = 0; i < loads; ++i) {
            auto sent = std::chrono::steady_clock::now();
            auto result = console.Get(page);
            trip.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            // No answer at all is reported as status 0, any other failure with its HTTP status.
            if (!result || result->status != 200) {
                std::fprintf(stderr, "bench: %s answered %d\n", page.c_str(), result ? result->status : 0);
                std::exit(1);
            }
            std::string timing = result->get_header_value("Server-Timing");
            // The number after "dur=" is the server's own time; atof stops at the first character
            // that is not part of it, so "dur=12.5, x" gives 12.5.
            server.push_back(std::atof(timing.c_str() + timing.find("dur=") + 4));
        }
        // With 20 loads the median is index 10 and the p90 index 18, the second slowest. Integer
        // division keeps both below the size, even for one load.
        std::sort(server.begin(), server.end());
        std::sort(trip.begin(), trip.end());
        out.push_back(
            {page, server[server.size() / 2], server[server.size() * 9 / 10], trip[trip.size() / 2]});
    }
    return out;
}

// Fills the database, starts the service on it and then either measures the pages or waits for a
// signal. The filling store lives in a block of its own, so it is gone before the service opens
// the same database. In serve mode the result is empty.
std::vector<Timing> Bench(const std::string& database, const Dialect& d, int64_t players, int64_t payouts,
                          int loads, int port = 0, bool serve = false) {
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    {
        auto store = service::PlayerStore::For(database, 1);
        std::string error;
        if (!store->Open(database, now, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        Fill(*store, d, players, payouts, now);
        service::Operators::Add(*store, "ada", service::Operators::Role::Admin, Password, now, error);
    }
    service::GameService game;
    service::GameService::Options options;
    options.DbPath = database;
    options.ConsolePort = port;
    if (!game.Start(options)) {
        std::fprintf(stderr, "bench: %s\n", game.LastError().c_str());
        std::exit(1);
    }
    auto store = service::PlayerStore::For(database, 1);
    std::string error;
    store->Open(database, now, error);
    std::string heldId, uuid;
    // Picks the newest held payout and its player for the two detail pages. The first held one is
    // number 14, so there must be at least that many payouts; with 100000 it is number 99997.
    store->Peek([&](service::SqlConnection& sql) {
        service::SqlRows rows =
            sql.Query("SELECT w.id, p.uuid FROM withdrawals w JOIN players p ON p.id = w.player_id"
                      " WHERE w.state = 'held' ORDER BY w.id DESC LIMIT 1");
        heldId = rows.Text(0, 0);
        uuid = rows.Text(0, 1);
    });
    if (serve) {
        // The port is asked of the service, because the one passed in is 0 unless --port was
        // given.
        std::printf("console at http://127.0.0.1:%d/ (name ada, password \"%s\"); stop with Ctrl-C\n",
                    game.ConsolePort(), Password);
        // Output to a pipe or file is buffered, and the wait below would hold the address back
        // until the end.
        std::fflush(stdout);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        int received = 0;
        // Works only because main blocked both signals beforehand. Returning afterwards lets the
        // service and the store be destroyed normally.
        sigwait(&stop, &received);
        return {};
    }
    return Measure(game.ConsolePort(), loads, heldId, uuid);
}

void Print(const char* store, const std::vector<Timing>& rows) {
    std::printf(
        "\n%s\n| Page | Server median ms | Server p90 ms | Round trip median ms |\n|---|---|---|---|\n",
        store);
    for (const auto& r : rows)
        std::printf("| %s | %.1f | %.1f | %.1f |\n", r.Page.c_str(), r.Median, r.P90, r.RoundTrip);
}

}  // namespace

int main(int argc, char** argv) {
    int64_t players = 1'000'000, payouts = 100'000;
    std::string which = "both", serveDir;
    int port = 0;
    // Options come in pairs. A last option without a value is ignored, and an unknown one is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--players")
            players = std::atoll(argv[i + 1]);
        else if (arg == "--payouts")
            payouts = std::atoll(argv[i + 1]);
        else if (arg == "--store")
            which = argv[i + 1];
        else if (arg == "--serve")
            serveDir = argv[i + 1];
        else if (arg == "--port")
            port = std::atoi(argv[i + 1]);
    }
    const char* text = std::getenv("SHELFMATCH_BENCH_PAGES");
    // Text that is not a number, zero and negative values all fall back to 20, which also keeps
    // Measure's lists from being empty.
    int loads = text && std::atoi(text) > 0 ? std::atoi(text) : 20;
    if (!serveDir.empty()) {
        // For the signals to reach sigwait instead of ending the program.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        // Has to come before Bench starts the service: new threads inherit the mask, and a thread
        // with the signals unblocked could take them with their default action.
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        std::filesystem::create_directories(serveDir);
        std::string file = (std::filesystem::path(serveDir) / "console.db").string();
        // Fill needs empty tables, so a database left by an earlier run goes first. The new one
        // stays in the directory after serving.
        std::filesystem::remove(file);
        Bench(file, Dialect{false}, players, payouts, loads, port, true);
        return 0;
    }
    auto dir = std::filesystem::temp_directory_path() / ("shelfmatch-console-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Only the exact words leave a store out: "both", or any other word, runs SQLite and then
    // PostgreSQL.
    if (which != "postgres")
        Print("SQLite", Bench((dir / "console.db").string(), Dialect{false}, players, payouts, loads));
    if (which != "sqlite") {
        std::string cluster = (dir / "pg").string();
        std::string script = std::string(SHELFMATCH_SOURCE_DIR) + "/tests/service/pg-cluster.sh";
        std::string uri = Run("PG_DURABLE=1 '" + script + "' start '" + cluster + "'");
        // The script's output counts as an address only if it begins with this scheme; an empty
        // answer ends up here too.
        if (uri.rfind("postgresql://", 0) != 0) {
            std::fprintf(stderr, "bench: no PostgreSQL server could be started\n");
            return 1;
        }
        Print("PostgreSQL", Bench(uri, Dialect{true}, players, payouts, loads));
        // The server's files lie inside dir, so it is stopped before the directory is removed.
        // Bench has returned by then, and its connections are closed.
        Run("'" + script + "' stop '" + cluster + "'");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
