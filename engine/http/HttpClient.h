// HTTP(S) client: exchanges run in the background (many at once) and every completion is posted
// to the main thread's queue, so game code sees it between frames. One backend per platform,
// chosen by the build: libcurl on a worker thread (CurlHttpClient.cpp) on the desktop, the
// browser's fetch on the page's one thread (FetchHttpClient.cpp) in the browser game.
#pragma once

#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    HttpClient();
    // Stops and joins the worker. Exchanges still in flight are abandoned: their completions
    // never run (the process or the test is ending).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts one exchange and returns at once. `done` runs exactly once, on the main thread
    // (MainThreadQueue::Drain), with the outcome: success, transport failure or error status.
    void Send(HttpRequest request, Completion done);

    // PEM file of the authorities trusted for HTTPS peers; empty = the system store.
    // Certificates are always verified; this only widens whom we trust (a private service).
    // (The browser verifies with its own store and ignores it.)
    void SetCaFile(std::string path);
    std::string CaFile() const;

private:
    struct Backend;
    std::shared_ptr<Backend> _backend;
};

}  // namespace engine
