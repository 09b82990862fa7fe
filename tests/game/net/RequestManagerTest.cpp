/*
 * Sends RequestManager's calls to the fixture's scripted HTTP peer and checks three results: what
 * the callbacks receive, what lands in the shared user data, and what is logged. A test first
 * scripts the peer's answer, by default or by path, then sends, then pumps the main thread until
 * the exchange is over; only after that are counts and values read. User data, the log and the
 * cached answers outlive a single request, so tests that loop over cases put them back before the
 * next case.
 */
#include "game/net/InfoCache.h"
#include "game/net/RequestAccountService.h"
#include "tests/game/net/NetFixture.h"

namespace {

class RequestManagerTest : public NetFixture {
protected:
    // Runs `send` against the given answer body and pumps until the exchange is over.
    void Answer(const std::string& body, const std::function<void()>& send) {
        // Set before sending, so that the request cannot meet the body of the previous case.
        Peer.SetDefault(Json(body));
        // Taken before sending, because the peer keeps counting across calls: in the second row of
        // a table a plain "more than zero" would already hold before the new request arrived.
        std::size_t before = Peer.Count();
        send();
        // Neither condition is enough alone. The queue is also empty before anything was sent, and
        // a request the peer has counted may still have its answer waiting in the queue.
        PumpUntil(
            [&] { return Peer.Count() > before && engine::MainThreadQueue::Instance().Pending() == 0; });
        Settle();
    }
};

TEST_F(RequestManagerTest, AccountStepsTurnAnswersIntoSuccessFlags) {
    struct Case {
        const char* name;
        bool isRegister;
        std::string body;
        bool expected;
        std::string uuidAfter;
        bool malformed = false;  // a success whose identity cannot be used
    };
    // A success without any identity fails quietly, while an identity that is present but unusable
    // fails and is logged as well; malformed tells the two apart. The length limit is pinned from
    // both sides: 128 characters are taken, 129 are refused and "ab_cd" stays. Clear answers with
    // a plain string in bizResp and never touches the identity.
    const Case cases[] = {
        {"registered", true, R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"srv_42"}})", true, "srv_42"},
        {"register refused", true, R"({"bizCode":"ERR-SIGN","bizMsg":"bad sign","bizResp":{"squUuid":"x"}})",
         false, "ab_cd"},
        {"register success without identity", true, R"({"bizCode":"SUC-CODE"})", false, "ab_cd"},
        {"register success with empty identity", true, R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":""}})",
         false, "ab_cd", true},
        {"register empty answer", true, "", false, "ab_cd"},
        // An identity that later requests could not carry is no registration at all.
        {"register success with a space in the identity", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"srv 42"}})", false, "ab_cd", true},
        {"register success with a non-ASCII identity", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"srv\u00e942"}})", false, "ab_cd", true},
        {"register success with a control character", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"srv\u000942"}})", false, "ab_cd", true},
        {"register success with a 100 KB identity", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":")" + std::string(100 * 1024, 'a') + R"("}})", false,
         "ab_cd", true},
        {"register success with 128 characters", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":")" + std::string(128, 'a') + R"("}})", true,
         std::string(128, 'a')},
        {"register success with 129 characters", true,
         R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":")" + std::string(129, 'a') + R"("}})", false, "ab_cd",
         true},
        {"cleared", false, R"({"bizCode":"SUC-CODE","bizResp":"ok"})", true, "ab_cd"},
        {"clear refused", false, R"({"bizCode":"ERR-USER"})", false, "ab_cd"},
        {"clear empty answer", false, "", false, "ab_cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each row, since the first one leaves "srv_42" behind and a refused row must
        // show that the old identity was kept.
        Data().UUId = "ab_cd";
        Calls<bool> got;
        // Starts as the opposite of the expected result, so a callback that never ran cannot pass
        // for the right answer.
        got.Last = !c.expected;
        Answer(c.body, [&] {
            if (c.isRegister)
                RequestManager::Instance().Register(got.Callback());
            else
                RequestManager::Instance().Clear(got.Callback());
        });
        EXPECT_EQ(got.Count, 1);
        EXPECT_EQ(got.Last, c.expected);
        EXPECT_EQ(Data().UUId, c.uuidAfter);
        // A refused identity is reported by its length and the reason, never written out whole.
        EXPECT_EQ(Log.HasError("registration counts as failed"), c.malformed);
        // Checked on every error line of the row. Quoting the 102,400-character identity would go
        // far beyond this bound.
        for (const auto& line : Log.Errors())
            EXPECT_LT(line.size(), 400u);
        // Without this the error of the 129-character row would still be there for "cleared",
        // which expects none.
        Log.Clear();
    }
}

// Pins when each operation calls back. PassLevel stays silent on a refusal and on an empty answer;
// SpecialReward hands a refusal on but stays silent on an empty answer; SpecialRewardGet, Remove
// and GoldGet turn an empty answer into one call with a null pointer.
TEST_F(RequestManagerTest, OperationsCallBackAsTheirRulesSay) {
    const std::string success =
        R"({"bizCode":"SUC-CODE","bizResp":{"bal":"3.5","amt":"0.4","otherInfo":"0.05"}})";
    const std::string refusal = R"({"bizCode":"ERR-GOLD","bizMsg":"too little"})";
    RequestManager& r = RequestManager::Instance();
    struct Case {
        const char* name;
        std::function<void(int&, bool&)> send;  // counts calls, notes whether one came with nothing
        std::string body;
        int calls;
        bool withNothing;
    };
    // The parameter is generic because the operations deliver different answer types. The counters
    // are captured by reference, so they must live until the exchange has been pumped to its end,
    // and a null answer once seen stays noted.
    auto counted = [](int& n, bool& none) {
        return [&n, &none](auto answer) {
            ++n;
            none = none || !answer;
        };
    };
    const Case cases[] = {
        {"PassLevel success", [&](int& n, bool& z) { r.PassLevel(counted(n, z)); }, success, 1, false},
        {"PassLevel refusal", [&](int& n, bool& z) { r.PassLevel(counted(n, z)); }, refusal, 0, false},
        {"PassLevel nothing", [&](int& n, bool& z) { r.PassLevel(counted(n, z)); }, "", 0, false},
        {"SpecialReward refusal", [&](int& n, bool& z) { r.SpecialReward(counted(n, z)); }, refusal, 1,
         false},
        {"SpecialReward nothing", [&](int& n, bool& z) { r.SpecialReward(counted(n, z)); }, "", 0, false},
        {"SpecialRewardGet nothing", [&](int& n, bool& z) { r.SpecialRewardGet(counted(n, z)); }, "", 1,
         true},
        {"Remove nothing", [&](int& n, bool& z) { r.Remove(counted(n, z)); }, "", 1, true},
        {"GoldGet refusal", [&](int& n, bool& z) { r.GoldGet(counted(n, z)); }, refusal, 1, false},
        {"GoldGet nothing", [&](int& n, bool& z) { r.GoldGet(counted(n, z)); }, "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        bool withNothing = false;
        Answer(c.body, [&] { c.send(calls, withNothing); });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(withNothing, c.withNothing);
    }

    Calls<std::shared_ptr<PassLevelS2C>> passed;
    Answer(success, [&] { r.PassLevel(passed.Callback()); });
    ASSERT_TRUE(passed.Last && passed.Last->bizResp);
    EXPECT_EQ(passed.Last->bizResp->bal, "3.5");
    EXPECT_EQ(passed.Last->bizResp->otherInfo, "0.05");

    Calls<std::shared_ptr<GoldGetS2C>> withdrawal;
    // Here bizResp is a plain string, where PassLevel's answer holds an object.
    Answer(R"({"bizCode":"SUC-CODE","bizResp":"0"})", [&] { r.GoldGet(withdrawal.Callback()); });
    ASSERT_TRUE(withdrawal.Last);
    EXPECT_EQ(withdrawal.Last->bizResp, "0");
}

TEST_F(RequestManagerTest, ClaimWhenTheServiceIsUnreachableCallsBackOnceWithNothing) {
    RequestManager::Instance().SetServiceOrigin(RefusingOrigin());
    Calls<std::shared_ptr<SpecialRewardGetS2C>> got;
    // Preset to a real object, so that the null checked below must have come from the callback.
    got.Last = std::make_shared<SpecialRewardGetS2C>();
    RequestManager::Instance().SpecialRewardGet(got.Callback());
    // Waits on the callback and not through Answer, whose wait needs the peer to count a request;
    // at this origin none reaches it.
    PumpUntil([&] { return got.Count > 0; });
    Settle();
    EXPECT_EQ(got.Count, 1);
    EXPECT_FALSE(got.Last);
    // Four failures are logged against a single callback, so the caller hears only the final
    // outcome.
    EXPECT_EQ(std::count_if(Log.Errors().begin(), Log.Errors().end(),
                            [](const std::string& l) { return l.starts_with("RequestAsync Fail"); }),
              4);
}

TEST_F(RequestManagerTest, InitHandsTheConfigurationOverBeforeTheAnswersArrive) {
    Data().ConfigS2CData = ConfigS2CData{};
    // Differs from the default of 50, so the handed-over text must come from the current user
    // data.
    Data().ConfigS2CData->InitCoin = 77;
    std::vector<std::string> handedOver;
    std::vector<std::string> sentBeforeHandOver;  // request lines written before the hand-over
    Host->HandOver = [&](const std::string& json) {
        handedOver.push_back(json);
        for (const auto& line : Log.DevLines())
            if (line.starts_with("RequestAsync ==> url:")) sentBeforeHandOver.push_back(line);
    };
    // Scripted by path, because one Init sends both requests and each needs its own body.
    Peer.SetPathDefault(
        "/goods/inter/shelves/rod/topn",
        {200, R"({"bizCode":"SUC-CODE","bizResp":["9_2.00","8_1.00"]})", "application/json", 0.3});
    Peer.SetPathDefault(
        "/goods/inter/shelves/encourage/listing",
        {200, R"({"bizCode":"SUC-CODE","bizResp":{"otherInfo":"0.05"}})", "application/json", 0.3});

    RequestManager::Instance().Init();
    // Nothing has been pumped since Init returned, so the hand-over must have happened inside the
    // call.
    ASSERT_EQ(handedOver.size(), 1u);
    // Ranking first, then gold reward info, then the hand-over.
    ASSERT_EQ(sentBeforeHandOver.size(), 2u);
    // The trailing space ends the path, so a longer path with the same beginning would not match.
    EXPECT_TRUE(sentBeforeHandOver[0].starts_with("RequestAsync ==> url:" + Peer.Origin() +
                                                  "/goods/inter/shelves/rod/topn "))
        << sentBeforeHandOver[0];
    EXPECT_TRUE(sentBeforeHandOver[1].starts_with("RequestAsync ==> url:" + Peer.Origin() +
                                                  "/goods/inter/shelves/encourage/listing "))
        << sentBeforeHandOver[1];
    // Both answers are still outstanding, which shows that the hand-over did not wait for them.
    EXPECT_FALSE(InfoCache::Instance().Ranking);
    EXPECT_FALSE(GoldRewardInfo::S2C());
    auto config = nlohmann::json::parse(handedOver[0]);
    EXPECT_EQ(config["InitCoin"], 77);
    EXPECT_EQ(config["RA1"], "1");
    EXPECT_EQ(config.size(), 16u);  // every field, by its own name
    EXPECT_EQ(handedOver[0].find('-'), std::string::npos);

    PumpUntil([&] { return InfoCache::Instance().Ranking && GoldRewardInfo::S2C(); });
    // The amount arrives as the text "0.05" and is stored as a number.
    EXPECT_FLOAT_EQ(Data().RemoveGoldGet, 0.05f);
    EXPECT_EQ(Data().RankingNames.size(), 2u);
    // The arriving answers must not cause a second hand-over.
    EXPECT_EQ(handedOver.size(), 1u);
    std::vector<std::string> paths;
    for (const auto& seen : Peer.Requests())
        paths.push_back(seen.Path);
    EXPECT_EQ(paths.size(), 2u);
}

// Covers text that is no number, a missing bizResp and an empty text. In each case the answer
// itself is still stored, but the amount stays as it was.
TEST_F(RequestManagerTest, InitKeepsTheGoldPerTripleWhenTheAnswerHasNoNumber) {
    for (const char* body :
         {R"({"bizCode":"SUC-CODE","bizResp":{"otherInfo":"n/a"}})", R"({"bizCode":"SUC-CODE"})",
          R"({"bizCode":"SUC-CODE","bizResp":{"otherInfo":""}})"}) {
        SCOPED_TRACE(body);
        // The stored answer outlives the iteration. Left in place, it would end the wait below at
        // once, before the new answer was handled.
        GoldRewardInfo::S2C().reset();
        Data().RemoveGoldGet = 0.25f;
        Peer.SetDefault(Json(body));
        RequestManager::Instance().Init();
        PumpUntil([&] { return GoldRewardInfo::S2C() != nullptr; });
        EXPECT_FLOAT_EQ(Data().RemoveGoldGet, 0.25f);
    }
}

// All three steps are sent before anything is pumped, so the answers are told apart by path and
// the wait needs every callback.
TEST_F(RequestManagerTest, AccountServiceAdapterRunsTheFacadeSteps) {
    RequestAccountService service;
    Calls<bool> registered, cleared, configured;
    Peer.SetPathDefault("/goods/inter/app/reg/data",
                        Json(R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"n_1"}})"));
    Peer.SetPathDefault("/goods/inter/app/data/clear", Json(R"({"bizCode":"SUC-CODE"})"));
    // The configuration fields stand at the top level of this answer, without the bizCode and
    // bizResp wrapping of the other two.
    Peer.SetPathDefault("/goods/inter/app/self/data", Json(R"({"VCount":3})"));
    service.Register(registered.Callback());
    service.Clear(cleared.Callback());
    service.Config(configured.Callback());
    PumpUntil([&] { return registered.Count && cleared.Count && configured.Count; });
    EXPECT_TRUE(registered.Last && cleared.Last && configured.Last);
    EXPECT_EQ(Data().UUId, "n_1");
    EXPECT_EQ(Data().ConfigS2CData->VCount, 3);
}

}  // namespace
