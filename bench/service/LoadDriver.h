// Many kept-alive connections to the service programs, driven from a few threads (epoll), each
// connection with one request in flight: a closed loop as wide as the connection count, or, with
// a rate, an open loop whose requests leave on a fixed schedule (a late answer delays the next
// request of its connection, and its wait counts in the latency: no coordinated omission). Every
// request is one the game sends, with its own sign-code and request-id; answers are checked for
// their outcome code.
#pragma once

#include "tests/service/MixedTraffic.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

struct LoadResult {
    int64_t Requests = 0;  // answered within the measured time
    int64_t Errors = 0;    // answered, but not as such a request should be
    int64_t Dropped = 0;   // connections lost (reconnected) while a request was in flight
    std::vector<uint32_t> LatenciesUs;
    std::vector<std::string> ErrorSamples;
    double Seconds = 0;

    double Rps() const { return Seconds > 0 ? double(Requests) / Seconds : 0; }
    double PercentileMs(double fraction) const {
        if (LatenciesUs.empty()) return 0;
        std::vector<uint32_t> sorted = LatenciesUs;
        size_t at = std::min(sorted.size() - 1, static_cast<size_t>(fraction * double(sorted.size())));
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(at), sorted.end());
        return sorted[at] / 1000.0;
    }
};

class LoadDriver {
public:
    // What the requests are: only level reports (the game's most frequent request that changes
    // an account), or the game's mix of every endpoint.
    enum class Mix { Reports, Game };

    // `signCounts[i]`: the install player `uuids[i]` registered from. Each connection comes from a
    // loopback address of its own (127.0.0.2 and on), as players do from their own networks.
    LoadDriver(std::vector<int> ports, std::vector<std::string> uuids, std::vector<std::string> signCounts,
               Mix mix)
        : _ports(std::move(ports)), _uuids(std::move(uuids)), _signCounts(std::move(signCounts)), _mix(mix) {}

    // `connections` spread over the ports, served by `threads` threads; `warmSeconds` of load
    // that is not counted, then `seconds` that are. `rate` requests per second in all, 0 = as
    // fast as the answers come.
    LoadResult Run(int connections, int threads, double warmSeconds, double seconds, double rate = 0) {
        using Clock = std::chrono::steady_clock;
        threads = std::max(1, std::min(threads, connections));
        const auto start = Clock::now();
        const auto measureFrom = start + Span(warmSeconds);
        const auto end = measureFrom + Span(seconds);
        LoadResult total;
        std::mutex merge;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            int first = connections * t / threads, last = connections * (t + 1) / threads;
            workers.emplace_back([&, t, first, last] {
                LoadResult own;
                Loop(t, first, last, rate > 0 ? rate / connections : 0, start, measureFrom, end, own);
                std::lock_guard<std::mutex> lock(merge);
                total.Requests += own.Requests;
                total.Errors += own.Errors;
                total.Dropped += own.Dropped;
                total.LatenciesUs.insert(total.LatenciesUs.end(), own.LatenciesUs.begin(),
                                         own.LatenciesUs.end());
                for (auto& sample : own.ErrorSamples)
                    if (total.ErrorSamples.size() < 5) total.ErrorSamples.push_back(sample);
            });
        }
        for (auto& worker : workers)
            worker.join();
        total.Seconds = seconds;
        return total;
    }

private:
    using Clock = std::chrono::steady_clock;
    static Clock::duration Span(double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    struct Conn {
        int Fd = -1;
        int Port = 0;
        std::string Out;  // the request being sent
        size_t Sent = 0;
        std::string In;         // what came back so far
        bool Busy = false;      // a request is in flight
        Clock::time_point Due;  // when the request was (to be) sent
        std::string Expect;     // a refusal that is a right answer too ("" = success only)
        uint64_t Number = 0;
    };

    int Connect(int port, int index) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + uint32_t(index % 250));
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);  // (any port)
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
            errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // One request of the chosen mix, whole, with its own sign-code and request-id.
    void Compose(Conn& c, std::mt19937_64& rng, int thread) {
        const size_t player = rng() % _uuids.size();
        const std::string& uuid = _uuids[player];
        std::string endpoint = "/inter/shelves/level/report", body;
        c.Expect.clear();
        if (_mix == Mix::Reports) {
            body = "{\"ver-code\":\"100\",\"squ-uuid\":\"" + uuid +
                   "\",\"req-val\":" + std::to_string(rng() % 12) + "}";
        } else {
            auto request = servicetest::MixedTraffic::PickGameRequest(rng);
            endpoint = request.Endpoint;
            c.Expect = request.Refusal;
            request.Members["ver-code"] = "100";
            request.Members["squ-uuid"] = uuid;
            body = request.Members.dump();
        }
        char id[64];
        std::snprintf(id, sizeof id, "%d-%llu-%016llx", thread, static_cast<unsigned long long>(++c.Number),
                      static_cast<unsigned long long>(rng()));
        c.Out = "POST /goods" + endpoint +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + "sign-code: c" + id +
                "\r\nsign-count: " + _signCounts[player] + "\r\nrequest-id: r" + id +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        c.Sent = 0;
    }

    // The length of a whole answer at the front of `in`, or 0 while it is not complete.
    static size_t AnswerLength(const std::string& in, bool& close) {
        size_t head = in.find("\r\n\r\n");
        if (head == std::string::npos) return 0;
        size_t length = 0;
        const char* key = "Content-Length:";
        for (size_t at = in.find("\r\n"); at < head; at = in.find("\r\n", at + 2)) {
            if (strncasecmp(in.c_str() + at + 2, key, std::strlen(key)) == 0)
                length = std::strtoul(in.c_str() + at + 2 + std::strlen(key), nullptr, 10);
            if (strncasecmp(in.c_str() + at + 2, "Connection: close", 17) == 0) close = true;
        }
        return in.size() >= head + 4 + length ? head + 4 + length : 0;
    }

    void Loop(int thread, int first, int last, double ratePerConnection, Clock::time_point start,
              Clock::time_point measureFrom, Clock::time_point end, LoadResult& out) {
        std::mt19937_64 rng(0x5eed0000u + unsigned(thread));
        int poll = ::epoll_create1(EPOLL_CLOEXEC);
        std::vector<Conn> conns(size_t(last - first));
        const auto gap = ratePerConnection > 0 ? Span(1.0 / ratePerConnection) : Clock::duration(0);
        auto open = [&](Conn& c, size_t index) {
            c.Fd = Connect(c.Port, first + int(index));
            c.In.clear();
            epoll_event event{};
            event.events = EPOLLIN | EPOLLOUT | EPOLLET;
            event.data.u64 = index;
            if (c.Fd >= 0) ::epoll_ctl(poll, EPOLL_CTL_ADD, c.Fd, &event);
        };
        auto drop = [&](Conn& c, size_t index) {
            if (c.Fd >= 0) ::close(c.Fd);
            if (c.Busy && Clock::now() >= measureFrom) ++out.Dropped;
            c.Busy = false;
            open(c, index);
        };
        auto send = [&](Conn& c, size_t index) {
            while (c.Sent < c.Out.size()) {
                ssize_t n = ::send(c.Fd, c.Out.data() + c.Sent, c.Out.size() - c.Sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.Sent += size_t(n);
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
                drop(c, index);
                return;
            }
        };
        auto begin = [&](Conn& c, size_t index, Clock::time_point due) {
            Compose(c, rng, thread);
            c.Busy = true;
            c.Due = due;
            send(c, index);
        };
        for (size_t i = 0; i < conns.size(); ++i) {
            conns[i].Port = _ports[(size_t(first) + i) % _ports.size()];
            open(conns[i], i);
            // Open loop: the connections' schedules are spread over one gap.
            conns[i].Due = start + (gap * int64_t(i)) / int64_t(std::max<size_t>(1, conns.size()));
        }
        std::vector<epoll_event> events(256);
        for (;;) {
            auto now = Clock::now();
            if (now >= end) break;
            // Requests due now on idle connections.
            int wait = 5;
            for (size_t i = 0; i < conns.size(); ++i) {
                Conn& c = conns[i];
                if (c.Busy || c.Fd < 0) continue;
                if (gap == Clock::duration(0) || c.Due <= now) {
                    begin(c, i, gap == Clock::duration(0) ? now : c.Due);
                } else {
                    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.Due - now).count();
                    wait = std::min<int>(wait, int(std::max<int64_t>(0, ms)));
                }
            }
            int n = ::epoll_wait(poll, events.data(), int(events.size()), wait);
            for (int e = 0; e < n; ++e) {
                size_t i = events[size_t(e)].data.u64;
                Conn& c = conns[i];
                if (events[size_t(e)].events & (EPOLLERR | EPOLLHUP)) {
                    drop(c, i);
                    continue;
                }
                if (events[size_t(e)].events & EPOLLOUT) send(c, i);
                if (!(events[size_t(e)].events & EPOLLIN)) continue;
                char buffer[16384];
                bool lost = false;
                for (;;) {
                    ssize_t got = ::recv(c.Fd, buffer, sizeof buffer, 0);
                    if (got > 0) {
                        c.In.append(buffer, size_t(got));
                        continue;
                    }
                    lost = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
                bool close = false;
                size_t length = c.Busy ? AnswerLength(c.In, close) : 0;
                if (length > 0) {
                    auto done = Clock::now();
                    if (c.Due >= measureFrom && done < end) {
                        ++out.Requests;
                        out.LatenciesUs.push_back(uint32_t(
                            std::chrono::duration_cast<std::chrono::microseconds>(done - c.Due).count()));
                        bool ok = c.In.compare(0, 12, "HTTP/1.1 200") == 0 &&
                                  (c.In.find("\"bizCode\":\"SUC-CODE\"") != std::string::npos ||
                                   (!c.Expect.empty() &&
                                    c.In.find("\"bizCode\":\"" + c.Expect + "\"") != std::string::npos));
                        if (!ok) {
                            ++out.Errors;
                            if (out.ErrorSamples.size() < 5)
                                out.ErrorSamples.push_back(c.In.substr(0, length));
                        }
                    }
                    c.In.erase(0, length);
                    c.Busy = false;
                    if (gap != Clock::duration(0)) c.Due += gap;
                    if (close) lost = true;
                }
                if (lost) drop(c, i);
            }
        }
        for (Conn& c : conns)
            if (c.Fd >= 0) ::close(c.Fd);
        ::close(poll);
    }

    std::vector<int> _ports;
    std::vector<std::string> _uuids, _signCounts;
    Mix _mix;
};

}  // namespace benchsupport
