// The browser's backend of HttpClient: each exchange is one fetch() on the page's thread. The
// page keeps running while it waits; the answer is read chunk by chunk so that a body over the
// size cap is cut off, and the whole exchange is bounded by an abort timer. The finished
// exchange calls back into the game, which posts the completion to the main-thread queue like
// the desktop's worker does, so it reaches game code between frames.
#include "engine/http/HttpClient.h"

#include "engine/time/MainThreadQueue.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Starts one fetch. The page calls sm_fetch_done(id, status, bodyPtr, bodyLen, errorPtr) once,
// with a body in memory the game frees, or an error text (status 0 when no answer arrived).
// clang-format off
EM_JS(void, sm_fetch_start, (int id, const char* method, const char* url, const char* headersJson,
                             const std::uint8_t* body, int bodyLength, int timeoutMs, double maxBytes), {
    const exchanges = Module.smFetches || (Module.smFetches = new Map());
    const controller = new AbortController();
    let why = "";
    const timer = timeoutMs > 0 ? setTimeout(() => {
        why = "Operation timed out after " + timeoutMs + " milliseconds";
        controller.abort();
    }, timeoutMs) : 0;
    exchanges.set(id, controller);
    const verb = UTF8ToString(method);
    const init = {method: verb, headers: JSON.parse(UTF8ToString(headersJson)), signal: controller.signal,
                  cache: "no-store", credentials: "same-origin"};
    if (verb !== "GET" && verb !== "HEAD") init.body = HEAPU8.slice(body, body + bodyLength);
    const finish = (status, bytes, error) => {
        clearTimeout(timer);
        if (!exchanges.delete(id)) return;  // abandoned: the client has gone
        let data = 0, length = 0, text = 0;
        if (bytes) {
            length = bytes.length;
            data = _malloc(Math.max(1, length));
            HEAPU8.set(bytes, data);
        }
        if (error) text = allocateUTF8(error);
        _sm_fetch_done(id, status, data, length, text);
        if (text) _free(text);
    };
    const tooLong = "the answer is longer than " + maxBytes + " bytes";
    fetch(UTF8ToString(url), init).then(async (response) => {
        const announced = Number(response.headers.get("Content-Length") || "0");
        if (announced > maxBytes) {
            why = tooLong;
            controller.abort();
            finish(response.status, null, why);
            return;
        }
        const parts = [];
        let total = 0;
        if (response.body && verb !== "HEAD") {
            const reader = response.body.getReader();
            for (;;) {
                const {done, value} = await reader.read();
                if (done) break;
                total += value.length;
                if (total > maxBytes) {
                    why = tooLong;
                    controller.abort();
                    finish(response.status, null, why);
                    return;
                }
                parts.push(value);
            }
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        finish(response.status, bytes, "");
    }).catch((e) => finish(0, null, why || (e && e.message) || String(e)));
});

EM_JS(void, sm_fetch_abandon, (int id), {
    const exchanges = Module.smFetches;
    const controller = exchanges && exchanges.get(id);
    if (!controller) return;
    exchanges.delete(id);
    controller.abort();
});
// clang-format on

struct Exchange {
    engine::HttpClient::Completion Done;
    const void* Owner = nullptr;
};

// The HTTP layer's state in the page: the exchanges in flight by id, for every client (the page
// has one thread, so no lock), and the next id.
struct FetchState {
    std::map<int, Exchange> InFlight;
    int NextId = 1;
};
FetchState& State() {
    static FetchState state;
    return state;
}
std::map<int, Exchange>& InFlight() {
    return State().InFlight;
}

void Deliver(engine::HttpClient::Completion done, engine::HttpResponse response) {
    engine::MainThreadQueue::Instance().Post(
        [done = std::move(done), response = std::move(response)] { done(response); });
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sm_fetch_done(int id, int status, std::uint8_t* body, int length,
                                                   const char* error) {
    auto& exchanges = InFlight();
    auto it = exchanges.find(id);
    if (it == exchanges.end()) {
        std::free(body);
        return;
    }
    engine::HttpClient::Completion done = std::move(it->second.Done);
    exchanges.erase(it);
    engine::HttpResponse r;
    r.Status = status;
    if (error && *error) {
        r.Error = error;
    } else {
        r.Bytes.assign(body, body + length);
        r.Text.assign(reinterpret_cast<const char*>(body), static_cast<std::size_t>(length));
        if (status >= 400 || status == 0)
            r.Error = "HTTP " + std::to_string(status);
        else
            r.Ok = true;
    }
    std::free(body);
    if (done) Deliver(std::move(done), std::move(r));
}

namespace engine {

struct HttpClient::Backend {
    std::string CaFile;
};

HttpClient::HttpClient() : _backend(std::make_shared<Backend>()) {}

HttpClient::~HttpClient() {
    auto& exchanges = InFlight();
    for (auto it = exchanges.begin(); it != exchanges.end();) {
        if (it->second.Owner == this) {
            sm_fetch_abandon(it->first);
            it = exchanges.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClient::SetCaFile(std::string path) {
    _backend->CaFile = std::move(path);
}

std::string HttpClient::CaFile() const {
    return _backend->CaFile;
}

void HttpClient::Send(HttpRequest request, Completion done) {
    HttpResponse failure;
    failure.Error = request.HeaderProblem();
    if (failure.Error.empty() && (request.Method == "GET" || request.Method == "HEAD") &&
        !request.Body.empty())
        failure.Error = "a browser sends no body with " + request.Method;
    if (!failure.Error.empty()) {
        if (done) Deliver(std::move(done), std::move(failure));
        return;
    }
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.Headers)
        headers.push_back({name, value});
    const int id = State().NextId++;
    InFlight()[id] = Exchange{std::move(done), this};
    const int timeoutMs =
        request.TimeoutSeconds > 0 ? static_cast<int>(std::ceil(request.TimeoutSeconds * 1000.0)) : 0;
    sm_fetch_start(id, request.Method.c_str(), request.Url.c_str(),
                   headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
                   reinterpret_cast<const std::uint8_t*>(request.Body.data()),
                   static_cast<int>(request.Body.size()), timeoutMs,
                   static_cast<double>(request.MaxResponseBytes));
}

}  // namespace engine
