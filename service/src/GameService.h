// The game service as a component: starts the protocol's HTTP(S) server on a thread pool over
// one database (a SQLite file, or a PostgreSQL database several processes share), so the
// desktop game (and any test) can run a real peer in-process.
// Thread-safe; Stop (or the destructor) finishes the requests in hand and joins its threads.
#pragma once

#include "service/src/EconomySettings.h"
#include "service/src/StaticSite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace service {

class GameService {
public:
    struct Options {
        int Port = 0;                     // 0 = any free port
        std::string Host = "127.0.0.1";   // address to listen on; loopback unless told otherwise
        std::string DbPath = ":memory:";  // SQLite file (":memory:" keeps nothing), or a libpq
                                          // connection URI "postgresql://..." for PostgreSQL
        EconomySettings Economy;          // the tunable economy
        std::string CertPath;             // both set: serve HTTPS with this certificate (PEM)
        std::string KeyPath;              //   and its private key (PEM)
        size_t MaxBodyBytes = 16 * 1024;  // larger request bodies are refused with 413
        int Threads = 8;                  // worker threads answering requests
        // PostgreSQL: connections the process opens at most; workers wait for one to come free.
        // 0 = as many as there are workers, at most a quarter of what the server takes.
        int DbConnections = 0;
        int KeepAliveSeconds = 1;        // idle connection kept open this long
        int RequestSeconds = 5;          // a request must arrive whole within this of its first byte
        int MaxConnections = 1000;       // open at once (each costs memory, never a worker)
        bool Verbose = false;            // one line per request on stderr
        std::string WebDir;              // set: also serve the browser game's files from here
        std::function<int64_t()> Clock;  // seconds since 1970; empty = the system clock
        // Every payout paid, as one JSON line. Empty: "FILE.payouts.jsonl" beside a SQLite file,
        // none for ":memory:" or PostgreSQL (the journal table holds them either way).
        std::string PayoutJournal;
        // The operator console, on a listener of its own (HTTPS with the certificate above).
        int ConsolePort = -1;                   // -1 = no console; 0 = any free port
        std::string ConsoleHost = "127.0.0.1";  // loopback unless told otherwise
    };

    GameService();
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Opens the database and starts listening; returns once requests are being answered.
    // False (see LastError) when the service is already running, the settings are out of range,
    // the database or certificate cannot be used, or the port cannot be bound.
    bool Start(const Options& options);
    int Port() const;         // the bound port while running; 0 otherwise
    int ConsolePort() const;  // the console's bound port while running; 0 when there is none
    // The economy settings' version in effect: 0 = the ones given at start, else the version the
    // console saved last.
    int64_t EconomyVersion() const;
    bool IsRunning() const;
    // Connections closed so far for reading or taking an answer too slowly.
    uint64_t SlowConnectionsCut() const;
    void Stop();  // no-op when not running
    std::string LastError() const;

private:
    struct Running;
    mutable std::mutex _mutex;
    std::unique_ptr<Running> _running;
    std::string _lastError;
};

}  // namespace service
