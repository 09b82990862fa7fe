#include "service/src/GameService.h"

#include "service/src/PlayerStore.h"
#include "service/src/ServiceHandler.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace service {
namespace {

constexpr const char* JsonType = "application/json;charset=utf-8";

int64_t SystemSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

std::vector<std::string_view> HeaderValues(const httplib::Request& req, const char* name) {
    std::vector<std::string_view> values;
    auto range = req.headers.equal_range(name);  // the header map compares names case-insensitively
    for (auto it = range.first; it != range.second; ++it)
        values.emplace_back(it->second);
    return values;
}

}  // namespace

struct GameService::Running {
    Options Settings;
    PlayerStore Store;
    std::unique_ptr<ServiceHandler> Handler;
    std::unique_ptr<httplib::Server> Server;
    std::thread Listener;
    std::atomic<bool> ListenReturned{false};
    std::mutex LogMutex;
    int Port = 0;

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

    // Waits until the listener loop runs (or gave up); stopping earlier would leave it running.
    bool WaitForListener() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Server->is_running() && !ListenReturned) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Server->is_running();
    }

    // Stops the listener exactly once, after its loop has begun (a stop before that would be
    // lost and leave the loop running), then joins it and, with it, the worker threads.
    void Shutdown() {
        if (!Listener.joinable()) return;
        while (!Server->is_running() && !ListenReturned)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!ListenReturned) Server->stop();
        Listener.join();
    }
};

GameService::GameService() = default;

GameService::~GameService() {
    Stop();
}

bool GameService::Start(const Options& options) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto fail = [&](std::string error) {
        _lastError = std::move(error);
        return false;
    };
    if (_running) return fail("the service is already running");
    std::string error;
    if (!options.Economy.Validate(error)) return fail("economy settings: " + error);
    if (options.CertPath.empty() != options.KeyPath.empty())
        return fail("HTTPS needs both a certificate and a key");
    if (options.Threads < 1 || options.MaxBodyBytes < 1)
        return fail("threads and body limit must be positive");

    auto running = std::make_unique<Running>();
    running->Settings = options;
    if (!running->Settings.Clock) running->Settings.Clock = SystemSeconds;
    if (!running->Store.Open(options.DbPath, running->Settings.Clock(), error)) return fail(error);
    running->Handler = std::make_unique<ServiceHandler>(running->Store, options.Economy, options.MaxBodyBytes,
                                                        running->Settings.Clock);

    if (!options.CertPath.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(options.CertPath.c_str(), options.KeyPath.c_str());
        if (!tls->is_valid()) return fail("cannot use the certificate " + options.CertPath + " with its key");
        running->Server = std::move(tls);
    } else {
        running->Server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *running->Server;
    Running* r = running.get();
    int threads = options.Threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_payload_max_length(options.MaxBodyBytes);
    server.set_keep_alive_timeout(options.KeepAliveSeconds);
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);  // answers go out whole at once, not after a delayed ACK
    // Only SO_REUSEADDR (a restart may bind the port again at once): httplib's default also sets
    // SO_REUSEPORT, which would let a second service bind the same port and split the players.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_read_timeout(5);
    server.set_write_timeout(5);

    server.Post(".*", [r](const httplib::Request& req, httplib::Response& res) {
        auto start = std::chrono::steady_clock::now();
        ServiceRequest request{req.path, HeaderValues(req, "sign-code"), HeaderValues(req, "sign-count"),
                               req.body};
        ServiceAnswer answer = r->Handler->Handle(request);
        res.status = answer.Status;
        res.set_content(std::move(answer.Body), JsonType);
        r->Log(req, answer.Status, answer.BizCode, start);
    });
    auto wrongVerb = [r](const httplib::Request& req, httplib::Response& res) {
        auto start = std::chrono::steady_clock::now();
        int64_t now = r->Settings.Clock();
        if (ServiceHandler::IsEndpoint(req.path)) {
            res.status = 405;
            res.set_header("Allow", "POST");
            res.set_content(
                ServiceHandler::RefusalBody(ServiceHandler::BadMethod, "endpoints take POST", now), JsonType);
            r->Log(req, 405, ServiceHandler::BadMethod, start);
        } else {
            res.status = 404;
            res.set_content(
                ServiceHandler::RefusalBody(ServiceHandler::NoSuchPath, "no endpoint at this path", now),
                JsonType);
            r->Log(req, 404, ServiceHandler::NoSuchPath, start);
        }
    };
    server.Get(".*", wrongVerb);
    server.Put(".*", wrongVerb);
    server.Patch(".*", wrongVerb);
    server.Delete(".*", wrongVerb);
    // Answers httplib makes itself (a body over the limit, a malformed request) get an envelope too.
    httplib::Server::HandlerWithResponse onError = [r](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const char* code = res.status == 413   ? ServiceHandler::TooLarge
                           : res.status == 404 ? ServiceHandler::NoSuchPath
                           : res.status >= 500 ? ServiceHandler::StorageFailed
                                               : ServiceHandler::BadParam;
        std::string message = res.status == 413 ? "the request body is too large"
                              : res.status == 404
                                  ? "no endpoint at this path"
                                  : "the request could not be read (HTTP " + std::to_string(res.status) + ")";
        res.set_content(ServiceHandler::RefusalBody(code, message, r->Settings.Clock()), JsonType);
        r->Log(req, res.status, code, std::chrono::steady_clock::now());
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(onError);
    server.set_exception_handler([r](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(
            ServiceHandler::RefusalBody(ServiceHandler::StorageFailed, "internal error", r->Settings.Clock()),
            JsonType);
    });

    int port = options.Port == 0 ? server.bind_to_any_port(options.Host)
                                 : (server.bind_to_port(options.Host, options.Port) ? options.Port : -1);
    if (port <= 0) return fail("cannot listen on " + options.Host + ":" + std::to_string(options.Port));
    running->Port = port;
    running->Listener = std::thread([r] {
        r->Server->listen_after_bind();
        r->ListenReturned = true;
    });
    if (!running->WaitForListener()) {
        running->Shutdown();
        return fail("the listener on port " + std::to_string(port) + " did not start");
    }
    _running = std::move(running);
    _lastError.clear();
    return true;
}

int GameService::Port() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running ? _running->Port : 0;
}

bool GameService::IsRunning() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running != nullptr;
}

void GameService::Stop() {
    std::unique_ptr<Running> running;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        running = std::move(_running);
    }
    if (running) running->Shutdown();
}

std::string GameService::LastError() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastError;
}

}  // namespace service
