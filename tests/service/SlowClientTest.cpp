// Clients that connect and then send nothing, or send their request a byte at a time, hold no
// worker: another client is answered within a second all along, and the slow ones are cut off
// once their request misses its deadline. Loopback only, bounded in count and time.
#include "tests/service/ServiceFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace servicetest {
namespace {

using SteadyClock = std::chrono::steady_clock;

// One slow client on a raw socket: what it has sent so far and when the service closed it.
struct SlowClient {
    enum Kind { Idle, TricklingHead, TricklingBody } Type = Idle;
    int Fd = -1;
    std::string Script;  // the bytes it sends, one at a time
    size_t Sent = 0;
    SteadyClock::time_point Opened;
    std::optional<SteadyClock::time_point> ClosedAt;
    std::string Answer;

    bool Connect(int port) {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Opened = SteadyClock::now();
        return ::connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Sends the next byte (none for an idle client) and notes whether the service has closed.
    void Step() {
        if (ClosedAt) return;
        if (Type != Idle && Sent < Script.size() && ::send(Fd, &Script[Sent], 1, MSG_NOSIGNAL) == 1) ++Sent;
        pollfd p{Fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return;
        char buffer[2048];
        ssize_t n = ::recv(Fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) Answer.append(buffer, size_t(n));
        if (n <= 0 || Answer.find("\r\n\r\n") != std::string::npos) ClosedAt = SteadyClock::now();
    }
    double SecondsOpen() const { return std::chrono::duration<double>(*ClosedAt - Opened).count(); }
    ~SlowClient() {
        if (Fd >= 0) ::close(Fd);
    }
};

class SlowClientTest : public ServiceFixture {
protected:
    void SetUp() override {
        options.RequestSeconds = 2;
        options.KeepAliveSeconds = 1;
        ServiceFixture::SetUp();  // 4 worker threads
    }
};

TEST_F(SlowClientTest, SlowAndIdleConnectionsHoldNoWorker) {
    std::string uuid = Register();
    // Three times as many slow clients as workers, of each kind: connected and silent, sending
    // the head a byte at a time, and sending a complete head and then the body a byte at a time.
    std::string body = Common(uuid).dump();
    std::string head = "POST /goods/inter/shelves/encourage/listing HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "sign-code: slow\r\nsign-count: group-01\r\nContent-Type: application/json\r\n"
                       "Content-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n";
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 36; ++i) {
        auto c = std::make_unique<SlowClient>();
        c->Type = SlowClient::Kind(i % 3);
        c->Script = c->Type == SlowClient::TricklingHead ? head + body : body;
        ASSERT_TRUE(c->Connect(service.Port()));
        if (c->Type == SlowClient::TricklingBody) {
            ASSERT_EQ(::send(c->Fd, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
        }
        slow.push_back(std::move(c));
    }

    // Meanwhile the game's requests keep coming and are answered within a second each.
    httplib::Client quick("127.0.0.1", service.Port());
    quick.set_connection_timeout(1, 0);
    quick.set_read_timeout(1, 0);
    quick.set_write_timeout(1, 0);
    int answered = 0, asked = 0;
    double slowestMs = 0;
    auto end = SteadyClock::now() + std::chrono::milliseconds(3500);  // past every deadline
    while (SteadyClock::now() < end) {
        for (auto& c : slow)
            c->Step();
        auto sent = SteadyClock::now();
        auto result = quick.Post("/goods/inter/shelves/encourage/listing", GameHeaders(), Common(uuid).dump(),
                                 "application/json;charset=utf-8");
        ++asked;
        if (result && result->status == 200) ++answered;
        slowestMs =
            std::max(slowestMs, std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    std::printf("%d of %d requests answered beside 36 slow clients, the slowest in %.1f ms\n", answered,
                asked, slowestMs);
    EXPECT_EQ(answered, asked);

    // Each slow client was closed by the service: the silent ones after the keep-alive time,
    // the trickling ones once their request missed its two-second deadline, with a 408.
    for (auto& c : slow) {
        SCOPED_TRACE("slow client of kind " + std::to_string(int(c->Type)));
        ASSERT_TRUE(c->ClosedAt.has_value());
        EXPECT_LT(c->SecondsOpen(), c->Type == SlowClient::Idle ? 2.0 : 3.2);
        if (c->Type != SlowClient::Idle) {
            EXPECT_GE(c->SecondsOpen(), 1.9);
            EXPECT_EQ(c->Answer.rfind("HTTP/1.1 408", 0), 0u) << c->Answer;
        }
    }
    EXPECT_GE(service.SlowConnectionsCut(), 24u);
}

TEST_F(SlowClientTest, HeadsTheDoorCouldReadOtherwiseThanTheParserAreRefused) {
    struct Case {
        const char* Name;
        std::string Request;
        const char* Status;
    };
    const Case cases[] = {
        {"head over 16 KiB", "POST /goods/x HTTP/1.1\r\nX-Pad: " + std::string(17000, 'p') + "\r\n\r\n",
         "431"},
        {"chunked body", "POST /goods/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "411"},
        {"two lengths", "POST /goods/x HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", "400"},
        {"a length that is no number", "POST /goods/x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "400"},
        // A length after a bare LF: a parser that splits lines at LF reads a body the door never
        // saw, and the body would run as a second request.
        {"a length after a bare LF",
         "POST /goods/inter/app/reg/data HTTP/1.1\r\nX-A: 1\nContent-Length: 5\r\n\r\nGET /", "400"},
        {"LF line ends only", "POST /goods/x HTTP/1.1\nContent-Length: 2\n\n{}", "400"},
        {"a bare CR", "POST /goods/x HTTP/1.1\r\nX-A: 1\rContent-Length: 2\r\n\r\n{}", "400"},
        {"a space before the colon", "POST /goods/x HTTP/1.1\r\nContent-Length : 2\r\n\r\n{}", "400"},
        {"a folded line", "POST /goods/x HTTP/1.1\r\nX-A: 1\r\n folded: 2\r\nContent-Length: 2\r\n\r\n{}",
         "400"},
        {"a line without a colon", "POST /goods/x HTTP/1.1\r\nContent-Length 2\r\n\r\n{}", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SlowClient raw;
        ASSERT_TRUE(raw.Connect(service.Port()));
        ASSERT_EQ(::send(raw.Fd, c.Request.data(), c.Request.size(), MSG_NOSIGNAL),
                  ssize_t(c.Request.size()));
        for (int i = 0; i < 100 && !raw.ClosedAt; ++i) {
            raw.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(raw.Answer.substr(0, 12), std::string("HTTP/1.1 ") + c.Status) << raw.Answer;
    }
    EXPECT_FALSE(Register().empty());  // still answering
}

}  // namespace
}  // namespace servicetest
