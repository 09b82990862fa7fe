// A small HTTP(S) peer on loopback for the protocol tests: it records every request and
// answers from a script of replies (answer, fail with a status, stall, garbage).
#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeer {

struct Reply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    double StallSeconds = 0;  // wait this long before answering
    // A body of this many bytes made as it is sent (never held whole), instead of Body; with its
    // length announced, or in chunks of unannounced total length.
    std::size_t StreamBytes = 0;
    bool Chunked = false;
};

inline bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Recorded {
    std::string Method;
    std::string Path;
    std::multimap<std::string, std::string> Headers;  // names as the client sent them
    std::string Body;
    bool HasHeader(const std::string& name) const { return Header(name) != nullptr; }
    const std::string* Header(const std::string& name) const {
        for (const auto& [k, v] : Headers)
            if (SameName(k, name)) return &v;
        return nullptr;
    }
};

class RecordingPeer {
public:
    // Plain HTTP on 127.0.0.1, or HTTPS with the given certificate and key files.
    RecordingPeer() : _server(std::make_unique<httplib::Server>()) { Start(); }
    RecordingPeer(const std::string& certFile, const std::string& keyFile)
        : _server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), _tls(true) {
        Start();
    }
    ~RecordingPeer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        // stop() before listen has begun would leave the socket bound: wait for it.
        while (!_server->is_running() && !_listenEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _server->stop();
        if (_thread.joinable()) _thread.join();
    }
    RecordingPeer(const RecordingPeer&) = delete;
    RecordingPeer& operator=(const RecordingPeer&) = delete;

    int Port() const { return _port; }
    std::string Origin() const {
        return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port);
    }

    // Replies used in order; once used up, every request gets the default reply.
    void Script(std::vector<Reply> replies) {
        std::lock_guard lock(_mutex);
        _script.assign(replies.begin(), replies.end());
    }
    void SetDefault(Reply reply) {
        std::lock_guard lock(_mutex);
        _default = std::move(reply);
    }
    // Answers a path with its own default (checked before the script's shared default).
    void SetPathDefault(const std::string& path, Reply reply) {
        std::lock_guard lock(_mutex);
        _pathDefault[path] = std::move(reply);
    }
    std::vector<Recorded> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }
    bool TlsValid() const { return _server->is_valid(); }
    // Bytes of streamed bodies handed to the connection so far (what a client made us send).
    std::size_t StreamedBytes() const { return _streamed; }

private:
    void Start() {
        // One request per connection: a kept-alive connection would hold one of the server's
        // few worker threads for seconds while many exchanges run side by side.
        _server->set_keep_alive_max_count(1);
        _server->Post(".*",
                      [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        _server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        _server->Put(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        _port = _server->bind_to_any_port("127.0.0.1");
        WidenBacklog(_port);
        _thread = std::thread([this] {
            _server->listen_after_bind();
            _listenEnded = true;
        });
    }

    // The server listens with a backlog of 5, so a burst of connections loses SYNs and waits a
    // second for the resend. Listening again on the same socket widens the queue.
    static void WidenBacklog(int port) {
        for (int fd = 0; fd < 1024; ++fd) {
            int listening = 0;
            socklen_t size = sizeof listening;
            if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
            sockaddr_in addr{};
            socklen_t len = sizeof addr;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
                addr.sin_family != AF_INET || ntohs(addr.sin_port) != port)
                continue;
            ::listen(fd, 256);
            return;
        }
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::unique_lock lock(_mutex);
            Recorded r{req.method, req.path, {}, req.body};
            for (const auto& [k, v] : req.headers)
                r.Headers.emplace(k, v);
            _requests.push_back(std::move(r));
            if (!_script.empty()) {
                reply = _script.front();
                _script.pop_front();
            } else if (auto it = _pathDefault.find(req.path); it != _pathDefault.end()) {
                reply = it->second;
            } else {
                reply = _default;
            }
            if (reply.StallSeconds > 0)
                _wake.wait_for(lock, std::chrono::duration<double>(reply.StallSeconds),
                               [this] { return _stopping; });
        }
        res.status = reply.Status;
        if (reply.StreamBytes == 0) {
            res.set_content(reply.Body, reply.ContentType.c_str());
            return;
        }
        // The bytes are made 64 KiB at a time; a client that hangs up ends the stream.
        auto provide = [this, total = reply.StreamBytes](std::size_t offset, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, ' ');
            if (offset >= total) {
                sink.done();
                return true;
            }
            std::size_t n = std::min(block.size(), total - offset);
            if (!sink.write(block.data(), n)) return false;
            _streamed += n;
            return true;
        };
        if (reply.Chunked) {
            res.set_chunked_content_provider(
                reply.ContentType.c_str(),
                [provide](std::size_t offset, httplib::DataSink& sink) { return provide(offset, sink); });
        } else {
            res.set_content_provider(reply.StreamBytes, reply.ContentType.c_str(),
                                     [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return provide(offset, sink);
                                     });
        }
    }

    std::unique_ptr<httplib::Server> _server;
    bool _tls = false;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _listenEnded{false};
    std::atomic<std::size_t> _streamed{0};
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::deque<Reply> _script;
    Reply _default;
    std::map<std::string, Reply> _pathDefault;
    std::vector<Recorded> _requests;
};

// A loopback port with nobody listening: connections to it are refused.
// (A bound httplib server would already listen, so a plain socket picks the port.)
inline int RefusingPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace testpeer
