/*
 * Drives HttpManager against a recording peer on loopback and checks three views of the same
 * request: what the callback got, what the peer saw, and what the log holds. A typical test
 * scripts the peer's answers, starts a request, pumps the main-thread queue until the callback has
 * counted a run, then compares the three. Retries are the main subject: an attempt that fails
 * writes a failure line and is repeated until an answer comes or the retry count reaches zero, and
 * the callback then reports the outcome once. The manager is a singleton, so limits and timeouts
 * set in a test act on that shared instance. The last test needs no peer and checks the masking of
 * log text by itself.
 */
#include "tests/game/net/NetFixture.h"

#include <algorithm>

namespace {

// What one RequestServerData / RequestUrl call delivered.
struct Delivery {
    int Count = 0;
    bool HadText = false;
    bool HadBytes = false;
    std::string Text;
    std::vector<std::uint8_t> Bytes;

    // The lambda keeps a raw pointer to this object, so a Delivery has to outlive any pumping that
    // could still run the callback. Null pointers mean the request failed; an empty text is still
    // an answer, which is why HadText is recorded apart from Text.
    HttpManager::Callback Callback() {
        return [this](const std::string* text, const std::vector<std::uint8_t>* bytes) {
            ++Count;
            HadText = text != nullptr;
            HadBytes = bytes != nullptr;
            if (text) Text = *text;
            if (bytes) Bytes = *bytes;
        };
    }
};

class HttpManagerTest : public NetFixture {
protected:
    std::string Url(const std::string& path = "/goods/inter/app/reg/data") const {
        return Peer.Origin() + path;
    }

    // Picks the failed attempts out of the error log in the order they were written. The match is
    // on the start of the line, so logged refusals and the 404 hint, which are errors too, do not
    // disturb the counts.
    std::vector<std::string> FailLines() const {
        std::vector<std::string> lines;
        for (const auto& line : Log.Errors())
            if (line.rfind("RequestAsync Fail ==> url:", 0) == 0) lines.push_back(line);
        return lines;
    }
};

TEST_F(HttpManagerTest, AnsweredFirstTimeIsOneExchangeWithTheIdentificationHeaders) {
    const std::string answer = R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"u1"}})";
    Peer.SetDefault(Json(answer));
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), R"({"ver-code":"100"})", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    Settle();

    EXPECT_EQ(got.Count, 1);
    EXPECT_EQ(got.Text, answer);
    EXPECT_EQ(std::string(got.Bytes.begin(), got.Bytes.end()), answer);
    auto seen = Peer.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_EQ(seen[0].Body, R"({"ver-code":"100"})");
    // The assertion has to stop the test here, because Header gives a pointer and the next lines
    // dereference it.
    ASSERT_TRUE(seen[0].HasHeader("sign-code") && seen[0].HasHeader("sign-count"));
    EXPECT_EQ(*seen[0].Header("sign-code"), "mk_1");
    EXPECT_EQ(*seen[0].Header("sign-count"), "grp_1");
    EXPECT_EQ(*seen[0].Header("Content-Type"), "application/json;charset=utf-8");

    // The logged answer shortens the identity "u1" to its first character and its length, "u…(2)",
    // while the text handed over above stays whole. The second literal uses the delimiter x
    // because its content holds a bracket followed by a quote, which would end a plain raw string.
    EXPECT_TRUE(Log.HasDev("RequestAsync ==> url:" + Url() + R"( json:{"ver-code":"100"})"));
    // (the identity in it only shortened)
    EXPECT_TRUE(Log.HasDev("RequestAsync Result ==> url:" + Url() +
                           R"x( json:{"bizCode":"SUC-CODE","bizResp":{"squUuid":"u…(2)"}})x"));
    EXPECT_TRUE(Log.Errors().empty());
}

TEST_F(HttpManagerTest, EveryAttemptCarriesTheRequestsIdAndOnlyTheFirstAKeptSignCode) {
    // The service fails twice (the second time after it committed, as far as the game can tell).
    Peer.Script({{500, "", "text/plain"}, {503, "", "text/plain"}, Json(R"({"bizCode":"SUC-CODE"})")});
    // Numbering starts at the first time the host is asked. The first attempt uses the kept code
    // and does not ask, so the retries get mk_1 and mk_2; asking on the first attempt as well
    // would shift them to mk_2 and mk_3.
    Host->Marker = [n = 0]() mutable { return "mk_" + std::to_string(++n); };
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback(), "POST",
                                              HttpManager::MaxRequestCount, {"id-7", "kept-sign"});
    PumpUntil([&] { return got.Count > 0; });
    auto seen = Peer.Requests();
    ASSERT_EQ(seen.size(), 3u);
    std::vector<std::string> codes;
    for (const auto& r : seen) {
        ASSERT_TRUE(r.HasHeader("request-id"));
        EXPECT_EQ(*r.Header("request-id"), "id-7");
        codes.push_back(*r.Header("sign-code"));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"kept-sign", "mk_1", "mk_2"}));
    // Without an identity: no request-id header at all.
    HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback());
    // The same Delivery serves both requests, so the second one is finished when the count passes
    // 1.
    PumpUntil([&] { return got.Count > 1; });
    EXPECT_FALSE(Peer.Requests().back().HasHeader("request-id"));
}

TEST_F(HttpManagerTest, UnreachableServiceMakesFourAttemptsThenOneEmptyCallback) {
    const std::string url = RefusingOrigin() + "/goods/inter/app/reg/data";
    Delivery got;
    HttpManager::Instance().RequestServerData(url, "{}", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    Settle();

    EXPECT_EQ(got.Count, 1);
    EXPECT_FALSE(got.HadText);
    EXPECT_FALSE(got.HadBytes);
    auto lines = FailLines();
    ASSERT_EQ(lines.size(), 4u);
    // The number in the line is how many retries are left after that failure: 3, 2, 1, 0 for the
    // first attempt and its three retries.
    for (int i = 0; i < 4; ++i) {
        const std::string& line = lines[i];
        EXPECT_EQ(line.rfind("RequestAsync Fail ==> url:" + url + " error:", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(" requestCount:" + std::to_string(3 - i))) << line;
        // The error text lies between the two labels. " error:" is 7 characters long, so from is
        // the first position after it; with an empty error text from would equal to and the check
        // would fail.
        std::size_t from = line.find(" error:") + 7, to = line.rfind(" requestCount:");
        EXPECT_LT(from, to) << "no error text: " << line;
    }
}

TEST_F(HttpManagerTest, FailingTwiceThenAnsweringGivesTheAnswerOnce) {
    // The scripted replies are used up first, and the default then answers the third attempt.
    Peer.Script({{500, "busy", "text/plain"}, {503, "", "text/plain"}});
    Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE"})"));
    // The host's marker code may change while a request is retried: each attempt asks anew.
    int markerAsks = 0;
    Host->Marker = [&] { return "mk_" + std::to_string(++markerAsks); };
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), R"({"b":2})", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    Settle();

    EXPECT_EQ(got.Count, 1);
    EXPECT_EQ(got.Text, R"({"bizCode":"SUC-CODE"})");
    auto seen = Peer.Requests();
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].Body, R"({"b":2})");  // the same request each time
        ASSERT_TRUE(seen[i].HasHeader("sign-code"));
        EXPECT_EQ(*seen[i].Header("sign-code"), "mk_" + std::to_string(i + 1));
    }
    auto lines = FailLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("error:HTTP 500 requestCount:3")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("error:HTTP 503 requestCount:2")) << lines[1];
    // Every attempt writes its own request and result lines.
    const std::string sent = "RequestAsync ==> url:" + Url() + R"( json:{"b":2})";
    const std::string ended = "RequestAsync Result ==> url:" + Url() + " json:";
    // The sent line is the same for all three attempts and is compared whole. The result lines end
    // in different answers, so they are counted by their start; the two failed attempts are
    // expected to write one as well.
    EXPECT_EQ(std::count(Log.DevLines().begin(), Log.DevLines().end(), sent), 3);
    EXPECT_EQ(std::count_if(Log.DevLines().begin(), Log.DevLines().end(),
                            [&](const std::string& l) { return l.starts_with(ended); }),
              3);
}

// A service with no such path answers 404 on every attempt: each attempt is its failure line, and
// one more line, once, says what is most likely wrong (an address given with a path). Other
// failures say nothing of the kind.
TEST_F(HttpManagerTest, ANoSuchPathAnswerSaysOnceThatTheAddressIsTheOriginAlone) {
    // This is the path that results when the configured address already ends in /goods and the
    // request path adds it again.
    const std::string doubled = Url("/goods/goods/inter/app/reg/data");
    auto told = [&] {
        std::vector<std::string> lines;
        for (const auto& line : Log.Errors())
            if (line.find("no such path") != std::string::npos) lines.push_back(line);
        return lines;
    };
    // The order matters: 500 comes first to show that another failure gives no hint, and two
    // requests answered 404 then show that the hint is not repeated across requests. The log is
    // not cleared between passes.
    for (int status : {500, 404, 404}) {
        SCOPED_TRACE(status);
        Peer.SetDefault({status, R"({"bizMsg":"","bizCode":"ERR"})", "application/json"});
        Delivery got;
        HttpManager::Instance().RequestServerData(doubled, "{}", got.Callback());
        PumpUntil([&] { return got.Count > 0; });
        Settle();
        EXPECT_FALSE(got.HadText);
        if (status == 500) {
            EXPECT_TRUE(told().empty());
        }
    }
    // Three requests of four attempts each give 12 failure lines, against a single hint.
    EXPECT_EQ(FailLines().size(), 12u);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0], "The game service answered 404 (no such path) for " + doubled +
                             ": its address must be the origin alone (http://host:port), without a path");
}

// A 300 MB answer fails each attempt as soon as it passes the limit, and the request ends like
// one to an unreachable service: nothing of it is held, parsed or handed over.
TEST_F(HttpManagerTest, AnswerOverTheSizeLimitFailsEveryAttemptAndHandsOverNothing) {
    testpeer::Reply huge;
    huge.StreamBytes = 300u * 1024 * 1024;
    // A chunked answer announces no total length, so the limit has to be noticed while the bytes
    // arrive.
    huge.Chunked = true;
    Peer.SetDefault(huge);
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    Settle();

    EXPECT_EQ(got.Count, 1);
    EXPECT_FALSE(got.HadText);
    EXPECT_EQ(Peer.Count(), 4u);
    // The bound is 256 MiB for all four attempts together, less than one complete answer of 300
    // MiB, so reading even one to its end would fail here. It is far above the limit itself
    // because the peer can send ahead of what the client has read.
    EXPECT_LT(Peer.StreamedBytes(), 4u * 64 * 1024 * 1024);
    auto lines = FailLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_NE(line.find("the answer is longer than 1048576 bytes"), std::string::npos) << line;
}

TEST_F(HttpManagerTest, TheAnswerSizeLimitIsASetting) {
    HttpManager::Instance().SetMaxAnswerBytes(100);
    // The limit is inclusive: 100 bytes are delivered and 101 fail.
    for (std::size_t size : {std::size_t(100), std::size_t(101)}) {
        SCOPED_TRACE(size);
        Log.Clear();
        Peer.SetDefault(Json(std::string(size, ' ')));
        Delivery got;
        // With a retry count of 0 there is one attempt, so the oversized answer leaves exactly one
        // failure line.
        HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback(), "POST", 0);
        PumpUntil([&] { return got.Count > 0; });
        EXPECT_EQ(got.HadText, size == 100);
        EXPECT_EQ(FailLines().size(), size == 100 ? 0u : 1u);
    }
}

TEST_F(HttpManagerTest, RefusalsWithAMessageAreLoggedAndStillHandedOver) {
    struct Case {
        std::string body;
        bool logged;
    };
    // A line is logged when the answer is JSON with a non-empty bizMsg and its bizCode is not
    // SUC-CODE, a missing code included. In all seven cases the text reaches the callback
    // unchanged.
    const Case cases[] = {
        {R"({"bizCode":"ERR-USER","bizMsg":"unknown player"})", true},
        {R"({"bizMsg":"no code at all"})", true},
        {R"({"bizCode":"ERR-USER","bizMsg":""})", false},
        {R"({"bizCode":"ERR-USER"})", false},
        {R"({"bizCode":"SUC-CODE","bizMsg":"welcome"})", false},
        {"not json at all", false},  // the endpoint layer reports that one
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Log.Clear();
        Peer.SetDefault(Json(c.body));
        Delivery got;
        HttpManager::Instance().RequestServerData(Url(), R"({"a":1})", got.Callback());
        PumpUntil([&] { return got.Count > 0; });
        Settle();
        EXPECT_EQ(got.Count, 1);
        EXPECT_TRUE(got.HadText);  // an empty body is an empty text, not a failure
        EXPECT_EQ(got.Text, c.body);
        if (c.logged) {
            ASSERT_EQ(Log.Errors().size(), 1u);
            EXPECT_EQ(Log.Errors()[0], "RequestAsync ==> url:" + Url() + R"( json:{"a":1} Back:)" + c.body);
        } else {
            // The streamed message is evaluated only when the expectation fails, so the index is
            // not applied to an empty list.
            EXPECT_TRUE(Log.Errors().empty()) << Log.Errors()[0];
        }
    }
}

TEST_F(HttpManagerTest, EmptyJsonGoesOutWithoutABody) {
    Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE"})"));
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), "", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    auto seen = Peer.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_TRUE(seen[0].Body.empty());
    // A request without a body may leave the length out or send 0, and both are accepted; the null
    // test has to come first.
    const std::string* length = seen[0].Header("Content-Length");
    EXPECT_TRUE(length == nullptr || *length == "0");
}

TEST_F(HttpManagerTest, StalledServiceTimesOutAndCountsAsAFailedAttempt) {
    HttpManager::Instance().SetTimeouts(0.3, 0.3);
    // The peer holds its answer back for 3 seconds, ten times the 0.3 second limits set above.
    Peer.SetDefault({200, "{}", "application/json", 3.0});
    Delivery got;
    auto start = std::chrono::steady_clock::now();
    HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback(), "POST", 1);
    PumpUntil([&] { return got.Count > 0; });
    auto took = std::chrono::steady_clock::now() - start;
    Settle();

    EXPECT_EQ(got.Count, 1);
    EXPECT_FALSE(got.HadText);
    EXPECT_EQ(Peer.Count(), 2u);
    auto lines = FailLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("timed out"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("requestCount:0"));
    // Two attempts of 0.3 seconds wait about 0.6 seconds in all. The bound leaves room for a slow
    // machine yet stays below the 3 second delay, so waiting for even one answer would show.
    EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(HttpManagerTest, PlainRequestCarriesOnlyContentTypeAndLogsWithoutCount) {
    // RequestServerData would log this envelope as a refusal, having a message and no success
    // code, so the empty error log below shows that RequestUrl does not inspect it.
    Peer.SetDefault(Json(R"({"bizCode":"ERR","bizMsg":"not looked at"})"));
    Delivery got;
    HttpManager::Instance().RequestUrl(Url("/plain"), "{}", got.Callback());
    PumpUntil([&] { return got.Count > 0; });
    auto seen = Peer.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("sign-code"));
    EXPECT_FALSE(seen[0].HasHeader("sign-count"));
    EXPECT_EQ(*seen[0].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_TRUE(Log.Errors().empty());  // no look at the envelope

    const std::string url = RefusingOrigin() + "/plain";
    Delivery failed;
    HttpManager::Instance().RequestUrl(url, "{}", failed.Callback(), "POST", 0);
    PumpUntil([&] { return failed.Count > 0; });
    EXPECT_FALSE(failed.HadText);
    auto lines = FailLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("RequestAsync Fail ==> url:" + url + " error:", 0), 0u);
    EXPECT_EQ(lines[0].find("requestCount"), std::string::npos);
}

TEST_F(HttpManagerTest, CallbacksStillRunOnceWhenTheManagerIsResetMidFlight) {
    Peer.SetDefault({500, "", "text/plain"});
    Delivery got;
    HttpManager::Instance().RequestServerData(Url(), "{}", got.Callback());
    // Either condition shows that the request is under way: the peer has seen it, or something is
    // waiting in the main-thread queue.
    PumpUntil([&] { return engine::MainThreadQueue::Instance().Pending() > 0 || Peer.Count() > 0; });
    HttpManager::Reset();  // the run ends while a retry is due
    // Pumping after the reset lets work that was already queued run while got still exists. The
    // check accepts no delivery or one, and a second run would fail it.
    testpeer::PumpFor(std::chrono::milliseconds(100));
    EXPECT_LE(got.Count, 1);
}

}  // namespace

TEST(HttpManagerLog, PayeeValuesAreMaskedInLogLines) {
    std::string body =
        R"({"ver-code":"100","req-val":3,"channel":1,"name":"Ana_Souza","email":"a_b@mail.example",)"
        R"("phoneNumber":"5511999","otherInfo":null})";
    // Masking has to hide the payee's strings, cope with the null otherInfo, and leave a number
    // such as req-val readable.
    std::string logged = HttpManager::MaskedForLog(body);
    for (const char* secret : {"Ana_Souza", "a_b@mail.example", "5511999"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    EXPECT_NE(logged.find("\"req-val\":3"), std::string::npos);
    // Text that does not parse as JSON comes back as it was, and so does an object without payee
    // fields.
    EXPECT_EQ(HttpManager::MaskedForLog("not json"), "not json");
    EXPECT_EQ(HttpManager::MaskedForLog(R"({"ver-code":"1"})"), R"({"ver-code":"1"})");
}
