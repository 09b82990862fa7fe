// The front door alone, with an answer of its own: a client that asks for a large answer and
// never reads it holds no worker, so with every worker's client stalled another client is still
// answered at once, and the stalled ones are cut off at the write deadline; a client that keeps
// reading a large answer slowly (a phone taking the browser game's files) gets all of it.
#include "service/src/FrontDoor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace servicetest {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Answers GET /big with 8 MiB (more than any socket buffer takes) and anything else with "ok".
bool Answer(httplib::Stream& stream, bool, bool& closed) {
    char buffer[4096];
    std::string request;
    while (stream.is_readable()) {
        ssize_t n = stream.read(buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, size_t(n));
    }
    std::string body = request.rfind("GET /big ", 0) == 0 ? std::string(8 << 20, 'x') : "ok";
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    stream.write(head.data(), head.size());
    stream.write(body.data(), body.size());
    closed = false;
    return true;
}

// A connection with a receive window of `window` bytes that has asked for GET /big; -1 when it
// cannot connect or send.
int AskForTheBigAnswer(int port, int window) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string ask = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) != ssize_t(ask.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(FrontDoor, AnAnswerTheClientDoesNotTakeHoldsNoWorker) {
    service::FrontDoor::Options options;
    options.Threads = 2;
    options.WriteMs = 1500;
    service::FrontDoor door(options, Answer, {});
    std::string error;
    int port = door.Start("127.0.0.1", 0, error);
    ASSERT_GT(port, 0) << error;

    // Four clients, twice the workers, each asking for the large answer with a small receive
    // window, and never reading.
    std::vector<int> stalled;
    for (int i = 0; i < 4; ++i) {
        int fd = AskForTheBigAnswer(port, 1);
        ASSERT_GE(fd, 0);
        stalled.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    httplib::Client quick("127.0.0.1", port);
    quick.set_connection_timeout(1, 0);
    quick.set_read_timeout(1, 0);
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        auto sent = SteadyClock::now();
        auto result = quick.Get("/small");
        ASSERT_TRUE(result) << "request " << i << " had no answer within a second";
        EXPECT_EQ(result->body, "ok");
        ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("beside %zu clients that never take their answer: median %.1f ms, slowest %.1f ms\n",
                stalled.size(), ms[ms.size() / 2], ms.back());

    // Past the write deadline the stalled answers are dropped and their connections closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.WriteMs + 500));
    EXPECT_EQ(door.CutForDeadline(), stalled.size());
    for (int fd : stalled)
        ::close(fd);
    door.Stop();
}

// A client that reads the 8 MiB answer 128 KiB every 20 ms takes well over the write time. It
// gets the whole answer while it keeps taking some and the whole is within the write time plus
// a millisecond per SlowestBytesPerMs bytes; with a rate no client reaches, it is cut.
TEST(FrontDoor, AClientThatKeepsReadingALargeAnswerSlowlyGetsItWithinItsSizesTime) {
    struct Case {
        int bytesPerMs;
        bool whole;
    } cases[] = {{16, true}, {1 << 20, false}};
    for (const Case& c : cases) {
        service::FrontDoor::Options options;
        options.Threads = 2;
        options.WriteMs = 300;
        options.SlowestBytesPerMs = c.bytesPerMs;
        service::FrontDoor door(options, Answer, {});
        std::string error;
        int port = door.Start("127.0.0.1", 0, error);
        ASSERT_GT(port, 0) << error;
        int fd = AskForTheBigAnswer(port, 32 * 1024);
        ASSERT_GE(fd, 0);
        timeval wait{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        size_t got = 0;
        auto began = SteadyClock::now();
        std::vector<char> buffer(32 * 1024);
        for (size_t sinceRest = 0;;) {
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += size_t(n);
            sinceRest += size_t(n);
            if (got > (8u << 20)) break;  // the head and the whole body are in
            if (sinceRest >= 128 * 1024) {
                sinceRest = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
        ::close(fd);
        door.Stop();
        if (c.whole) {
            EXPECT_GT(got, 8u << 20) << "cut after " << got << " bytes and " << seconds << " s";
            EXPECT_GT(seconds, options.WriteMs / 1000.0) << "the answer must take longer than the write time";
            EXPECT_EQ(door.CutForDeadline(), 0u);
        } else {
            EXPECT_LT(got, 8u << 20);
            EXPECT_EQ(door.CutForDeadline(), 1u);
        }
    }
}

}  // namespace
}  // namespace servicetest
