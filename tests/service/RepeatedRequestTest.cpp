// A request that comes again under its request-id: the game's next attempt after a lost answer
// (a new sign-code), the HTTP library's resend on a dead connection (the same one), the game's
// resend of an unanswered withdrawal after a restart, a commit whose answer the database lost.
// Each is answered with the first answer and changes the account once, on both stores and in
// several service processes at once; what is remembered is bounded by count and time.
#include "service/src/RequestMemory.h"
#include "tests/service/CommitCutter.h"
#include "tests/service/ServiceFixture.h"

#include <thread>

namespace servicetest {
namespace {

const std::string Registration = "/inter/app/reg/data", Report = "/inter/shelves/level/report",
                  Offer = "/inter/shelves/encourage/sshow", Listing = "/inter/shelves/encourage/listing",
                  Withdrawal = "/inter/shelves/encourage/mkaction";
const Json Payee = {{"req-val", 3}, {"channel", 0}, {"email", "ana@example.org"}};

// One attempt of a request: a fresh sign-code, as the host makes one, and the request's own id.
httplib::Headers Attempt(const std::string& requestId) {
    static std::atomic<int> marker{0};
    return {{"sign-code", "attempt-" + std::to_string(++marker)},
            {"sign-count", "group-01"},
            {"request-id", requestId}};
}

class RepeatedRequestTest : public StoreFixture {
protected:
    // Flat amounts and a low threshold, so every report leaves something to pay out.
    void FlatEconomy() {
        options.Economy.GoldHalvingBalance = 0;
        options.Economy.WithdrawThreshold = 1;
        RestartService();
    }
    // Everything the service holds for a player's account, as one line.
    std::string Account(const std::string& uuid) {
        service::SqlRows rows =
            Direct()->Query("SELECT p.balance, p.earned, p.levels, p.triples, p.triples_due, p.levels_due,"
                            " (SELECT count(*) FROM withdrawals w WHERE w.player_id = p.id),"
                            " (SELECT coalesce(sum(d.offers), 0) FROM daily d WHERE d.player_id = p.id),"
                            " (SELECT coalesce(max(o.amount), -1) FROM offers o WHERE o.player_id = p.id)"
                            " FROM players p WHERE p.uuid = $1",
                            {uuid});
        std::string line;
        for (int column = 0; column < 9 && !rows.Empty(); ++column)
            line += rows.Text(0, column) + " ";
        return line;
    }
    int Levels(const std::string& uuid) {
        return Post(Listing, Common(uuid)).Body["bizResp"]["compGate"].get<int>();
    }
};
SERVICE_ON_BOTH_STORES(RepeatedRequestTest);

TEST_P(RepeatedRequestTest, EachChangeOfAnAccountIsMadeOnceAndItsRepeatGetsTheFirstAnswer) {
    FlatEconomy();
    struct Case {
        const char* Name;
        std::string Endpoint;
        Json More;
    };
    const Case cases[] = {
        {"registration", Registration, Json::object()},
        {"clear", "/inter/app/data/clear", {{"req-ara", "x"}}},
        {"level report", Report, {{"req-val", 6}}},
        {"removal claim", "/inter/shelves/hc/claim", {{"req-val", 6}}},
        {"special reward offer", Offer, Json::object()},
        {"special reward claim", "/inter/shelves/encourage/sdraw", {{"req-val", 2}, {"der-type", 0}}},
        {"withdrawal", Withdrawal, Payee},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string device = "device-" + std::to_string(++n), id = "request-" + std::to_string(n);
        const bool registers = c.Endpoint == Registration;
        std::string uuid = registers ? device : Register(device);
        if (!registers) {
            PassLevel(uuid, 6);         // gold to pay out,
            Post(Offer, Common(uuid));  // and an offer to claim
        }
        const Json body = With(Common(uuid), c.More);
        Reply first = Post(c.Endpoint, body, Attempt(id));
        ASSERT_EQ(first.Code(), "SUC-CODE") << first.Raw;
        if (registers) uuid = first.Body["bizResp"]["squUuid"].get<std::string>();
        // The answer is lost; the account moves on before the request comes again.
        now += 7;
        PassLevel(uuid, 6);
        const std::string before = Account(uuid);
        Reply again = Post(c.Endpoint, body, Attempt(id));
        EXPECT_EQ(again.Raw, first.Raw) << "the first answer, time and all";
        EXPECT_EQ(Account(uuid), before) << "the repeat changed nothing";
    }
}

TEST_P(RepeatedRequestTest, ARequestIdThatComesWithAnotherRequestIsRefused) {
    FlatEconomy();
    std::string uuid = Register(), other = Register("device-2");
    ASSERT_EQ(Post(Report, With(Common(uuid), {{"req-val", 6}}), Attempt("id-1")).Code(), "SUC-CODE");
    const std::string before = Account(uuid);
    ExpectRefusal(Post(Report, With(Common(uuid), {{"req-val", 60}}), Attempt("id-1")), "ERR-PARAM");
    ExpectRefusal(Post(Withdrawal, With(Common(uuid), Payee), Attempt("id-1")), "ERR-PARAM");
    EXPECT_EQ(Account(uuid), before);
    // Ids are the player's own: another player's request may carry the same one.
    EXPECT_EQ(Post(Report, With(Common(other), {{"req-val", 6}}), Attempt("id-1")).Code(), "SUC-CODE");
    EXPECT_EQ(Levels(other), 1);
    // A request without an id is never taken for a repeat.
    PassLevel(uuid, 6);
    PassLevel(uuid, 6);
    EXPECT_EQ(Levels(uuid), 3);
}

TEST_P(RepeatedRequestTest, TheMemoryReachesTheLastRequestsOfTheLastDaysOnly) {
    options.Economy.RememberedRequests = 3;
    options.Economy.RememberedRequestSeconds = 3600;
    RestartService();
    std::string uuid = Register();
    auto report = [&](const std::string& id) {
        return Post(Report, With(Common(uuid), {{"req-val", 1}}), Attempt(id)).Raw;
    };
    const std::string a = report("a");
    report("b");
    report("c");
    const std::string d = report("d");
    EXPECT_EQ(Levels(uuid), 4);
    now += 60;
    EXPECT_EQ(report("d"), d) << "among the last three";
    EXPECT_NE(report("a"), a) << "older than the last three: taken as a new report";
    EXPECT_EQ(Levels(uuid), 5);
    const std::string e = report("e");
    now += 3599;
    EXPECT_EQ(report("e"), e);
    now += 2;
    EXPECT_NE(report("e"), e) << "older than an hour";
    EXPECT_EQ(Levels(uuid), 7);
}

TEST_P(RepeatedRequestTest, AConstantMarkerCodeWorksWithTheDefaultsAndARepeatPassesTheOptionalCheck) {
    // A host may hand out the same marker code every time.
    const httplib::Headers constant = {{"sign-code", "0"}, {"sign-count", SignCount}};
    std::string uuid = Register("device-1", SignCount);
    EXPECT_EQ(Post("/inter/app/self/data", With(Common(uuid), {{"req-ara", "x"}}), constant).Body["InitCoin"],
              50);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(Post(Report, With(Common(uuid), {{"req-val", 5}}), constant).Code(), "SUC-CODE");
    EXPECT_EQ(Levels(uuid), 3);

    // With the check on, the HTTP library's resend (the same sign-code, the same request-id)
    // still gets its answer; a new request with a used code does not.
    options.Economy.RefuseReusedSignCode = true;
    RestartService();
    httplib::Headers resend = Attempt("id-9");
    Reply first = Post(Report, With(Common(uuid), {{"req-val", 5}}), resend);
    EXPECT_EQ(first.Code(), "SUC-CODE");
    EXPECT_EQ(Post(Report, With(Common(uuid), {{"req-val", 5}}), resend).Raw, first.Raw);
    ExpectRefusal(Post(Listing, Common(uuid),
                       {{"sign-code", resend.find("sign-code")->second}, {"sign-count", SignCount}}),
                  "ERR-SIGN");
    EXPECT_EQ(Levels(uuid), 4);
}

TEST_P(RepeatedRequestTest, RepeatsRacingThroughTwoServiceProcessesCountOnce) {
    FlatEconomy();
    service::GameService second;
    ASSERT_TRUE(second.Start(options)) << second.LastError();
    std::string uuid = Register();
    PassLevel(uuid, 6);
    const std::string paid = Balance(uuid);
    for (const auto& [endpoint, more] : {std::pair{Withdrawal, Payee}, {Report, Json{{"req-val", 6}}}}) {
        SCOPED_TRACE(endpoint);
        const Json body = With(Common(uuid), more);
        const std::string id = "race-" + endpoint, path = "/goods" + endpoint;
        std::vector<std::string> answers(8);
        std::vector<std::thread> clients;
        for (size_t i = 0; i < answers.size(); ++i) {
            clients.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", i % 2 ? second.Port() : service.Port());
                auto result = client.Post(path.c_str(), Attempt(id), body.dump(), "application/json");
                answers[i] = result ? result->body : "no answer";
            });
        }
        for (auto& t : clients)
            t.join();
        for (const std::string& answer : answers)
            EXPECT_EQ(answer, answers[0]);
        EXPECT_NE(answers[0].find("SUC-CODE"), std::string::npos) << answers[0];
    }
    service::SqlRows paidOut = Direct()->Query("SELECT count(*), sum(amount) FROM withdrawals");
    EXPECT_EQ(paidOut.Text(0, 0), "1") << "one payout";
    EXPECT_EQ(paidOut.Int(0, 1), std::lround(std::stod(paid) * 100));
    EXPECT_EQ(Levels(uuid), 2) << "the report raced in eight copies counts once";
    EXPECT_EQ(Balance(uuid), paid);
    second.Stop();
}

// The database commits, then its answer is lost on the way (a crash, a cut connection): the
// service answers ERR-SERVER for work that is done; the game's retry must not do it again.
class LostCommitTest : public ServiceFixture {
protected:
    StoreKind Store() const override { return StoreKind::Postgres; }
};

TEST_F(LostCommitTest, TheRetryOfACommitWhoseAnswerWasLostGetsTheStoredAnswer) {
    const std::string serverDir = CommitCutter::HostDir(options.DbPath);
    ASSERT_FALSE(serverDir.empty()) << options.DbPath;
    const std::string ownDir = "/tmp/shelfmatch-cut-" + std::to_string(::getpid());
    CommitCutter cutter(serverDir, ownDir);
    ASSERT_TRUE(cutter.Ok());
    service.Stop();
    options.DbPath = cutter.Through(options.DbPath);
    options.Economy.GoldHalvingBalance = 0;
    options.Economy.WithdrawThreshold = 1;
    StartService();
    std::string uuid = Register();
    struct Case {
        const char* Name;
        std::string Endpoint;
        Json More;
    };
    const Case cases[] = {{"level report", Report, {{"req-val", 6}}}, {"withdrawal", Withdrawal, Payee}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Json body = With(Common(uuid), c.More);
        cutter.CutNextCommit();
        const int cuts = cutter.Cuts();
        const std::string id = "lost-" + c.Endpoint;
        Reply lost = Post(c.Endpoint, body, Attempt(id));
        EXPECT_EQ(lost.Status, 500) << lost.Raw;
        EXPECT_EQ(lost.Code(), "ERR-SERVER");
        EXPECT_EQ(cutter.Cuts(), cuts + 1);
        Reply retry = Post(c.Endpoint, body, Attempt(id));
        EXPECT_EQ(retry.Code(), "SUC-CODE") << retry.Raw;
    }
    Json listing = Post(Listing, Common(uuid)).Body["bizResp"];
    EXPECT_EQ(listing["compGate"], 1) << "one level";
    EXPECT_EQ(listing["mkCount"], "6") << "of six triples";
    EXPECT_EQ(Direct()->Query("SELECT count(*) FROM withdrawals").Text(0, 0), "1");
    EXPECT_EQ(Balance(uuid), "0.00");
    std::filesystem::remove_all(ownDir);
}

TEST(RequestMemoryTest, AnswersComeBackAsGivenAndADamagedLineIsSkipped) {
    using service::RequestMemory;
    const int64_t t = 1'700'000'000;
    const RequestMemory::Json answers[] = {
        {{"bizMsg", ""},
         {"bizCode", "SUC-CODE"},
         {"Time", t},
         {"bizResp", {{"bal", "3.20"}, {"allGates", "1"}}}},
        {{"bizMsg", ""}, {"bizCode", "SUC-CODE"}, {"Time", t}, {"bizResp", "0"}},
        {{"bizMsg", "no special reward is on offer"}, {"bizCode", "ERR-CLAIM"}, {"Time", t}},
        {{"bizMsg", "two\nlines"}, {"bizCode", "ERR-GOLD"}, {"Time", t}},              // kept whole
        {{"bizMsg", ""}, {"bizCode", "SUC-CODE"}, {"Time", t - 5}, {"bizResp", "0"}},  // another time
        {{"InitCoin", 50}, {"RA1", "1"}},                                              // no envelope
    };
    std::vector<RequestMemory::Entry> entries;
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.dump());
        const std::string compact = RequestMemory::Compact(answer, t);
        EXPECT_EQ(RequestMemory::Decompact(compact, t).dump(), answer.dump());
        entries.push_back({RequestMemory::Digest(compact), 7, t, compact});
    }
    EXPECT_LT(RequestMemory::Compact(answers[0], t).size(), answers[0].dump().size() / 2);
    std::string text = RequestMemory::Encode(entries);
    EXPECT_EQ(RequestMemory::Decode(text), entries);
    text.insert(0, "zz 1 2\n1 2\n\n1 2 3 ?no answer\n");
    EXPECT_EQ(RequestMemory::Decode(text), entries);
}

}  // namespace
}  // namespace servicetest
