// The service's listening socket and its connections. One thread waits on every connection at
// once and reads each request whole (head and body) before a worker sees it, so idle and
// trickling clients hold no worker: a request that is not complete within its deadline, or a
// connection idle past the keep-alive time, is closed. Workers parse, answer and write with
// cpp-httplib's routing (`Serve`), then hand a kept-alive connection back. HTTPS is terminated
// here with OpenSSL in the same non-blocking way.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using SSL_CTX = struct ssl_ctx_st;

namespace service {

class FrontDoor {
public:
    struct Options {
        int Threads = 8;                  // workers answering complete requests
        int RequestMs = 5000;             // a request must arrive whole within this, from its first byte
        int IdleMs = 1000;                // a kept-alive connection with no request is closed after this
        int WriteMs = 5000;               // an answer the client takes none of for this long is dropped,
        int SlowestBytesPerMs = 16;       //   and so is one not taken whole within WriteMs plus a
                                          //   millisecond per this many bytes (the game's files)
        size_t MaxHeadBytes = 16 * 1024;  // request line and headers
        size_t MaxBodyBytes = 16 * 1024;  // larger bodies are refused (413) without being read
        int MaxConnections = 1000;        // open at once; beyond, the stalest unanswered one goes
        SSL_CTX* Tls = nullptr;           // set: HTTPS (not owned)
    };
    // Answers one complete request read from `stream` (the request's bytes only) by writing to it.
    // `close` asks for "Connection: close"; `closed` reports that the client asked for it.
    using Serve = std::function<bool(httplib::Stream& stream, bool close, bool& closed)>;
    // A whole HTTP answer for a request refused before a worker saw it (431 head too large,
    // 411 no length, 408 too slow); empty sends nothing.
    using Canned = std::function<std::string(int status)>;

    FrontDoor(const Options& options, Serve serve, Canned canned);
    ~FrontDoor();
    FrontDoor(const FrontDoor&) = delete;
    FrontDoor& operator=(const FrontDoor&) = delete;

    // Binds (port 0 = any free port; SO_REUSEADDR only) and starts the threads. The bound port,
    // or 0 with `error` set.
    int Start(const std::string& host, int port, std::string& error);
    // Stops taking connections, closes those without a request being answered, lets the workers
    // finish the requests in hand, then closes the rest and joins every thread.
    void Stop();

    // Connections closed for missing a deadline (a request read too slowly, an answer not taken).
    uint64_t CutForDeadline() const { return _cut.load(); }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::atomic<uint64_t> _cut{0};
};

}  // namespace service
