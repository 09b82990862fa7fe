// shelfmatch-service: the game service as a program.
//   shelfmatch-service --port N --db FILE|postgresql://... [--cert CERT --key KEY] [--economy FILE]
//                      [--host ADDR] [--threads N] [--request-seconds N] [--max-connections N] [--verbose]
//                      [--web DIR]
//   shelfmatch-service --print-economy      (writes the default economy settings as JSON)
// Runs until SIGINT or SIGTERM, then finishes the requests in hand and exits with status 0.
#include "service/src/GameService.h"
#include "service/src/PlayerStore.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>
#include <string>

namespace {

void Usage(std::FILE* out) {
    std::fputs("usage: shelfmatch-service --port N --db FILE|URI [--cert CERT --key KEY] [--economy FILE]\n"
               "                          [--host ADDR] [--threads N] [--request-seconds N]\n"
               "                          [--max-connections N] [--verbose] [--web DIR]\n"
               "       shelfmatch-service --print-economy\n"
               "  --port N         port to listen on (0 = any free port, printed at start)\n"
               "  --db FILE        SQLite database of the players (created when missing)\n"
               "  --db URI         PostgreSQL database: a libpq URI, postgresql://user@host:port/name\n"
               "  --cert, --key    PEM certificate and private key: serve HTTPS instead of HTTP\n"
               "  --economy FILE   JSON file overriding economy settings (see --print-economy)\n"
               "  --host ADDR      address to listen on (default 127.0.0.1)\n"
               "  --threads N      worker threads, and database connections (default 8)\n"
               "  --request-seconds N  a request must arrive whole within N s (default 5)\n"
               "  --max-connections N  connections open at once (default 1000)\n"
               "  --verbose        one line per request on stderr\n"
               "  --web DIR        also serve the browser game built into DIR (build/web/site)\n",
               out);
}

bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    service::GameService::Options options;
    options.DbPath.clear();
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "shelfmatch-service: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            if (!ParseInt(value(), 0, 65535, options.Port)) {
                std::fprintf(stderr, "shelfmatch-service: --port takes a number from 0 to 65535\n");
                return 2;
            }
            havePort = true;
        } else if (arg == "--db") {
            options.DbPath = value();
        } else if (arg == "--cert") {
            options.CertPath = value();
        } else if (arg == "--key") {
            options.KeyPath = value();
        } else if (arg == "--host") {
            options.Host = value();
        } else if (arg == "--threads") {
            if (!ParseInt(value(), 1, 256, options.Threads)) {
                std::fprintf(stderr, "shelfmatch-service: --threads takes a number from 1 to 256\n");
                return 2;
            }
        } else if (arg == "--request-seconds") {
            if (!ParseInt(value(), 1, 600, options.RequestSeconds)) {
                std::fprintf(stderr, "shelfmatch-service: --request-seconds takes a number from 1 to 600\n");
                return 2;
            }
        } else if (arg == "--max-connections") {
            if (!ParseInt(value(), 1, 1000000, options.MaxConnections)) {
                std::fprintf(stderr,
                             "shelfmatch-service: --max-connections takes a number from 1 to 1000000\n");
                return 2;
            }
        } else if (arg == "--economy") {
            const char* path = value();
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            std::string error;
            if (!file || !service::EconomySettings::FromJsonText(text.str(), options.Economy, error)) {
                std::fprintf(stderr, "shelfmatch-service: economy file %s: %s\n", path,
                             file ? error.c_str() : "cannot be read");
                return 2;
            }
        } else if (arg == "--web") {
            options.WebDir = value();
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg == "--print-economy") {
            std::cout << options.Economy.ToJsonText() << "\n";
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "shelfmatch-service: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (!havePort || options.DbPath.empty()) {
        Usage(stderr);
        return 2;
    }

    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    service::GameService gameService;
    if (!gameService.Start(options)) {
        std::fprintf(stderr, "shelfmatch-service: %s\n", gameService.LastError().c_str());
        return 1;
    }
    std::printf("shelfmatch-service: listening on %s://%s:%d (database %s)\n",
                options.CertPath.empty() ? "http" : "https", options.Host.c_str(), gameService.Port(),
                service::PlayerStore::Redacted(options.DbPath).c_str());
    if (!options.WebDir.empty())
        std::printf("shelfmatch-service: the browser game at %s://%s:%d/ (from %s)\n",
                    options.CertPath.empty() ? "http" : "https", options.Host.c_str(), gameService.Port(),
                    options.WebDir.c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    gameService.Stop();
    return 0;
}
