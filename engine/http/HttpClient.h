// HTTP(S) client on libcurl: exchanges run on one worker thread (many at once), and every
// completion is posted to the main thread's queue, so game code sees it between frames.
#pragma once

#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    void SetCaFile(std::string path);
    std::string CaFile() const;

private:
    struct Transfer;
    struct Shared;

    void Run();

    std::shared_ptr<Shared> _shared;
    std::thread _worker;
};

}  // namespace engine
