#include "service/src/FrontDoor.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace service {
namespace {

// ---- a connection, and one request of it as cpp-httplib reads it

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Connection {
    int Fd = -1;
    SSL* Tls = nullptr;
    bool Handshaken = false;
    std::string In;           // bytes read and not yet answered
    int64_t Since = 0;        // ms: when it was accepted or answered, or when the request in In began
    bool Dispatched = false;  // a worker has it; the loop leaves it alone
    size_t RequestBytes = 0;  // the dispatched request's length at the front of In
    bool CloseAfter = false;
    std::string Out;    // an answer the client has not taken whole yet (the loop writes it)
    size_t OutAt = 0;   // how much of Out is written
    int64_t Taken = 0;  // ms: when the client last took some of Out
    bool Keep = false;  // read the next request once Out is written
    std::string PeerIp, LocalIp;
    int PeerPort = 0, LocalPort = 0;
};

void Address(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One complete request for cpp-httplib's request processing; what it writes is collected and
// sent in one go afterwards.
class BufferStream : public httplib::Stream {
public:
    BufferStream(const Connection& c, std::string_view request) : _c(c), _request(request) {}
    bool is_readable() const override { return _at < _request.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        size_t n = std::min(size, _request.size() - _at);
        std::memcpy(ptr, _request.data() + _at, n);
        _at += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        Out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = _c.PeerIp;
        port = _c.PeerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = _c.LocalIp;
        port = _c.LocalPort;
    }
    // No socket for httplib to touch: all reading and writing goes through this buffer.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string Out;

private:
    const Connection& _c;
    std::string_view _request;
    size_t _at = 0;
};

// ---- checks on a request's head

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A header name is a token (RFC 9110): no spaces, no separators, no control characters.
bool IsToken(std::string_view name) {
    static constexpr std::string_view Extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || Extra.find(ch) != std::string_view::npos;
    });
}

// Line ends are CR LF and nothing else: a bare LF or CR would split the head differently here and
// in the parser that reads it later, which lets one request hide another.
bool HasBareLineEnd(std::string_view head) {
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) return true;
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] != '\n') return true;
    }
    return false;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- the loop and its workers

struct FrontDoor::Impl {
    struct Handback {
        Connection* Conn;
        bool Keep;  // read the next request (once the answer is written, when some of it waits)
    };

    Options Opt;
    Serve Answer;
    Canned Refusal;
    std::atomic<uint64_t>& Cut;
    int Listen = -1, Epoll = -1, Wake = -1;
    size_t Limit = 0;
    int64_t ResumeAcceptAt = 0;  // after running out of descriptors, accepting pauses briefly
    bool Accepting = true;
    std::unordered_map<int, std::unique_ptr<Connection>> Open;  // the loop thread's alone

    std::mutex Mutex;
    std::condition_variable WorkArrived;
    std::deque<Connection*> Ready;   // complete requests waiting for a worker
    std::vector<Handback> Returned;  // answered, back to the loop
    bool Stopping = false;
    bool WorkersEnd = false;
    int InHand = 0;   // dispatched and not yet handed back (the loop's count)
    int Writing = 0;  // connections whose answer the loop is still writing

    std::thread Loop;
    std::vector<std::thread> Workers;

    Impl(const Options& options, Serve serve, Canned canned, std::atomic<uint64_t>& cut)
        : Opt(options), Answer(std::move(serve)), Refusal(std::move(canned)), Cut(cut) {}

    // ---- a connection: watched, closed, refused or handed to a worker

    void Watch(Connection& c, uint32_t events, int op) {
        epoll_event event{};
        event.events = events;
        event.data.fd = c.Fd;
        epoll_ctl(Epoll, op, c.Fd, &event);
    }

    void Close(Connection* c) {
        int fd = c->Fd;
        if (!c->Out.empty()) --Writing;
        if (!c->Dispatched) epoll_ctl(Epoll, EPOLL_CTL_DEL, fd, nullptr);
        if (c->Tls) {
            SSL_shutdown(c->Tls);  // one try, never waits
            SSL_free(c->Tls);
        }
        ::close(fd);
        Open.erase(fd);
    }

    // Sends a short answer without waiting for the client, then closes.
    void Refuse(Connection* c, int status) {
        std::string text = Refusal ? Refusal(status) : std::string();
        if (!text.empty() && (!c->Tls || c->Handshaken)) {
            if (c->Tls)
                SSL_write(c->Tls, text.data(), static_cast<int>(text.size()));
            else
                (void)!::send(c->Fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        Close(c);
    }

    void Dispatch(Connection* c, size_t bytes, bool closeAfter) {
        c->Dispatched = true;
        c->RequestBytes = bytes;
        c->CloseAfter = closeAfter;
        epoll_ctl(Epoll, EPOLL_CTL_DEL, c->Fd, nullptr);
        ++InHand;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Ready.push_back(c);
        }
        WorkArrived.notify_one();
    }

    // ---- reading requests

    // Hands the request at the front of the buffer to a worker once it is whole.
    void Examine(Connection* c) {
        if (c->Dispatched || !c->Out.empty()) return;  // one request at a time: the answer first
        size_t headEnd = c->In.find("\r\n\r\n");
        std::string_view seen(c->In.data(), headEnd == std::string::npos ? c->In.size() : headEnd);
        if (HasBareLineEnd(seen)) return Refuse(c, 400);
        if (headEnd == std::string::npos) {
            if (c->In.size() > Opt.MaxHeadBytes) Refuse(c, 431);
            return;
        }
        size_t headBytes = headEnd + 4;
        if (headBytes > Opt.MaxHeadBytes) return Refuse(c, 431);
        std::string_view head(c->In.data(), headEnd);
        bool haveLength = false;
        uint64_t length = 0;
        size_t lineStart = head.find("\r\n");
        while (lineStart != std::string_view::npos) {
            lineStart += 2;
            size_t lineEnd = head.find("\r\n", lineStart);
            std::string_view line = head.substr(
                lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
            lineStart = lineEnd;
            // Folded lines (a line starting with a space), a name with a space before its colon,
            // a line that is no header at all, control characters in a value: all 400, as HTTP/1.1
            // asks of a server, so no two readers of this head can see different headers.
            size_t colon = line.find(':');
            if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Refuse(c, 400);
            std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
            if (std::any_of(value.begin(), value.end(), [](char ch) {
                    return (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') || ch == 0x7f;
                }))
                return Refuse(c, 400);
            // Bodies come with a length: the game never sends chunked requests.
            if (SameName(name, "Transfer-Encoding")) return Refuse(c, 411);
            if (!SameName(name, "Content-Length")) continue;
            uint64_t parsed = 0;
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return Refuse(c, 400);
            for (char ch : value)
                parsed = parsed * 10 + uint64_t(ch - '0');
            if (haveLength && parsed != length) return Refuse(c, 400);
            haveLength = true;
            length = parsed;
        }
        // Over the limit: the head alone is enough for the refusal, and the body is never read.
        if (length > Opt.MaxBodyBytes) return Dispatch(c, headBytes, true);
        if (c->In.size() >= headBytes + length) Dispatch(c, headBytes + size_t(length), false);
    }

    void OnReadable(Connection* c) {
        if (c->Tls && !c->Handshaken) {
            int done = SSL_do_handshake(c->Tls);
            if (done != 1) {
                int why = SSL_get_error(c->Tls, done);
                if (why == SSL_ERROR_WANT_READ) return Watch(*c, EPOLLIN, EPOLL_CTL_MOD);
                if (why == SSL_ERROR_WANT_WRITE) return Watch(*c, EPOLLOUT, EPOLL_CTL_MOD);
                return Close(c);
            }
            c->Handshaken = true;
            Watch(*c, EPOLLIN, EPOLL_CTL_MOD);
        }
        bool wasEmpty = c->In.empty();
        size_t most = Opt.MaxHeadBytes + Opt.MaxBodyBytes + 4096;
        char buffer[16384];
        while (c->In.size() < most) {
            ssize_t n;
            if (c->Tls) {
                n = SSL_read(c->Tls, buffer, sizeof buffer);
                if (n <= 0) {
                    int why = SSL_get_error(c->Tls, static_cast<int>(n));
                    if (why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) break;
                    return Close(c);
                }
            } else {
                n = ::recv(c->Fd, buffer, sizeof buffer, 0);
                if (n == 0) return Close(c);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                    return Close(c);
                }
            }
            c->In.append(buffer, size_t(n));
        }
        if (wasEmpty && !c->In.empty()) c->Since = NowMs();
        if (!c->In.empty()) Examine(c);
    }

    // ---- accepting, the connection limit and the deadlines

    void AcceptAll() {
        for (;;) {
            sockaddr_storage peer{};
            socklen_t peerSize = sizeof peer;
            int fd = ::accept4(Listen, reinterpret_cast<sockaddr*>(&peer), &peerSize,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: stop listening for a moment instead of spinning on it.
                    epoll_ctl(Epoll, EPOLL_CTL_DEL, Listen, nullptr);
                    Accepting = false;
                    ResumeAcceptAt = NowMs() + 100;
                }
                return;
            }
            if (Open.size() >= Limit && !MakeRoom()) {
                ::close(fd);
                continue;
            }
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // answers go out whole at once
            auto c = std::make_unique<Connection>();
            c->Fd = fd;
            c->Since = NowMs();
            Address(peer, c->PeerIp, c->PeerPort);
            sockaddr_storage local{};
            socklen_t localSize = sizeof local;
            if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0)
                Address(local, c->LocalIp, c->LocalPort);
            if (Opt.Tls) {
                c->Tls = SSL_new(Opt.Tls);
                if (!c->Tls) {
                    ::close(fd);
                    continue;
                }
                SSL_set_fd(c->Tls, fd);
                SSL_set_accept_state(c->Tls);
                SSL_set_mode(c->Tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
            }
            Watch(*c, EPOLLIN, EPOLL_CTL_ADD);
            Open.emplace(fd, std::move(c));
        }
    }

    // At the connection limit: the connection that has waited longest without a request being
    // answered makes way. False when every open connection is being answered.
    bool MakeRoom() {
        Connection* stalest = nullptr;
        for (auto& [fd, c] : Open)
            if (!c->Dispatched && (!stalest || c->Since < stalest->Since)) stalest = c.get();
        if (!stalest) return false;
        Close(stalest);
        return true;
    }

    // An answer being written is dropped when the client has taken none of it for the write
    // time, or has not taken it whole within the write time plus a millisecond per
    // SlowestBytesPerMs bytes: a phone on a slow network takes the browser game's megabytes at
    // tens of kilobytes a second, and a client that stops reading still goes after the write time.
    bool Untaken(const Connection& c, int64_t now) const {
        const int64_t whole =
            Opt.WriteMs + int64_t(c.Out.size() / size_t(std::max(1, Opt.SlowestBytesPerMs)));
        return now - c.Taken > Opt.WriteMs || now - c.Since > whole;
    }

    void CheckDeadlines(int64_t now) {
        std::vector<Connection*> late, idle;
        std::vector<Connection*> untaken;
        for (auto& [fd, c] : Open) {
            if (c->Dispatched) continue;
            if (!c->Out.empty()) {
                if (Untaken(*c, now)) untaken.push_back(c.get());
                continue;
            }
            bool reading = !c->In.empty() || (c->Tls && !c->Handshaken);
            if (reading && now - c->Since > Opt.RequestMs) late.push_back(c.get());
            if (!reading && now - c->Since > Opt.IdleMs) idle.push_back(c.get());
        }
        for (Connection* c : late) {
            Cut.fetch_add(1);
            Refuse(c, 408);
        }
        for (Connection* c : idle)
            Close(c);
        for (Connection* c : untaken) {
            Cut.fetch_add(1);
            Close(c);
        }
        if (!Accepting && now >= ResumeAcceptAt && Listen >= 0) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = Listen;
            epoll_ctl(Epoll, EPOLL_CTL_ADD, Listen, &event);
            Accepting = true;
        }
    }

    // ---- answers back from the workers, and writing them out

    void TakeReturned(bool stopping) {
        std::vector<Handback> back;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            back.swap(Returned);
        }
        for (const Handback& h : back) {
            --InHand;
            Connection* c = h.Conn;
            c->Dispatched = false;
            c->Keep = h.Keep && !stopping;
            c->Since = c->Taken = NowMs();
            if (!c->Out.empty()) {
                // The client has not taken the whole answer: the loop writes the rest when it can,
                // within the write deadline, and no worker waits for it.
                ++Writing;
                Watch(*c, EPOLLOUT, EPOLL_CTL_ADD);
                continue;
            }
            Resume(c, EPOLL_CTL_ADD);
        }
    }

    // After an answer is written whole: the next request, or the end of the connection. `op`
    // adds the read watch (a connection back from a worker) or changes the write watch into it.
    void Resume(Connection* c, int op) {
        if (!c->Keep) return Close(c);
        c->Since = NowMs();
        Watch(*c, EPOLLIN, op);
        if (!c->In.empty()) Examine(c);  // the next request came along with the last one
    }

    // Writes what the socket takes now; true once the whole answer is out. False with `failed`
    // set when the connection broke.
    static bool WriteSome(Connection& c, bool& failed, short& waitFor) {
        failed = false;
        waitFor = POLLOUT;
        while (c.OutAt < c.Out.size()) {
            if (c.Tls) {
                int n = SSL_write(c.Tls, c.Out.data() + c.OutAt, static_cast<int>(c.Out.size() - c.OutAt));
                if (n > 0) {
                    c.OutAt += size_t(n);
                    continue;
                }
                int why = SSL_get_error(c.Tls, n);
                if (why == SSL_ERROR_WANT_READ) {
                    waitFor = POLLIN;
                    return false;
                }
                failed = why != SSL_ERROR_WANT_WRITE;
                return false;
            }
            ssize_t n =
                ::send(c.Fd, c.Out.data() + c.OutAt, c.Out.size() - c.OutAt, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.OutAt += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            failed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return false;
        }
        c.Out.clear();
        c.OutAt = 0;
        return true;
    }

    void OnWritable(Connection* c) {
        bool failed = false;
        short waitFor = POLLOUT;
        const size_t before = c->OutAt;
        const bool whole = WriteSome(*c, failed, waitFor);
        if (c->OutAt != before) c->Taken = NowMs();
        if (whole) {
            --Writing;
            return Resume(c, EPOLL_CTL_MOD);
        }
        if (failed) return Close(c);
        Watch(*c, waitFor == POLLIN ? EPOLLIN : EPOLLOUT, EPOLL_CTL_MOD);
    }

    // ---- the threads

    void RunLoop() {
        epoll_event events[64];
        int64_t lastCheck = 0;
        bool closedDoor = false;
        for (;;) {
            int n = epoll_wait(Epoll, events, 64, 50);
            bool stopping;
            {
                std::lock_guard<std::mutex> lock(Mutex);
                stopping = Stopping;
            }
            for (int i = 0; i < n; ++i) {
                int fd = events[i].data.fd;
                if (fd == Wake) {
                    uint64_t count;
                    (void)!::read(Wake, &count, sizeof count);
                } else if (fd == Listen) {
                    if (!stopping) AcceptAll();
                } else if (auto it = Open.find(fd); it != Open.end() && !it->second->Dispatched) {
                    if (!it->second->Out.empty())
                        OnWritable(it->second.get());  // answers in hand are finished while stopping too
                    else if (!stopping)
                        OnReadable(it->second.get());
                }
            }
            TakeReturned(stopping);
            if (stopping && !closedDoor) {
                // No new connections, and none of those still being read gets a worker now.
                epoll_ctl(Epoll, EPOLL_CTL_DEL, Listen, nullptr);
                ::close(Listen);
                Listen = -1;
                closedDoor = true;
                std::vector<Connection*> waiting;
                for (auto& [fd, c] : Open)
                    if (!c->Dispatched && c->Out.empty()) waiting.push_back(c.get());
                for (Connection* c : waiting)
                    Close(c);
            }
            if (stopping && InHand == 0 && Writing == 0) break;
            int64_t now = NowMs();
            if (now - lastCheck >= 50) {
                CheckDeadlines(now);
                lastCheck = now;
            }
        }
        std::vector<Connection*> rest;
        for (auto& [fd, c] : Open)
            rest.push_back(c.get());
        for (Connection* c : rest)
            Close(c);
    }

    void RunWorker() {
        for (;;) {
            Connection* c = nullptr;
            bool stopping;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                WorkArrived.wait(lock, [&] { return WorkersEnd || !Ready.empty(); });
                if (Ready.empty()) return;
                c = Ready.front();
                Ready.pop_front();
                stopping = Stopping;
            }
            BufferStream stream(*c, std::string_view(c->In).substr(0, c->RequestBytes));
            bool close = c->CloseAfter || stopping;
            bool closed = false;
            bool served = Answer(stream, close, closed);
            c->In.erase(0, c->RequestBytes);
            bool keep = served && !closed && !close;
            // What the socket takes now goes at once; the rest the loop writes when the client
            // reads, so a client that does not read holds no worker.
            c->Out = std::move(stream.Out);
            c->OutAt = 0;
            bool failed = false;
            short waitFor = POLLOUT;
            if (!WriteSome(*c, failed, waitFor) && failed) {
                c->Out.clear();
                keep = false;
            }
            {
                std::lock_guard<std::mutex> lock(Mutex);
                Returned.push_back(Handback{c, keep});
            }
            uint64_t one = 1;
            (void)!::write(Wake, &one, sizeof one);
        }
    }
};

// ---- starting and stopping

FrontDoor::FrontDoor(const Options& options, Serve serve, Canned canned)
    : _impl(std::make_unique<Impl>(options, std::move(serve), std::move(canned), _cut)) {}

FrontDoor::~FrontDoor() {
    Stop();
}

int FrontDoor::Start(const std::string& host, int port, std::string& error) {
    Impl& d = *_impl;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return 0;
    }
    for (addrinfo* at = found; at && d.Listen < 0; at = at->ai_next) {
        int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        // Only SO_REUSEADDR (a restart binds its port again at once): SO_REUSEPORT would let a
        // second service bind the same port and split the players.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 && ::listen(fd, 1024) == 0)
            d.Listen = fd;
        else
            ::close(fd);
    }
    freeaddrinfo(found);
    if (d.Listen < 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return 0;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(d.Listen, reinterpret_cast<sockaddr*>(&bound), &size);
    std::string ip;
    int boundPort = 0;
    Address(bound, ip, boundPort);

    // Connections stay well below the descriptors the process may open (the database needs some).
    rlimit files{};
    size_t room =
        getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur > 128 ? size_t(files.rlim_cur) - 96 : 32;
    d.Limit = std::min(size_t(std::max(1, d.Opt.MaxConnections)), room);
    d.Epoll = epoll_create1(EPOLL_CLOEXEC);
    d.Wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int fd : {d.Listen, d.Wake}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(d.Epoll, EPOLL_CTL_ADD, fd, &event);
    }
    for (int i = 0; i < std::max(1, d.Opt.Threads); ++i)
        d.Workers.emplace_back([&d] { d.RunWorker(); });
    d.Loop = std::thread([&d] { d.RunLoop(); });
    return boundPort;
}

void FrontDoor::Stop() {
    Impl& d = *_impl;
    if (!d.Loop.joinable()) {
        if (d.Listen >= 0) ::close(d.Listen);
        d.Listen = -1;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(d.Mutex);
        d.Stopping = true;
    }
    uint64_t one = 1;
    (void)!::write(d.Wake, &one, sizeof one);
    d.Loop.join();
    {
        std::lock_guard<std::mutex> lock(d.Mutex);
        d.WorkersEnd = true;
    }
    d.WorkArrived.notify_all();
    for (auto& worker : d.Workers)
        worker.join();
    d.Workers.clear();
    ::close(d.Epoll);
    ::close(d.Wake);
    d.Epoll = d.Wake = -1;
}

}  // namespace service
