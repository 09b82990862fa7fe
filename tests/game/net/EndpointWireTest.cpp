#include "tests/game/net/NetFixture.h"

#include <functional>
#include <regex>
#include <set>

namespace {

class EndpointWireTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // A success answer for everything keeps failed attempts, and with them repeated requests,
        // out of the counts below.
        Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE"})"));
    }

    // Runs one operation and returns the one request the peer saw.
    testpeer::Recorded SendOne(const std::function<void()>& send) {
        // Counting starts from the present total because one test may send several requests to the
        // same peer.
        std::size_t before = Peer.Count();
        send();
        PumpUntil(
            [&] { return Peer.Count() == before + 1 && engine::MainThreadQueue::Instance().Pending() == 0; });
        // A repeated request arriving during this extra time would make the count before + 2 and
        // fail the check.
        Settle();
        EXPECT_EQ(Peer.Count(), before + 1);
        return Peer.Requests().back();
    }
};

TEST_F(EndpointWireTest, EveryEndpointSendsItsPathAndExactBodyAndTheAccountsChangesTheirRequestId) {
    RequestManager& requests = RequestManager::Instance();
    struct Case {
        const char* name;
        std::function<void()> send;
        std::string path;
        std::string body;
        bool changesAccount = true;  // carries a request id of its own
    };
    const std::string common = R"("ver-code":"100","squ-uuid":"ab_cd")";
    const Case cases[] = {
        {"Register", [&] { requests.Register(nullptr); }, "/goods/inter/app/reg/data", "{" + common + "}"},
        {"Clear", [&] { requests.Clear(nullptr); }, "/goods/inter/app/data/clear",
         "{" + common + R"(,"req-ara":"ara_x"})"},
        {"Config", [&] { requests.Config(nullptr); }, "/goods/inter/app/self/data",
         "{" + common + R"(,"req-ara":"ara_x"})", false},
        {"GoldRewardInfo", [&] { requests.GoldRewardInfo(nullptr); },
         "/goods/inter/shelves/encourage/listing", "{" + common + "}", false},
        {"PassLevel", [&] { requests.PassLevel(nullptr); }, "/goods/inter/shelves/level/report",
         "{" + common + R"(,"req-val":5})"},
        {"Remove", [&] { requests.Remove(nullptr); }, "/goods/inter/shelves/hc/claim",
         "{" + common + R"(,"req-val":5})"},
        {"SpecialReward", [&] { requests.SpecialReward(nullptr); }, "/goods/inter/shelves/encourage/sshow",
         "{" + common + "}"},
        {"SpecialRewardGet", [&] { requests.SpecialRewardGet(nullptr); },
         "/goods/inter/shelves/encourage/sdraw", "{" + common + R"(,"req-val":5,"der-type":1})"},
        {"SpecialRewardGet after a video",
         [&] {
             SpecialRewardGetInfo::isNormalGet() = true;
             requests.SpecialRewardGet(nullptr);
         },
         "/goods/inter/shelves/encourage/sdraw", "{" + common + R"(,"req-val":5,"der-type":0})"},
        {"PMD", [&] { requests.PMD(nullptr); }, "/goods/inter/shelves/pop/list", "{" + common + "}", false},
        {"Ranking", [&] { requests.Ranking(nullptr); }, "/goods/inter/shelves/rod/topn", "{" + common + "}",
         false},
        // Values keep their underscores; only the keys are in wire form. No e-mail entered: null.
        {"GoldGet", [&] { requests.GoldGet(nullptr); }, "/goods/inter/shelves/encourage/mkaction",
         "{" + common +
             R"(,"req-val":3,"channel":2,"name":"Ann_Lee","email":null,"phoneNumber":"555_0100","otherInfo":"acct_9 x"})"},
    };
    std::set<std::string> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::UserData& data = Data();
        data.TotalRemoveTimes = 7;
        data.LastReportRemoveTimes = 2;
        data.Level = 3;
        data.UserInfo = ::UserInfo{"Ann_Lee", "555_0100", "", "acct_9 x", 2};
        testpeer::Recorded seen = SendOne(c.send);
        EXPECT_EQ(seen.Method, "POST");
        EXPECT_EQ(seen.Path, c.path);
        EXPECT_EQ(seen.Body, c.body);
        EXPECT_TRUE(nlohmann::json::accept(seen.Body));
        // A request that changes money or counts names itself; one that only reads does not.
        ASSERT_EQ(seen.HasHeader("request-id"), c.changesAccount);
        if (c.changesAccount) ids.insert(*seen.Header("request-id"));
    }
    EXPECT_EQ(ids.size(), 8u) << "each request its own";
    for (const std::string& id : ids)
        EXPECT_TRUE(std::regex_match(
            id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
}

TEST_F(EndpointWireTest, PayeeEmailWithUnderscoreAndAbsentRecordsGoOutUnchanged) {
    // Converting underscores over the whole body instead of just the keys would damage this
    // address.
    Data().UserInfo = ::UserInfo{"", "", "first_last@mail.example", "", 0};
    auto seen = SendOne([] { RequestManager::Instance().GoldGet(nullptr); });
    auto body = nlohmann::json::parse(seen.Body);
    EXPECT_EQ(body["email"], "first_last@mail.example");
    EXPECT_TRUE(body["name"].is_null());
    // Zero goes out as a number, unlike an empty text, which becomes null.
    EXPECT_EQ(body["channel"], 0);

    // No payee record at all, and no identity yet: nulls, never a crash or an empty text.
    Data().UserInfo.reset();
    Data().UUId.reset();
    seen = SendOne([] { RequestManager::Instance().GoldGet(nullptr); });
    body = nlohmann::json::parse(seen.Body);
    EXPECT_TRUE(body["squ-uuid"].is_null());
    for (const char* key : {"name", "email", "phoneNumber", "otherInfo"})
        EXPECT_TRUE(body[key].is_null()) << key;
}

TEST_F(EndpointWireTest, ReportsMoveTheReportedMarkWhenSentWhateverTheOutcome) {
    // No answer can come from here, so only the send itself can move the mark.
    RequestManager::Instance().SetServiceOrigin(RefusingOrigin());
    struct Case {
        const char* name;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"PassLevel", [] { RequestManager::Instance().PassLevel(nullptr); }},
        {"Remove", [] { RequestManager::Instance().Remove(nullptr); }},
        {"SpecialRewardGet", [] { RequestManager::Instance().SpecialRewardGet(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data().TotalRemoveTimes = 12;
        Data().LastReportRemoveTimes = 4;
        c.send();
        // Nothing is pumped between the send and this check, so the mark goes from 4 to 12 inside
        // the call.
        EXPECT_EQ(Data().LastReportRemoveTimes, 12);  // right away, before any answer
    }
    // The others leave it alone.
    Data().LastReportRemoveTimes = 4;
    // Neither request carries the removal count. Moving the mark here would drop 12 - 4 = 8
    // removals from the next report.
    RequestManager::Instance().SpecialReward(nullptr);
    RequestManager::Instance().GoldGet(nullptr);
    EXPECT_EQ(Data().LastReportRemoveTimes, 4);
}

TEST_F(EndpointWireTest, IosUsesItsOwnPathPrefix) {
    // Setting this after set-up is enough, as the prefix is chosen at the send: /goods becomes
    // /igoods/pro and the rest of the path stays.
    Host->Ios = true;
    auto seen = SendOne([] { RequestManager::Instance().SpecialReward(nullptr); });
    EXPECT_EQ(seen.Path, "/igoods/pro/inter/shelves/encourage/sshow");
}

}  // namespace
