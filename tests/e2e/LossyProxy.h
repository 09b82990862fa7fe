// A go-between on loopback between the game and its service that can lose answers: it hands a
// request on to the service, and then, as a test tells it for the n-th request to a path, passes
// the answer back, drops it and closes the connection (the game's HTTP library then sends the
// request again on its own), or keeps it and the connection open until the game gives up on it
// (the game's next attempt). It notes what each request carried: its path, sign-code and
// request-id. Connections from the game are kept alive, as the service keeps them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class LossyProxy {
public:
    enum class Answer { Pass, DropAndClose, Hold };
    struct Seen {
        std::string Path, SignCode, RequestId, Body;
        Answer What = Answer::Pass;
    };

    explicit LossyProxy(int servicePort) : _servicePort(servicePort) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = Loopback(0);
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listen, 64) != 0)
            return;
        socklen_t size = sizeof address;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        _accepter = std::thread([this] { Accept(); });
    }
    ~LossyProxy() {
        _stopping = true;
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        if (_accepter.joinable()) _accepter.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(_mutex);
            threads.swap(_connections);
        }
        for (auto& t : threads)
            t.join();
    }
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    int Port() const { return _port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // The requests whose path ends in `endpoint` get these answers in turn; later ones pass.
    void Lose(const std::string& endpoint, std::vector<Answer> inTurn) {
        std::lock_guard lock(_mutex);
        _rules[endpoint] = std::move(inTurn);
    }
    std::vector<Seen> Requests(const std::string& endpoint = "") const {
        std::lock_guard lock(_mutex);
        std::vector<Seen> out;
        for (const Seen& s : _seen)
            if (Ends(s.Path, endpoint)) out.push_back(s);
        return out;
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static bool Ends(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    static std::string Lower(std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // The value of header `name` in an HTTP head; empty when it has none.
    static std::string Header(const std::string& head, const std::string& name) {
        const std::string lower = Lower(head);
        auto at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        at += name.size() + 3;
        auto end = head.find("\r\n", at);
        std::string value = head.substr(at, end - at);
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }

    // One whole HTTP message (head and a body of Content-Length) from `fd`, within `limit`; with
    // `waitForever` the wait ends only when the peer or the proxy goes.
    std::optional<std::string> ReadMessage(int fd, std::string& buffer, std::string& head,
                                           std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            auto end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                head = buffer.substr(0, end + 2);
                const std::string length = Header(head, "content-length");
                const size_t body = length.empty() ? 0 : std::stoul(length);
                if (buffer.size() >= end + 4 + body) {
                    std::string message = buffer.substr(0, end + 4 + body);
                    buffer.erase(0, end + 4 + body);
                    return message;
                }
            }
            if (_stopping || std::chrono::steady_clock::now() > deadline) return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char chunk[16384];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, size_t(n));
        }
    }

    static bool SendAll(int fd, const std::string& data) {
        size_t at = 0;
        while (at < data.size()) {
            ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }

    // The service's answer to one request, over a connection of its own.
    std::optional<std::string> AskService(const std::string& request) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(_servicePort);
        std::optional<std::string> answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            SendAll(fd, request)) {
            std::string buffer, head;
            answer = ReadMessage(fd, buffer, head, std::chrono::seconds(30));
        }
        ::close(fd);
        return answer;
    }

    void Accept() {
        while (!_stopping) {
            int client = ::accept(_listen, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard lock(_mutex);
            _connections.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string buffer, head;
        while (!_stopping) {
            auto request = ReadMessage(client, buffer, head, std::chrono::hours(1));
            if (!request) break;
            Seen seen;
            seen.Path = head.substr(head.find(' ') + 1);
            seen.Path = seen.Path.substr(0, seen.Path.find(' '));
            seen.SignCode = Header(head, "sign-code");
            seen.RequestId = Header(head, "request-id");
            seen.Body = request->substr(head.size() + 2);
            {
                std::lock_guard lock(_mutex);
                for (auto& [endpoint, inTurn] : _rules) {
                    if (!Ends(seen.Path, endpoint) || inTurn.empty()) continue;
                    seen.What = inTurn.front();
                    inTurn.erase(inTurn.begin());
                }
                _seen.push_back(seen);
            }
            auto answer = AskService(*request);
            if (!answer || seen.What == Answer::DropAndClose) break;
            if (seen.What == Answer::Hold) {
                // Nothing comes back; the game's time-out ends the wait (or the proxy does).
                char ignored[256];
                while (!_stopping) {
                    pollfd p{client, POLLIN, 0};
                    if (::poll(&p, 1, 50) > 0 && ::recv(client, ignored, sizeof ignored, 0) <= 0) break;
                }
                break;
            }
            if (!SendAll(client, *answer)) break;
        }
        ::close(client);
    }

    int _servicePort = 0;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _accepter;
    mutable std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::map<std::string, std::vector<Answer>> _rules;
    std::vector<Seen> _seen;
};

}  // namespace e2e
