// Sends one JSON text to one URL and hands the answer back on the main thread, retrying failed
// attempts. The only code that talks HTTP; the endpoint layer builds what it sends.
#pragma once

#include "game/core/Singleton.h"
#include "game/net/NetHost.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HttpManager : public Singleton<HttpManager> {
public:
    // Retries after a failed first attempt, and the default of every requestCount.
    static constexpr int MaxRequestCount = 3;
    static constexpr double ServerTimeoutSeconds = 10.0;  // whole exchange with the game service
    static constexpr double UrlTimeoutSeconds = 5.0;      // whole exchange of a plain request

    // The answer body as text and as bytes; both null after the last failed attempt.
    using Callback = std::function<void(const std::string* text, const std::vector<std::uint8_t>* bytes)>;

    HttpManager();
    ~HttpManager();

    void Init() {}

    // What names one request to the game service over all its attempts: a request that changes
    // the account carries its request id (header "request-id") on every attempt, so the service
    // answers a repeat with its first answer; one kept in flight across a restart also brings
    // the sign-code its first attempt had. Empty: no "request-id" header; ask the host.
    struct Identity {
        std::string RequestId;
        std::string FirstSignCode;
    };
    // A random request id in the form of a version-4 UUID.
    static std::string NewRequestId();

    // A request to the game service with the identification headers. Returns at once; the
    // callback runs exactly once, later, on the main thread.
    void RequestServerData(std::string url, std::string json, Callback callback = {},
                           std::string method = "POST", int requestCount = MaxRequestCount,
                           Identity identity = {});
    // A plain request: only Content-Type, a 5 s limit, no look at the answer.
    void RequestUrl(std::string url, std::string json, Callback callback = {}, std::string method = "POST",
                    int requestCount = MaxRequestCount);

    // The host the requests identify themselves with (marker and version codes, platform, ...).
    // Without one the plain answers of NetHost apply.
    void SetHost(std::shared_ptr<NetHost> host);
    NetHost& Host();

    // Requests started whose callback has not run yet (retries count as one request).
    int InFlight() const;

    // Recorded sessions (the desktop's --record and --replay). A watcher sees every request and
    // returns the callback to use in its place; a stand-in takes every request instead of the
    // network and must call `done` exactly once, later, on the main thread. A request stays in
    // flight until the callback the game gave runs.
    struct Outgoing {
        std::string Url, Json, Method;
        bool ToService = true;  // RequestServerData, else RequestUrl
        std::string RequestId;  // empty when the request carries none
    };
    using Watcher = std::function<Callback(const Outgoing& request, Callback done)>;
    using StandIn = std::function<void(const Outgoing& request, Callback done)>;
    void SetWatcher(Watcher watcher) { _watcher = std::move(watcher); }
    void SetStandIn(StandIn standIn) { _standIn = std::move(standIn); }

    // PEM file of the authority behind a private game service; empty = the system store.
    void SetCaFile(std::string path);
    // A request or answer body for a log line: the payee's values masked, identities shortened.
    static std::string MaskedForLog(const std::string& json);
    // Whole-exchange limits in seconds (tests shorten them).
    void SetTimeouts(double serverSeconds, double urlSeconds);
    // Longest answer body taken; a longer one fails the attempt like a lost connection, and is
    // never held or parsed. A setting (0 = the default); the game's answers are a few kilobytes.
    void SetMaxAnswerBytes(std::size_t bytes);
    static constexpr std::size_t DefaultMaxAnswerBytes = 1024 * 1024;  // bytes = 1 MiB

private:
    struct Core;
    struct Pending;
    static void Attempt(const std::shared_ptr<Core>& core, const std::shared_ptr<Pending>& pending);
    // Counts the request in flight, shows it to the watcher and hands it to the stand-in or the network.
    void Start(const std::shared_ptr<Pending>& pending);

    std::shared_ptr<Core> _core;
    Watcher _watcher;
    StandIn _standIn;
};
