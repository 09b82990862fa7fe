// What SQLite itself commits on this disk with the service's settings (WAL, synchronous=FULL):
// transactions of one UPDATE of one row, from N threads that take turns on the file as the
// service's own requests did (one transaction at a time, no waiting on a busy file), for S
// seconds. Prints "tx/s <figure>" and the median and p99 commit time: the ceiling the service's
// SQLite figures are read against.
//   bench_sqlite_ceiling [--threads N] [--seconds S] [--rows N] FOLDER
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Times single-row commits on a scratch database and prints their rate and percentiles. main fills
// the table over one connection and closes it, then starts workers that each open their own
// connection and take turns under one mutex. Each worker appends only to its own list of times, so
// the lists need no lock and are merged after all threads have been joined. Open and Exec report
// failure by their return value, and a failed commit ends the worker that met it.
bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "bench_sqlite_ceiling: %s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

// Gives a connection for one thread at a time, since NOMUTEX turns off SQLite's own locking of the
// connection; that is why each worker opens its own. The WAL mode is stored in the file, but
// synchronous belongs to the connection and has to be set on every open. Returns null if any of
// this fails.
sqlite3* Open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(db, 5000);
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL")) return nullptr;
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 8, rows = 1000;
    double seconds = 10;
    std::string folder;
    // An option given last without its value matches no branch above the final one and ends in the
    // usage text, as does a second folder.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max(0.1, std::atof(argv[++i]));
        else if (arg == "--rows" && i + 1 < argc)
            rows = std::max(1, std::atoi(argv[++i]));
        else if (arg.rfind("--", 0) != 0 && folder.empty())
            folder = arg;
        else {
            std::fputs("usage: bench_sqlite_ceiling [--threads N] [--seconds S] [--rows N] FOLDER\n",
                       arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : 2;
        }
    }
    if (folder.empty()) {
        std::fputs("usage: bench_sqlite_ceiling [--threads N] [--seconds S] [--rows N] FOLDER\n", stderr);
        return 2;
    }
    const std::string path = (std::filesystem::path(folder) / "ceiling.db").string();
    // A file left by a run that was broken off would make the CREATE TABLE below fail.
    std::filesystem::remove(path);
    sqlite3* setup = Open(path);
    if (!setup || !Exec(setup, "CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER NOT NULL, pad TEXT)"))
        return 1;
    // One transaction around all the inserts, as otherwise every row would be a commit of its own
    // with its own sync to disk.
    Exec(setup, "BEGIN");
    for (int id = 1; id <= rows; ++id) {
        std::string sql =
            "INSERT INTO t VALUES (" + std::to_string(id) + ", 0, '" + std::string(200, 'x') + "')";
        Exec(setup, sql.c_str());
    }
    Exec(setup, "COMMIT");
    sqlite3_close(setup);

    std::mutex turn;  // one transaction at a time, as in the service
    std::atomic<bool> stop{false};
    // Sized before the threads start, so the outer vector does not move while they write into it.
    std::vector<std::vector<double>> times(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop goes on changing it; everything else is taken by reference
        // and outlives the threads, which are joined below.
        workers.emplace_back([&, t] {
            sqlite3* db = Open(path);
            if (!db) return;
            sqlite3_stmt* update = nullptr;
            sqlite3_prepare_v2(db, "UPDATE t SET n = n + 1 WHERE id = ?", -1, &update, nullptr);
            // A fixed seed per thread repeats the same sequence of rows in every run.
            std::mt19937 rng(unsigned(t) + 1);
            // The flag is read before waiting for the turn, so a worker already waiting when time
            // is up may still commit once more.
            while (!stop.load()) {
                std::lock_guard<std::mutex> lock(turn);
                // Starts once the turn is held, so the time covers the transaction and not the
                // wait for other threads.
                auto begin = std::chrono::steady_clock::now();
                // Takes the write lock at once, not at the first UPDATE.
                Exec(db, "BEGIN IMMEDIATE");
                // With 1000 rows the remainder is 0 to 999, and adding 1 gives exactly the ids
                // inserted above.
                sqlite3_bind_int(update, 1, int(rng() % unsigned(rows)) + 1);
                sqlite3_step(update);
                // Lets the prepared statement be bound and run again on the next turn.
                sqlite3_reset(update);
                if (!Exec(db, "COMMIT")) break;
                times[size_t(t)].push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                        .count());
            }
            sqlite3_finalize(update);
            sqlite3_close(db);
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& worker : workers)
        worker.join();
    std::vector<double> all;
    for (auto& own : times)
        all.insert(all.end(), own.begin(), own.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double fraction) {
        // With 200 times, 0.5 picks index 100 and 0.99 index 198; the min keeps a fraction of 1
        // inside the list.
        return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(fraction * double(all.size())))];
    };
    // bench_service_scale searches for "tx/s " and reads the number after it, so that text must
    // stay.
    std::printf("tx/s %.0f\nmedian us %.0f\np99 us %.0f\n", double(all.size()) / seconds, at(0.5), at(0.99));
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    return all.empty() ? 1 : 0;
}
