/*
 * Runs the game service inside one process: Start checks the options, opens the database, settles
 * which economy settings apply, then puts a front door, an optional console and a flusher thread
 * over that shared state. A request goes from a front door worker through cpp-httplib's routes to
 * the current ServiceHandler, and the answer is written back to the same stream. The handler is
 * replaced under a lock when a newer settings version turns up, while requests still using the old
 * one keep it alive. Stop ends the listeners first, then the flusher, and writes the remaining
 * hourly figures last.
 */
#include "service/src/GameService.h"

#include "service/src/ConsoleServer.h"
#include "service/src/FrontDoor.h"
#include "service/src/Oversight.h"
#include "service/src/PlayerStore.h"
#include "service/src/SavedEconomy.h"
#include "service/src/ServiceHandler.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>

namespace service {
namespace {

constexpr const char* JsonType = "application/json;charset=utf-8";

// Stands in for Options::Clock when the caller gives none.
int64_t SystemSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// One entry per occurrence, so a repeated header shows up as several values and an absent one as
// an empty vector. The views point into `req` and must not outlive it.
std::vector<std::string_view> HeaderValues(const httplib::Request& req, const char* name) {
    std::vector<std::string_view> values;
    auto range = req.headers.equal_range(name);  // the header map compares names case-insensitively
    for (auto it = range.first; it != range.second; ++it)
        values.emplace_back(it->second);
    return values;
}

// cpp-httplib's parsing and routing of one request that the front door has read whole.
class Router : public httplib::Server {
public:
    // process_request is not public in httplib::Server, hence the subclass. The server here never
    // listens; it only routes over the stream it is handed. The null argument is httplib's
    // optional hook for adjusting a request before it is routed.
    bool Serve(httplib::Stream& stream, bool close, bool& closed) {
        return process_request(stream, close, closed, nullptr);
    }
};

struct TlsContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// The server side of HTTPS from a PEM certificate (chain) and its private key; null when they
// cannot be used together.
SSL_CTX* MakeTlsContext(const std::string& cert, const std::string& key) {
    // The caller owns the context returned; GameService keeps it in a unique_ptr with
    // TlsContextFree.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) return nullptr;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

// Canned writes its status line by hand, without httplib, so the phrase has to come from here. A
// status not listed still gives a complete line, such as "HTTP/1.1 500 Error".
const char* Reason(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

}  // namespace

// Everything that lives from Start to Stop. Members are destroyed in reverse order of declaration,
// so the console and the door go before the routes, TLS context, Oversight and store they refer
// to; keep that order when adding one. Callbacks hold a raw pointer to this object, so it stays at
// one heap address and only the unique_ptr to it moves.
struct GameService::Running {
    Options Settings;
    std::unique_ptr<PlayerStore> Store;
    std::unique_ptr<Oversight> Watch;
    std::unique_ptr<SSL_CTX, TlsContextFree> Tls;
    Router Routes;
    std::unique_ptr<FrontDoor> Door;
    std::unique_ptr<ConsoleServer> Console;
    StaticSite Site;  // the browser game's files (--web), when asked for
    // Held while a line goes to stderr, since several workers log at once.
    std::mutex LogMutex;
    int Port = 0;

    // The handler of the economy in effect: a new one whenever the console saved a new version
    // (in this process or another); requests in hand finish with the one they started with.
    std::mutex LiveMutex;
    // -1 is below any version a lookup starts from, so even version 0 (nothing saved) counts as
    // new the first time and builds the first handler.
    int64_t LiveVersion = -1;
    std::shared_ptr<ServiceHandler> LiveHandler;
    // The settings LiveHandler was built from. Both are set together under LiveMutex, so when
    // there is a handler this is not null either.
    std::shared_ptr<const EconomySettings> LiveEconomy;

    // The figures by hour reach the database every few seconds.
    std::mutex FlushMutex;
    std::condition_variable FlushWake;
    bool FlushStop = false;
    std::thread Flusher;

    // Looks up the saved version and moves to it when it changed: at the start, for the console,
    // and when a request's own transaction found another version saved (see ServiceHandler).
    // False only when no handler could be made at all (the start then fails with `error`).
    bool Refresh(std::string& error) {
        int64_t version = 0;
        try {
            version = SavedEconomy::Version(*Store);
        } catch (const std::exception& e) {
            error = e.what();
            return LiveHandler != nullptr;  // the request meets the database's trouble itself
        }
        {
            // The lock covers only the comparison; it is released before the settings are loaded,
            // so requests can still fetch the handler while the database is read.
            std::lock_guard<std::mutex> lock(LiveMutex);
            if (version == LiveVersion) return true;
        }
        // Loading starts from the settings given at Start. Version 0 means the console has saved
        // none, so these are used as they are and no transaction is run.
        EconomySettings economy = Settings.Economy;
        bool loaded = version == 0, unreadable = false;
        try {
            // Load returning false marks the version as unreadable. An exception skips both
            // assignments, leaving `loaded` and `unreadable` false, which is how database trouble
            // is told apart from bad settings below.
            if (!loaded)
                unreadable = !(loaded = Store->Transaction([&](StoreSession& s) {
                    return SavedEconomy::Load(s, version, economy, error);
                }));
        } catch (const std::exception& e) {
            error = e.what();  // the database's trouble: the next request tries again
        }
        std::lock_guard<std::mutex> lock(LiveMutex);
        if (!loaded) {
            std::fprintf(stderr,
                         "shelfmatch-service: the saved economy settings (version %lld) do not read: %s\n",
                         static_cast<long long>(version), error.c_str());
            // Without a handler there is nothing to fall back on and the start fails. After
            // database trouble the old handler and its old number stay, so a later Refresh sees a
            // difference and loads again.
            if (!LiveHandler || !unreadable) return LiveHandler != nullptr;
            // A saved version that will never read: the settings in effect stay, under its number,
            // so requests do not keep meeting it.
            economy = *LiveEconomy;
        }
        // Another thread may have moved on while this one was loading. If this call read version 4
        // and version 5 was installed meanwhile, 4 is not greater than 5 and is dropped, so the
        // version in effect never goes backwards.
        if (version > LiveVersion) {
            LiveVersion = version;
            LiveEconomy = std::make_shared<const EconomySettings>(economy);
            LiveHandler = std::make_shared<ServiceHandler>(*Store, economy, Settings.MaxBodyBytes,
                                                           Settings.Clock, Watch.get(), version);
        }
        return true;
    }
    std::shared_ptr<ServiceHandler> Handler() {
        std::lock_guard<std::mutex> lock(LiveMutex);
        return LiveHandler;
    }
    // Answers a request with the handler of the economy in effect; a request whose transaction
    // found a newer version saved is answered again with that one (nothing of it was kept).
    ServiceAnswer Answer(const ServiceRequest& request) {
        // Up to three tries, with a Refresh between them; the third answer is returned even if the
        // settings moved yet again, so frequent saves cannot hold a worker here forever.
        for (int attempt = 1;; ++attempt) {
            // The temporary shared_ptr from Handler lasts until Handle returns, so a Refresh on
            // another thread cannot destroy the handler in the middle of a request.
            ServiceAnswer answer = Handler()->Handle(request);
            if (!answer.EconomyMoved || attempt == 3) return answer;
            std::string ignored;
            Refresh(ignored);
        }
    }
    ConsoleServer::LiveEconomy Economy() {
        std::string ignored;
        // Refresh takes LiveMutex itself and the mutex is not recursive, so it has to finish
        // before the lock below. If it fails, the console gets the version already in effect.
        Refresh(ignored);
        std::lock_guard<std::mutex> lock(LiveMutex);
        return {LiveVersion, LiveEconomy};
    }

    void StartFlusher() {
        Flusher = std::thread([this] {
            std::unique_lock<std::mutex> lock(FlushMutex);
            while (!FlushStop) {
                // Wakes after ten seconds, or at once when StopFlusher sets the flag. The
                // predicate also catches a flag set just before the wait began.
                FlushWake.wait_for(lock, std::chrono::seconds(10), [this] { return FlushStop; });
                // The database write runs unlocked, so StopFlusher can set the flag without
                // waiting for it. The loop then tests the flag again under the lock.
                lock.unlock();
                Watch->Tally().Flush(*Store);
                lock.lock();
            }
        });
    }
    void StopFlusher() {
        {
            std::lock_guard<std::mutex> lock(FlushMutex);
            FlushStop = true;
        }
        FlushWake.notify_all();
        // Joining also waits for a flush in progress. The joinable test makes the call harmless if
        // the thread was never started.
        if (Flusher.joinable()) Flusher.join();
    }

    // `code` is a string_view and need not end in a null character, so it is printed with an
    // explicit length. The time is taken before waiting for LogMutex, so that wait is not counted.
    void Log(const httplib::Request& req, int status, std::string_view code,
             std::chrono::steady_clock::time_point start) {
        if (!Settings.Verbose) return;
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> lock(LogMutex);
        // Path, outcome and time only: bodies carry payee details and headers carry sign codes.
        std::fprintf(stderr, "shelfmatch-service: %s %s %d %.*s %.2f ms\n", req.method.c_str(),
                     req.path.c_str(), status, static_cast<int>(code.size()), code.data(), ms);
    }

    // A refusal the front door sends itself, before any worker read the request.
    std::string Canned(int status) const {
        const char* code = status == 431 ? ServiceHandler::TooLarge : ServiceHandler::BadParam;
        std::string message = status == 408   ? "the request did not arrive in time"
                              : status == 411 ? "a request body needs a Content-Length"
                              : status == 431 ? "the request head is too large"
                                              : "the request could not be read";
        std::string body = ServiceHandler::RefusalBody(code, message, Settings.Clock());
        return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + JsonType +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    void AddRoutes() {
        // Routes of one verb are tried in the order they are added, so "/healthz" must come before
        // the GET pattern ".*", which matches everything. All routes are added before the door
        // starts, because its workers use them from then on.
        httplib::Server& server = Routes;
        Running* r = this;
        server.set_payload_max_length(Settings.MaxBodyBytes);
        // Every POST path goes to the handler, which also decides about unknown paths.
        server.Post(".*", [r](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            ServiceRequest request{req.path, HeaderValues(req, "sign-code"),  HeaderValues(req, "sign-count"),
                                   req.body, HeaderValues(req, "request-id"), req.remote_addr};
            ServiceAnswer answer = r->Answer(request);
            res.status = answer.Status;
            // Only Body is moved out; Status and BizCode are still needed for the log line.
            res.set_content(std::move(answer.Body), JsonType);
            r->Log(req, answer.Status, answer.BizCode, start);
        });
        // For load balancers and supervisors: 200 while the database answers, 503 when not.
        server.Get("/healthz", [r](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            std::string error;
            bool up = r->Store->Ping(error);
            res.status = up ? 200 : 503;
            res.set_content(up ? R"({"status":"ok"})" : R"({"status":"unavailable"})", JsonType);
            if (!up && r->Settings.Verbose) {
                std::lock_guard<std::mutex> lock(r->LogMutex);
                std::fprintf(stderr, "shelfmatch-service: health check failed: %s\n", error.c_str());
            }
            r->Log(req, res.status, up ? "ok" : "unavailable", start);
        });
        // Shared by PUT, PATCH, DELETE and any GET that no file answers. A known endpoint gives
        // 405 with the Allow header that HTTP requires there; any other path gives 404.
        auto wrongVerb = [r](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            int64_t now = r->Settings.Clock();
            if (ServiceHandler::IsEndpoint(req.path)) {
                res.status = 405;
                res.set_header("Allow", "POST");
                res.set_content(
                    ServiceHandler::RefusalBody(ServiceHandler::BadMethod, "endpoints take POST", now),
                    JsonType);
                r->Log(req, 405, ServiceHandler::BadMethod, start);
            } else {
                res.status = 404;
                res.set_content(
                    ServiceHandler::RefusalBody(ServiceHandler::NoSuchPath, "no endpoint at this path", now),
                    JsonType);
                r->Log(req, 404, ServiceHandler::NoSuchPath, start);
            }
        };
        // The browser game's files on the same origin; anything else by GET is refused as above.
        server.Get(".*", [r, wrongVerb](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            // The endpoint test comes first, so a file named like an endpoint never hides the 405
            // for it.
            if (!ServiceHandler::IsEndpoint(req.path) && r->Site.Answer(req, res)) {
                r->Log(req, res.status, "file", start);
                return;
            }
            wrongVerb(req, res);
        });
        server.Put(".*", wrongVerb);
        server.Patch(".*", wrongVerb);
        server.Delete(".*", wrongVerb);
        // Answers httplib makes itself (a body over the limit, a malformed request) get an envelope too.
        httplib::Server::HandlerWithResponse onError = [r](const httplib::Request& req,
                                                           httplib::Response& res) {
            // httplib calls this for any status of 400 or above, including those set by the routes
            // above. A body already present is left alone, which keeps the handler's own envelope
            // and avoids a second log line.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* code = res.status == 413   ? ServiceHandler::TooLarge
                               : res.status == 404 ? ServiceHandler::NoSuchPath
                               : res.status >= 500 ? ServiceHandler::StorageFailed
                                                   : ServiceHandler::BadParam;
            std::string message = res.status == 413   ? "the request body is too large"
                                  : res.status == 404 ? "no endpoint at this path"
                                                      : "the request could not be read (HTTP " +
                                                            std::to_string(res.status) + ")";
            res.set_content(ServiceHandler::RefusalBody(code, message, r->Settings.Clock()), JsonType);
            // httplib gives no starting time for these, so the line shows a duration of about
            // zero.
            r->Log(req, res.status, code, std::chrono::steady_clock::now());
            return httplib::Server::HandlerResponse::Handled;
        };
        server.set_error_handler(onError);
        server.set_exception_handler(
            [r](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                // The client gets a fixed text and not the exception's message. Because the body
                // is filled here, the error handler above leaves it as it is.
                res.status = 500;
                res.set_content(ServiceHandler::RefusalBody(ServiceHandler::StorageFailed, "internal error",
                                                            r->Settings.Clock()),
                                JsonType);
            });
    }
};

GameService::GameService() = default;

GameService::~GameService() {
    Stop();
}

bool GameService::Start(const Options& options) {
    // Held for the whole start, so a concurrent Start, Stop or getter waits until the outcome is
    // known. `fail` relies on it when writing _lastError.
    std::lock_guard<std::mutex> lock(_mutex);
    auto fail = [&](std::string error) {
        _lastError = std::move(error);
        return false;
    };
    if (_running) return fail("the service is already running");
    std::string error;
    if (!options.Economy.Validate(error)) return fail("economy settings: " + error);
    // True when exactly one of the two paths is given; neither means plain HTTP.
    if (options.CertPath.empty() != options.KeyPath.empty())
        return fail("HTTPS needs both a certificate and a key");
    if (options.Threads < 1 || options.MaxBodyBytes < 1 || options.RequestSeconds < 1 ||
        options.MaxConnections < 1 || options.DbConnections < 0)
        return fail("threads, body limit, request time and connections must be positive");

    // Stays local until everything works: each failing return below destroys what was built so far
    // and leaves _running null.
    auto running = std::make_unique<Running>();
    running->Settings = options;
    if (!running->Settings.Clock) running->Settings.Clock = SystemSeconds;
    running->Store = PlayerStore::For(options.DbPath, options.DbConnections, options.Threads);
    if (!running->Store->Open(options.DbPath, running->Settings.Clock(), error)) return fail(error);
    // A database file "game.db" gets the journal "game.db.payouts.jsonl". A "file:" name is a
    // SQLite URI that may carry parameters, so a suffix would not give a usable file name, and the
    // journal path stays empty. A path given in the options is used with any database.
    std::string journal = options.PayoutJournal;
    if (journal.empty() && !PlayerStore::IsPostgres(options.DbPath) && options.DbPath != ":memory:" &&
        options.DbPath.rfind("file:", 0) != 0)
        journal = options.DbPath + ".payouts.jsonl";
    running->Watch = std::make_unique<Oversight>(*running->Store, std::make_unique<JournalPayouts>(journal));
    // Needs the store and Watch in place, since the first handler is built here from both.
    if (!running->Refresh(error))
        return fail("the economy settings in " + PlayerStore::Redacted(options.DbPath) +
                    " cannot be used: " + error);
    if (!options.CertPath.empty()) {
        running->Tls.reset(MakeTlsContext(options.CertPath, options.KeyPath));
        if (!running->Tls) return fail("cannot use the certificate " + options.CertPath + " with its key");
    }
    if (!options.WebDir.empty() && !running->Site.Open(options.WebDir, error)) return fail(error);
    running->AddRoutes();

    FrontDoor::Options door;
    door.Threads = options.Threads;
    door.RequestMs = options.RequestSeconds * 1000;
    // A keep-alive of 0 or less is raised to one second, so it becomes 1000 ms.
    door.IdleMs = std::max(1, options.KeepAliveSeconds) * 1000;
    door.MaxBodyBytes = options.MaxBodyBytes;
    door.MaxConnections = options.MaxConnections;
    door.Tls = running->Tls.get();
    Running* r = running.get();
    running->Door = std::make_unique<FrontDoor>(
        door,
        [r](httplib::Stream& stream, bool close, bool& closed) {
            return r->Routes.Serve(stream, close, closed);
        },
        [r](int status) { return r->Canned(status); });
    int port = running->Door->Start(options.Host, options.Port, error);
    if (port <= 0) return fail(error);
    running->Port = port;
    if (options.ConsolePort >= 0) {
        // The last value is the worker count held between 2 and 4: 1 gives 2, 3 stays 3, and 8
        // gives 4.
        ConsoleServer::Context console{*running->Store,
                                       *running->Watch,
                                       [r] { return r->Economy(); },
                                       running->Settings.Clock,
                                       running->Tls.get(),
                                       options.Verbose,
                                       std::max(2, std::min(options.Threads, 4))};
        running->Console = std::make_unique<ConsoleServer>(console);
        if (running->Console->Start(options.ConsoleHost, options.ConsolePort, error) <= 0) {
            // The door is already answering requests at this point, so it is stopped before
            // Running is destroyed.
            running->Door->Stop();
            return fail("console: " + error);
        }
    }
    // Started after the last step that can fail: destroying a std::thread that is still joinable
    // ends the process, and the failing returns above do not call StopFlusher.
    running->StartFlusher();
    _running = std::move(running);
    _lastError.clear();
    return true;
}

int GameService::Port() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running ? _running->Port : 0;
}

int GameService::ConsolePort() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running && _running->Console ? _running->Console->Port() : 0;
}

int64_t GameService::EconomyVersion() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_running) return 0;
    // Taken in the order _mutex, then LiveMutex. Running's own methods never take _mutex, so the
    // two cannot deadlock. This reports the version last installed and does not ask the database.
    std::lock_guard<std::mutex> live(_running->LiveMutex);
    return _running->LiveVersion;
}

bool GameService::IsRunning() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running != nullptr;
}

uint64_t GameService::SlowConnectionsCut() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running ? _running->Door->CutForDeadline() : 0;
}

void GameService::Stop() {
    std::unique_ptr<Running> running;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Moving the pointer out leaves _running null, so the getters report a stopped service at
        // once and do not wait on _mutex while requests are finished. A second call finds nothing
        // and returns.
        running = std::move(_running);
    }
    if (!running) return;
    if (running->Console) running->Console->Stop();
    // Returns once the workers have finished their requests, so they add no more figures after
    // this.
    running->Door->Stop();
    running->StopFlusher();
    // Picks up figures added since the flusher last took them, and tries again any it failed to
    // write.
    running->Watch->Tally().Flush(*running->Store);
}

std::string GameService::LastError() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastError;
}

}  // namespace service
