// A go-between on the service's way to the test PostgreSQL server (its Unix socket) that can lose
// the answer to a COMMIT: the server commits, the connection is then cut before the service
// reads that it did. This is what a crash of the database server or of the network right after
// a commit looks like to the service: it answers ERR-SERVER for work that is in the database.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

class CommitCutter {
public:
    // `serverDir` holds the server's socket; the go-between's own goes into `ownDir`.
    CommitCutter(std::string serverDir, std::string ownDir)
        : _server(std::move(serverDir) + "/.s.PGSQL.5432"), _dir(std::move(ownDir)) {
        std::filesystem::create_directories(_dir);
        const std::string path = _dir + "/.s.PGSQL.5432";
        ::unlink(path.c_str());
        _listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = Address(path);
        _ok = _listen >= 0 && ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(_listen, 64) == 0;
        if (_ok) _accepter = std::thread([this] { Accept(); });
    }
    ~CommitCutter() {
        _stopping = true;
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        if (_accepter.joinable()) _accepter.join();
        std::lock_guard lock(_mutex);
        for (auto& t : _pipes)
            t.join();
    }
    CommitCutter(const CommitCutter&) = delete;
    CommitCutter& operator=(const CommitCutter&) = delete;

    bool Ok() const { return _ok; }
    // The socket folder a libpq URI names ("...?host=/tmp/pg&..."); empty when it names none.
    static std::string HostDir(const std::string& uri) {
        auto at = uri.find("host=");
        if (at == std::string::npos) return {};
        at += 5;
        return uri.substr(at, uri.find('&', at) - at);
    }
    // The same URI, reaching the server through here.
    std::string Through(std::string uri) const {
        const std::string dir = HostDir(uri);
        if (auto at = uri.find("host=" + dir); !dir.empty() && at != std::string::npos)
            uri.replace(at + 5, dir.size(), _dir);
        return uri;
    }
    // The next COMMIT is let through and its answer lost, with the connection that carried it.
    void CutNextCommit() { _cut = true; }
    int Cuts() const { return _cuts.load(); }

private:
    static sockaddr_un Address(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    void Accept() {
        while (!_stopping) {
            int client = ::accept(_listen, nullptr, nullptr);
            if (client < 0) return;
            int upstream = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = Address(_server);
            if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(upstream);
                continue;
            }
            std::lock_guard lock(_mutex);
            _pipes.emplace_back([this, client, upstream] { Pipe(client, upstream); });
        }
    }

    // Copies both ways; after a COMMIT went up while a cut was asked for, the first bytes that come
    // back (the server has committed) are dropped with both connections.
    void Pipe(int client, int upstream) {
        // The parse message of an unnamed COMMIT, as the service sends it with the statements
        // before it: 'P', its length (4 + 1 + 7 + 2), no name, "COMMIT", no parameter types.
        static const std::string commit("P\0\0\0\x0e\0"
                                        "COMMIT\0\0\0",
                                        15);
        std::string tail;  // the end of what went up before, for a message split over two reads
        bool cutting = false;
        char buffer[16384];
        while (!_stopping) {
            pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(fds, 2, 100) < 0) break;
            if (fds[0].revents) {
                ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0 || !WriteAll(upstream, buffer, size_t(n))) break;
                // (the tail is shorter than the message: a match holds bytes of this read)
                std::string window = tail + std::string(buffer, size_t(n));
                if (_cut && window.find(commit) != std::string::npos) {
                    _cut = false;
                    cutting = true;
                }
                tail = window.substr(window.size() > commit.size() - 1 ? window.size() - (commit.size() - 1)
                                                                       : 0);
            }
            if (fds[1].revents) {
                ssize_t n = ::read(upstream, buffer, sizeof buffer);
                if (n <= 0) break;
                if (cutting) {
                    ++_cuts;
                    break;
                }
                if (!WriteAll(client, buffer, size_t(n))) break;
            }
        }
        ::close(client);
        ::close(upstream);
    }

    static bool WriteAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    std::string _server, _dir;
    int _listen = -1;
    bool _ok = false;
    std::atomic<bool> _stopping{false}, _cut{false};
    std::atomic<int> _cuts{0};
    std::thread _accepter;
    std::mutex _mutex;
    std::vector<std::thread> _pipes;
};

}  // namespace servicetest
