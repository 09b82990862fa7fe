// shelfmatch-service: the game service as a program.
//   shelfmatch-service --port N --db FILE|postgresql://... [--cert CERT --key KEY] [--economy FILE]
//                      [--host ADDR] [--threads N] [--db-connections N] [--request-seconds N]
//                      [--max-connections N] [--verbose]
//                      [--console [ADDR:]PORT] [--payout-journal FILE] [--web DIR]
//   shelfmatch-service --print-economy      (writes the default economy settings as JSON)
//   shelfmatch-service --db FILE|URI operator add NAME --role admin|reviewer|viewer
//                                            (the password is read from standard input)
// Runs until SIGINT or SIGTERM, then finishes the requests in hand and exits with status 0.
#include "service/src/GameService.h"
#include "service/src/Operators.h"
#include "service/src/PlayerStore.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The caller picks the stream to match the outcome: asked-for help goes to stdout with status 0, a
// faulty command line to stderr with status 2.
void Usage(std::FILE* out) {
    std::fputs(
        "usage: shelfmatch-service --port N --db FILE|URI [--cert CERT --key KEY] [--economy FILE]\n"
        "                          [--host ADDR] [--threads N] [--db-connections N] [--request-seconds N]\n"
        "                          [--max-connections N] [--verbose]\n"
        "                          [--console [ADDR:]PORT] [--payout-journal FILE] [--web DIR]\n"
        "       shelfmatch-service --print-economy\n"
        "       shelfmatch-service --db FILE|URI operator add NAME --role admin|reviewer|viewer\n"
        "  --port N         port to listen on (0 = any free port, printed at start)\n"
        "  --db FILE        SQLite database of the players (created when missing)\n"
        "  --db URI         PostgreSQL database: a libpq URI, postgresql://user@host:port/name\n"
        "  --cert, --key    PEM certificate and private key: serve HTTPS instead of HTTP\n"
        "  --economy FILE   JSON file overriding economy settings (see --print-economy)\n"
        "  --host ADDR      address to listen on (default 127.0.0.1)\n"
        "  --threads N      worker threads answering requests (default 64)\n"
        "  --db-connections N  PostgreSQL connections of the process at most (default: as many\n"
        "                   as threads, at most a quarter of what the server takes); workers\n"
        "                   wait for one to come free\n"
        "  --request-seconds N  a request must arrive whole within N s (default 5)\n"
        "  --max-connections N  connections open at once (default 1000)\n"
        "  --verbose        one line per request on stderr\n"
        "  --console [ADDR:]PORT  the operator console on its own listener (default address 127.0.0.1)\n"
        "  --payout-journal FILE  every payout as one JSON line (default: beside a SQLite file)\n"
        "  --web DIR        also serve the browser game built into DIR (build/web/site)\n"
        "  operator add     makes a console operator; the password is read from standard input\n",
        out);
}

// Writes `out` only when the whole text is a decimal number from `low` to `high`, both included;
// on false the caller's default is still in place.
bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // strtol turns an empty text into 0 with `end` on the terminator, so emptiness needs its own
    // test. "80x" stops at the x and is refused. A number too big for long comes back as the limit
    // of long, which the range test then refuses.
    if (!text[0] || *end || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// "8081" or "127.0.0.1:8081" or "[::1]:8081".
bool ParseListener(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, because an IPv6 address has colons of its own:
    // "[::1]:8081" splits into "[::1]" and "8081".
    size_t colon = text.rfind(':');
    std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
    // A bare port leaves `host` as the caller set it, so the default console address stays in
    // force.
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        // The brackets only keep the address apart from the port; "[::1]" becomes "::1".
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        // ":8081" names no address and is refused instead of falling back to the default.
        if (host.empty()) return false;
    }
    // By now `host` may already be overwritten, so a caller that gets false must not go on using
    // it; main exits in that case.
    return ParseInt(portText.c_str(), 0, 65535, port);
}

// The password of a new operator: one line of standard input, not echoed on a terminal.
std::string ReadPassword() {
    // With a pipe or a file as input there is no prompt and no terminal setting is touched, so
    // scripts can feed the password.
    bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only the echo bit is cleared, so line editing such as backspace still works while
        // typing.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to stderr, which keeps stdout for the result line.
        std::fputs("password: ", stderr);
    }
    std::string line;
    // At end of input the line stays empty and is returned like that.
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed either, so the cursor is moved to the next line here.
        std::fputs("\n", stderr);
    }
    // getline removes the "\n" only; input with Windows line ends would otherwise leave a carriage
    // return as part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// shelfmatch-service --db FILE|URI operator add NAME --role ROLE
int AddOperator(const std::string& database, int argc, char** argv, int at) {
    std::string name, role;
    // Name and role may come in either order. A second name, another option, or a --role at the
    // very end without a value falls through to the last branch and is refused.
    for (int i = at; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--role" && i + 1 < argc)
            role = argv[++i];
        else if (name.empty() && arg.rfind("--", 0) != 0)
            name = arg;
        else {
            std::fprintf(stderr, "shelfmatch-service: operator add: unexpected %s\n", arg.c_str());
            return 2;
        }
    }
    // Everything is checked before the password is asked for, so nobody types one for a command
    // that cannot run. A missing role reaches this as an empty text.
    auto parsed = service::Operators::RoleFromName(role);
    if (name.empty() || !parsed || database.empty()) {
        std::fprintf(
            stderr,
            "usage: shelfmatch-service --db FILE|URI operator add NAME --role admin|reviewer|viewer\n");
        return 2;
    }
    std::string password = ReadPassword();
    auto store = service::PlayerStore::For(database, 1);
    std::string error;
    auto now = static_cast<int64_t>(std::time(nullptr));
    // Add runs only if Open succeeded, and both report through the same `error`. The one `now`
    // serves both calls.
    if (!store->Open(database, now, error) ||
        !service::Operators::Add(*store, name, *parsed, password, now, error)) {
        std::fprintf(stderr, "shelfmatch-service: %s\n", error.c_str());
        return 1;
    }
    std::printf("shelfmatch-service: operator %s (%s) added\n", name.c_str(), role.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    service::GameService::Options options;
    // Emptied so that the check after the loop can tell whether --db was given, whatever the
    // options start with.
    options.DbPath.clear();
    // A process of its own answers many players: workers mostly wait on the database, and the
    // more requests are in hand at once, the more share a commit (on either store).
    options.Threads = 64;
    // Port 0 is a valid request for any free port, so the number itself cannot show whether --port
    // was given.
    bool havePort = false;
    bool economyFile = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the value of the current option and moves `i` past it, so
        // call it exactly once per option. The next word is taken whatever it looks like: "--cert
        // --key" makes "--key" the certificate path.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "shelfmatch-service: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Ends the option parsing at once, so --db must stand before the word operator; after it,
        // AddOperator refuses --db as unexpected.
        if (arg == "operator") {
            if (i + 1 >= argc || std::string(argv[i + 1]) != "add") {
                std::fprintf(stderr, "shelfmatch-service: operator takes: add NAME --role ROLE\n");
                return 2;
            }
            return AddOperator(options.DbPath, argc, argv, i + 2);
        } else if (arg == "--console") {
            options.ConsolePort = 0;
            if (!ParseListener(value(), options.ConsoleHost, options.ConsolePort)) {
                std::fprintf(stderr, "shelfmatch-service: --console takes [ADDR:]PORT\n");
                return 2;
            }
        } else if (arg == "--payout-journal") {
            options.PayoutJournal = value();
        } else if (arg == "--port") {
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
        } else if (arg == "--db-connections") {
            if (!ParseInt(value(), 1, 1000, options.DbConnections)) {
                std::fprintf(stderr, "shelfmatch-service: --db-connections takes a number from 1 to 1000\n");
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
            // Remembered for the message after the start, which tells the user when saved settings
            // win over this file.
            economyFile = true;
            const char* path = value();
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            std::string error;
            // The stream is tested first, so an unreadable file is never parsed and gets its own
            // message; `error` has a text only from the parser.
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
            // Prints the settings as they stand at this point of the command line, so an --economy
            // placed earlier is already applied.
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
    // This must come before the service starts, since new threads inherit the mask of the thread
    // that creates them. A worker without it could receive SIGTERM and end the whole process by
    // the default action, with no orderly stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which would kill the process;
    // ignored, the write just fails with an error.
    std::signal(SIGPIPE, SIG_IGN);

    service::GameService gameService;
    if (!gameService.Start(options)) {
        std::fprintf(stderr, "shelfmatch-service: %s\n", gameService.LastError().c_str());
        return 1;
    }
    // The port comes from the service and not from the options, because --port 0 leaves the choice
    // to the system. A libpq URI can carry a password, hence the pass through Redacted.
    std::printf("shelfmatch-service: listening on %s://%s:%d (database %s)\n",
                options.CertPath.empty() ? "http" : "https", options.Host.c_str(), gameService.Port(),
                service::PlayerStore::Redacted(options.DbPath).c_str());
    if (!options.WebDir.empty())
        std::printf("shelfmatch-service: the browser game at %s://%s:%d/ (from %s)\n",
                    options.CertPath.empty() ? "http" : "https", options.Host.c_str(), gameService.Port(),
                    options.WebDir.c_str());
    if (gameService.ConsolePort() > 0)
        std::printf("shelfmatch-service: operator console on %s://%s:%d\n",
                    options.CertPath.empty() ? "http" : "https", options.ConsoleHost.c_str(),
                    gameService.ConsolePort());
    if (economyFile && gameService.EconomyVersion() > 0)
        std::printf("shelfmatch-service: the economy settings saved in the console (version %lld) apply; "
                    "--economy is not used\n",
                    static_cast<long long>(gameService.EconomyVersion()));
    // Stdout is buffered in blocks when it is a pipe or a file; without the flush, a script
    // waiting for the chosen port would see nothing, as the process now sleeps until a signal.
    std::fflush(stdout);
    int received = 0;
    // Takes the pending signal in plain thread context, so Stop may do work that would not be
    // allowed inside a signal handler.
    sigwait(&stopSignals, &received);
    gameService.Stop();
    return 0;
}
