/*
 * Runs an HTTP client against a local recording peer and checks both sides: what the peer received
 * and what the completion was given. A request goes out through Send, the exchange runs on a
 * worker, and its completion waits in the main thread queue until the test pumps that queue. Tests
 * must therefore pump before they look at a result. The cases cover delivery, ordering, failures,
 * time and size limits, shutdown and certificates.
 */
#include "engine/http/HttpClient.h"
#include "engine/scene/CoreState.h"
#include "tests/engine/http/RecordingPeer.h"
#include "tests/engine/http/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testpeer::PumpUntil;
using testpeer::RecordingPeer;
using testpeer::Reply;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    // The core state is shared by the whole process, so it is reset on both sides of a test.
    void SetUp() override { engine::CoreState::Reset(); }
    void TearDown() override { engine::CoreState::Reset(); }

    // Sends one request and pumps until its completion ran; counts the runs.
    HttpResponse Exchange(HttpClient& client, HttpRequest request) {
        // The completion writes to these locals by reference, and it runs inside the pumping
        // below. The extra 20 ms of pumping after the first run gives a wrongly repeated
        // completion time to show up in the count.
        int runs = 0;
        HttpResponse got;
        client.Send(std::move(request), [&](const HttpResponse& r) {
            ++runs;
            got = r;
        });
        EXPECT_TRUE(PumpUntil([&] { return runs > 0; }));
        testpeer::PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(runs, 1);
        return got;
    }
};

TEST_F(HttpClientTest, PostSendsHeadersInOrderAndBodyAndCompletesOnMainThreadOnly) {
    RecordingPeer peer;
    peer.SetDefault({200, R"({"bizCode":"SUC-CODE"})"});
    HttpClient client;

    HttpRequest request;
    request.Url = peer.Origin() + "/goods/inter/app/reg/data";
    request.Headers = {
        {"sign-code", "m1"}, {"sign-count", "g7"}, {"Content-Type", "application/json;charset=utf-8"}};
    request.Body = R"({"ver-code":"100"})";

    // A default thread id matches no running thread, so the comparison below cannot pass unless
    // the completion ran and stored its own.
    std::thread::id ranOn;
    std::optional<HttpResponse> got;
    client.Send(request, [&](const HttpResponse& r) {
        ranOn = std::this_thread::get_id();
        got = r;
    });
    // The exchange ends on the worker, but nothing runs until the main thread drains.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Sleeps without pumping until the completion is queued. The result must still be empty at
    // that point, which shows that the worker did not call the completion itself. The 5 s limit
    // keeps a lost completion from hanging the test.
    while (engine::MainThreadQueue::Instance().Pending() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine::MainThreadQueue::Instance().Pending(), 1u);
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    EXPECT_TRUE(got->Ok);
    EXPECT_EQ(got->Status, 200);
    EXPECT_EQ(got->Text, R"({"bizCode":"SUC-CODE"})");
    EXPECT_EQ(std::string(got->Bytes.begin(), got->Bytes.end()), got->Text);
    EXPECT_TRUE(got->Error.empty());

    auto seen = peer.Requests();
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_EQ(seen[0].Path, "/goods/inter/app/reg/data");
    EXPECT_EQ(seen[0].Body, request.Body);
    ASSERT_TRUE(seen[0].HasHeader("sign-code"));
    EXPECT_EQ(*seen[0].Header("sign-code"), "m1");
    EXPECT_EQ(*seen[0].Header("sign-count"), "g7");
    EXPECT_EQ(*seen[0].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(HttpClientTest, BinaryBodiesTravelUnchangedBothWays) {
    // The length is given explicitly because the data begins with a zero byte, where construction
    // from a plain C string would stop. The 0xff and 0xfe bytes are not valid UTF-8, so any
    // treatment as text on the way would show.
    const std::string bytes("\x00\x01\xff{\"a\":1}\xfe\x00z", 12);
    RecordingPeer peer;
    peer.SetDefault({200, bytes, "application/octet-stream"});
    HttpClient client;
    HttpRequest request;
    request.Url = peer.Origin() + "/bin";
    request.Headers = {{"Content-Type", "application/octet-stream"}};
    request.Body = bytes;
    HttpResponse got = Exchange(client, request);
    ASSERT_TRUE(got.Ok);
    EXPECT_EQ(got.Text, bytes);
    EXPECT_EQ(got.Bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(peer.Count(), 1u);
    EXPECT_EQ(peer.Requests()[0].Body, bytes);
}

TEST_F(HttpClientTest, EmptyBodyAndGetSendNoBodyAndNoFormLabel) {
    RecordingPeer peer;
    peer.SetDefault({200, "ok", "text/plain"});
    HttpClient client;

    // Method is left at its default, which the peer sees as POST.
    HttpRequest post;
    post.Url = peer.Origin() + "/empty";
    EXPECT_TRUE(Exchange(client, post).Ok);
    HttpRequest get;
    get.Method = "GET";
    get.Url = peer.Origin() + "/get";
    HttpResponse got = Exchange(client, get);
    EXPECT_TRUE(got.Ok);
    EXPECT_EQ(got.Text, "ok");

    auto seen = peer.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_TRUE(seen[0].Body.empty());
    const std::string* length = seen[0].Header("Content-Length");
    // A bodiless POST may either leave the length out or announce zero.
    EXPECT_TRUE(length == nullptr || *length == "0");
    EXPECT_FALSE(seen[0].HasHeader("Content-Type"));  // not labelled as form data
    EXPECT_EQ(seen[1].Method, "GET");
    EXPECT_TRUE(seen[1].Body.empty());
}

TEST_F(HttpClientTest, FailuresCarryStatusAndReason) {
    RecordingPeer peer;
    HttpClient client;
    // A case with refused set ignores its reply and goes to a port where nothing accepts. An empty
    // errorPart means that the error text must be empty too.
    struct Case {
        const char* name;
        Reply reply;
        bool refused;
        long status;
        const char* errorPart;
    };
    // The text "onnect" matches both "Connect" and "connect".
    const Case cases[] = {
        {"server error", {500, "boom", "text/plain"}, false, 500, "HTTP 500"},
        {"not found", {404, "", "text/plain"}, false, 404, "HTTP 404"},
        {"redirect is not followed but is an answer", {302, "moved", "text/plain"}, false, 302, ""},
        {"refused", {}, true, 0, "onnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SetDefault(c.reply);
        HttpRequest request;
        request.Url = c.refused ? "http://127.0.0.1:" + std::to_string(testpeer::RefusingPort()) + "/x"
                                : peer.Origin() + "/x";
        request.TimeoutSeconds = 2;
        HttpResponse got = Exchange(client, request);
        EXPECT_EQ(got.Status, c.status);
        // Ok means that an answer came and its status is below 400. So 302 counts as success, 404
        // and 500 do not, and a refused connection fails because its status stays 0.
        EXPECT_EQ(got.Ok, c.status > 0 && c.status < 400);
        if (*c.errorPart) {
            EXPECT_NE(got.Error.find(c.errorPart), std::string::npos) << got.Error;
        } else {
            EXPECT_TRUE(got.Error.empty()) << got.Error;
        }
        if (c.status >= 400) {
            EXPECT_EQ(got.Text, c.reply.Body);  // the body of an error status is kept
        }
    }
}

TEST_F(HttpClientTest, StalledPeerTimesOutAfterTheWholeExchangeLimit) {
    RecordingPeer peer;
    // The peer holds its answer for 3 s while the request allows 0.25 s. The elapsed time must
    // fall between 0.2 s, which shows that the client did wait, and 2.5 s, which shows that it
    // gave up before the answer.
    peer.SetDefault({200, "late", "text/plain", 3.0});
    HttpClient client;
    HttpRequest request;
    request.Url = peer.Origin() + "/slow";
    request.TimeoutSeconds = 0.25;
    auto start = std::chrono::steady_clock::now();
    HttpResponse got = Exchange(client, request);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(got.Ok);
    EXPECT_EQ(got.Status, 0);
    EXPECT_NE(got.Error.find("timed out"), std::string::npos) << got.Error;
    EXPECT_GE(took, std::chrono::milliseconds(200));
    EXPECT_LT(took, std::chrono::milliseconds(2500));  // well before the peer's answer
}

TEST_F(HttpClientTest, ExchangesRunSideBySideAndCompleteInTheOrderTheyEnd) {
    RecordingPeer peer;
    peer.SetPathDefault("/slow", {200, "slow", "text/plain", 1.0});
    peer.SetPathDefault("/fast", {200, "fast", "text/plain"});
    HttpClient client;
    std::vector<std::string> order;
    int runs = 0;
    // The slow request is sent first and held for 1 s, so completing in sending order would give
    // the opposite result.
    for (const char* path : {"/slow", "/fast"}) {
        HttpRequest request;
        request.Url = peer.Origin() + path;
        client.Send(request, [&](const HttpResponse& r) {
            ++runs;
            order.push_back(r.Text);
        });
    }
    ASSERT_TRUE(PumpUntil([&] { return runs == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, ManyExchangesEachCompleteExactlyOnce) {
    RecordingPeer peer;
    peer.SetDefault({200, "x", "text/plain"});
    HttpClient client;
    constexpr int N = 40;
    std::vector<int> runs(N, 0);
    for (int i = 0; i < N; ++i) {
        HttpRequest request;
        request.Url = peer.Origin() + "/n" + std::to_string(i);
        request.Body = std::to_string(i);
        // The index is captured by value because the loop has moved on by the time the completion
        // runs. The counters are captured by reference and are not resized, so they stay in place.
        client.Send(request, [&runs, i](const HttpResponse& r) {
            EXPECT_TRUE(r.Ok);
            ++runs[i];
        });
    }
    // Waits until the peer has seen all 40 requests, the queue is empty and each counter is
    // exactly 1. A counter that reached 2 would keep this from becoming true. The second count,
    // after 30 ms more, catches a repeat that arrives late.
    ASSERT_TRUE(PumpUntil([&] {
        return peer.Count() == N && engine::MainThreadQueue::Instance().Pending() == 0 &&
               std::count(runs.begin(), runs.end(), 1) == N;
    }));
    testpeer::PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), N);
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsRefusedBeforeAnythingIsSent) {
    RecordingPeer peer;
    HttpClient client;
    HttpRequest request;
    request.Url = peer.Origin() + "/x";
    // Sent as it stands, the CR LF would end this header and turn the rest into a second one. The
    // refusal still arrives through the normal completion, with an error that names the line
    // break.
    request.Headers = {{"sign-count", "g7\r\nX-Injected: 1"}};
    HttpResponse got = Exchange(client, request);
    EXPECT_FALSE(got.Ok);
    EXPECT_NE(got.Error.find("line break"), std::string::npos);
    EXPECT_EQ(peer.Count(), 0u);
}

TEST_F(HttpClientTest, ShutdownWithAnExchangeInFlightReturnsPromptly) {
    RecordingPeer peer;
    peer.SetDefault({200, "late", "text/plain", 5.0});
    // The counter and the peer are declared outside the inner block, so both outlive the client
    // that is destroyed at its end.
    int runs = 0;
    auto start = std::chrono::steady_clock::now();
    {
        HttpClient client;
        HttpRequest request;
        request.Url = peer.Origin() + "/slow";
        client.Send(request, [&](const HttpResponse&) { ++runs; });
        // Once the peer has counted the request, the exchange is really in flight. Leaving the
        // block then destroys the client while the answer is still up to 5 s away, so finishing in
        // under 3 s shows that the destructor does not wait for it.
        ASSERT_TRUE(PumpUntil([&] { return peer.Count() == 1; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    testpeer::PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(runs, 0);  // abandoned with the client, never delivered half-way
}

TEST_F(HttpClientTest, SelfSignedServiceIsRefusedUntilItsCertificateIsTrusted) {
    testpeer::TestCertificate cert;
    ASSERT_TRUE(cert.Made) << "the openssl command could not make a certificate";
    RecordingPeer peer(cert.Cert, cert.Key);
    ASSERT_TRUE(peer.TlsValid());
    peer.SetDefault({200, R"({"bizCode":"SUC-CODE"})"});
    HttpClient client;
    HttpRequest request;
    request.Url = peer.Origin() + "/goods/inter/app/self/data";
    request.Body = "{}";
    request.TimeoutSeconds = 3;

    // Exchange takes its request by value, so the same request can be sent again below. The
    // certificate is rejected before any HTTP is spoken, which is why the status is 0.
    HttpResponse refused = Exchange(client, request);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Status, 0);
    EXPECT_NE(refused.Error.find("certificate"), std::string::npos) << refused.Error;
    EXPECT_EQ(peer.Count(), 0u);  // no request reached the handler

    // Applies to a client that has already been used: its next exchange accepts the certificate.
    client.SetCaFile(cert.Cert);
    HttpResponse accepted = Exchange(client, request);
    EXPECT_TRUE(accepted.Ok) << accepted.Error;
    EXPECT_EQ(accepted.Text, R"({"bizCode":"SUC-CODE"})");
    EXPECT_EQ(peer.Count(), 1u);
}

}  // namespace

namespace {

// The most memory the process has held so far, from the kernel's own count.
std::size_t PeakResidentBytes() {
    // Finds the line that starts with "VmHWM:" and parses what follows those six characters.
    // stoull skips the leading blanks and stops at the unit, so "VmHWM:  5000 kB" gives 5000 *
    // 1024 = 5120000. The result is 0 when there is no such line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;  // given in kB
    return 0;
}

// Answers over the size limit fail the exchange. The transfer stops long before a huge body has
// arrived, so it is never held (the peer makes its bytes as it sends them).
TEST_F(HttpClientTest, AnswersOverTheSizeLimitFailWithoutBeingHeld) {
    constexpr std::size_t Huge = 300u * 1024 * 1024;
    constexpr std::size_t Bound = 64u * 1024 * 1024;
    struct Case {
        const char* Name;
        std::size_t Bytes;
        bool Chunked;
        std::size_t Limit;
        bool Ok;
    };
    // The limit is inclusive: with a limit of 1000, an answer of 1000 bytes passes and one of 1001
    // fails. With an announced length the client can know the size in advance, while a chunked
    // answer has to be counted as it arrives, so both forms are tried.
    const Case cases[] = {
        {"300 MB, length announced", Huge, false, HttpRequest::DefaultMaxResponseBytes, false},
        {"300 MB in chunks", Huge, true, HttpRequest::DefaultMaxResponseBytes, false},
        {"1 MiB exactly", HttpRequest::DefaultMaxResponseBytes, true, HttpRequest::DefaultMaxResponseBytes,
         true},
        {"at a limit of 1000", 1000, false, 1000, true},
        {"one byte over, length announced", 1001, false, 1000, false},
        {"one byte over, in chunks", 1001, true, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new peer for each case makes StreamedBytes count this answer alone.
        RecordingPeer peer;
        Reply reply;
        reply.StreamBytes = c.Bytes;
        reply.Chunked = c.Chunked;
        peer.SetDefault(reply);
        HttpClient client;
        HttpRequest request;
        request.Url = peer.Origin() + "/goods/inter/shelves/rod/topn";
        request.MaxResponseBytes = c.Limit;

        const std::size_t peakBefore = PeakResidentBytes();
        HttpResponse r = Exchange(client, request);
        EXPECT_EQ(r.Ok, c.Ok) << r.Error;
        if (c.Ok) {
            EXPECT_EQ(r.Text.size(), c.Bytes);
            EXPECT_EQ(r.Bytes.size(), c.Bytes);
        } else {
            // A failed answer hands over nothing, not even the part that had already arrived.
            EXPECT_EQ(r.Error, "the answer is longer than " + std::to_string(c.Limit) + " bytes");
            EXPECT_TRUE(r.Text.empty() && r.Bytes.empty());
        }
        // For the 300 MB cases the peer must have sent less than 64 MB, so the client cut the
        // transfer short. For small answers the bound is one above the size, so 1001 bytes may be
        // sent in full but no more.
        EXPECT_LT(peer.StreamedBytes(), c.Bytes > Bound ? Bound : c.Bytes + 1);
        // The kernel's figure is a high-water mark, so the difference is what this exchange added
        // to the peak. The smaller cases come after the huge ones and may add nothing.
        EXPECT_LT(PeakResidentBytes() - peakBefore, Bound);
    }
}

}  // namespace
