/*
 * Gives the RequestManager operations answers that can't be read, or that hold wrongly typed
 * members, and checks the number of callbacks, the absence of retries and the error lines.
 * Operations builds a table of sends, each of which reports its callbacks into a counter. The main
 * test runs the whole table once for each bad body, with the requests under way together, and
 * compares the counters only after all of them have ended. The other test follows one partly wrong
 * answer down to its single members.
 */
#include "game/net/InfoCache.h"
#include "tests/game/net/NetFixture.h"

#include <functional>

namespace {

class MalformedAnswerTest : public NetFixture {};

// Every operation, with whether it promises a call even when no usable answer came.
struct Operation {
    const char* name;
    // Leaves out the /goods part, because the error lines name the path in this form.
    const char* path;
    // If true, exactly one call must come even for an unreadable answer. If false, silence is
    // allowed too, but never a second call.
    bool alwaysCalls;
    // True for Config alone, which needs no error line when the answer is a readable object.
    bool readsWholeAnswerAsConfig;
    // The counter is kept by reference until the callback runs, so it must outlive the request.
    std::function<void(int&)> send;
};

std::vector<Operation> Operations() {
    // The parameter is auto because the operations deliver different types. The value is ignored
    // and only the call is counted.
    auto count = [](int& n) { return [&n](auto) { ++n; }; };
    RequestManager& r = RequestManager::Instance();
    // Capturing r by reference binds to the singleton itself, so the sends work after this
    // function returns. They must not be used after that singleton is reset.
    return {
        {"Register", "/inter/app/reg/data", true, false, [&r, count](int& n) { r.Register(count(n)); }},
        {"Clear", "/inter/app/data/clear", true, false, [&r, count](int& n) { r.Clear(count(n)); }},
        {"Config", "/inter/app/self/data", true, true, [&r, count](int& n) { r.Config(count(n)); }},
        {"Ranking", "/inter/shelves/rod/topn", false, false, [&r, count](int& n) { r.Ranking(count(n)); }},
        {"GoldRewardInfo", "/inter/shelves/encourage/listing", false, false,
         [&r, count](int& n) { r.GoldRewardInfo(count(n)); }},
        {"PassLevel", "/inter/shelves/level/report", false, false,
         [&r, count](int& n) { r.PassLevel(count(n)); }},
        {"SpecialReward", "/inter/shelves/encourage/sshow", false, false,
         [&r, count](int& n) { r.SpecialReward(count(n)); }},
        {"SpecialRewardGet", "/inter/shelves/encourage/sdraw", true, false,
         [&r, count](int& n) { r.SpecialRewardGet(count(n)); }},
        {"Remove", "/inter/shelves/hc/claim", true, false, [&r, count](int& n) { r.Remove(count(n)); }},
        {"PMD", "/inter/shelves/pop/list", false, false, [&r, count](int& n) { r.PMD(count(n)); }},
        {"GoldGet", "/inter/shelves/encourage/mkaction", true, false,
         [&r, count](int& n) { r.GoldGet(count(n)); }},
    };
}

TEST_F(MalformedAnswerTest, EveryOperationCallsBackAtMostOnceAndSaysWhatWasWrong) {
    // The brackets balance, so this is correct JSON syntax, 2000 levels deep, with a list on the
    // outside.
    std::string deep(2000, '[');
    deep += std::string(2000, ']');
    // A success in every other way, with a member nested far deeper than any answer of ours.
    const std::string deepInside = R"({"bizCode":"SUC-CODE","bizResp":{"squUuid":"u1","x":)" +
                                   std::string(200000, '[') + std::string(200000, ']') + "}}";
    struct Body {
        const char* name;
        std::string text;
        // Also false for texts that start as an object but can't be read as one: those cut short,
        // nested too deeply or holding bad UTF-8.
        bool isObject;
    };
    // The last three are readable objects with unusable values. For example, 99999999999 is above
    // the 32-bit maximum of 2147483647, and 1e300 doesn't fit a 64-bit integer either.
    const Body bodies[] = {
        {"plain text", "Service Unavailable", false},
        {"cut short", R"({"bizCode":"SUC-CODE","bizResp":{"squ)", false},
        {"a list", R"([{"bizCode":"SUC-CODE"}])", false},
        {"a text", R"("SUC-CODE")", false},
        {"null", "null", false},
        {"deep nesting", deep, false},
        {"deep nesting inside a success", deepInside, false},
        {"bad UTF-8", "{\"bizCode\":\"SUC-CODE\",\"bizMsg\":\"\xff\xfe\"}", false},
        {"wrong member types",
         R"({"bizCode":5,"bizMsg":["x"],"Time":"soon","bizResp":{"squUuid":7,"bal":1.5,"drawNums":"2","amt":{}}})",
         true},
        {"bad list entries", R"({"bizCode":1.5,"bizResp":[1,"5_x",null,"a_b",{"k":"v"},"_"]})", true},
        {"out of range",
         R"({"bizCode":"SUC-CODE","Time":1e300,"bizResp":{"drawNums":99999999999,"compGate":-1e12}})", true},
    };
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        InfoCache::Reset();  // cached answers would keep the next ones from being sent
        Log.Clear();
        Peer.SetDefault(Json(body.text));
        std::vector<Operation> ops = Operations();
        // Sized once, before the sends: the callbacks hold references to the elements, which
        // growing the vector could leave dangling.
        std::vector<int> calls(ops.size(), 0);
        std::size_t before = Peer.Count();
        for (std::size_t i = 0; i < ops.size(); ++i)
            ops[i].send(calls[i]);
        // Every request has had its final answer handed over (the peer counts a request before
        // its answer is back).
        PumpUntil([&] {
            return Peer.Count() == before + ops.size() && HttpManager::Instance().InFlight() == 0 &&
                   engine::MainThreadQueue::Instance().Pending() == 0;
        });
        Settle();
        // A bad answer is not a transport failure: no retries.
        EXPECT_EQ(Peer.Count(), before + ops.size());
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const Operation& op = ops[i];
            SCOPED_TRACE(op.name);
            if (op.alwaysCalls) {
                EXPECT_EQ(calls[i], 1);
            } else {
                EXPECT_LE(calls[i], 1);
            }
            // The whole configuration answer is read as the configuration: an object of other
            // keys is simply one with defaults.
            if (!(body.isObject && op.readsWholeAnswerAsConfig)) {
                // The paths differ and none begins another, so one operation's line can't stand in
                // for a missing one of another.
                EXPECT_TRUE(Log.HasError(std::string("answer from ") + op.path)) << "no error line";
            }
        }
    }
}

TEST_F(MalformedAnswerTest, WrongTypesAreReportedInOneLineAndTheRestIsRead) {
    // Three members have the wrong type: bizMsg, drawNums and mkShow. The other two inside bizResp
    // are right and must still be read.
    Peer.SetDefault(Json(
        R"({"bizCode":"SUC-CODE","bizMsg":7,"bizResp":{"drawNums":"2","mkCount":"4","mkShow":1.5,"otherInfo":"0.05"}})"));
    Calls<std::shared_ptr<GoldRewardS2C>> got;
    RequestManager::Instance().GoldRewardInfo(got.Callback());
    PumpUntil([&] { return got.Count == 1; });
    ASSERT_TRUE(got.Last && got.Last->bizResp);
    // Success depends on bizCode, and a wrongly typed message doesn't change it.
    EXPECT_TRUE(got.Last->IsSuccess());
    // The text "2" is not converted to a number, so the member keeps its default. In the same way
    // 1.5 does not become a text in mkShow.
    EXPECT_EQ(got.Last->bizResp->drawNums, 0);
    EXPECT_EQ(got.Last->bizResp->mkCount, "4");
    EXPECT_EQ(got.Last->bizResp->mkShow, "");
    EXPECT_EQ(got.Last->bizResp->otherInfo, "0.05");
    // Three wrong members still give a single line, which names each of them. Nested ones appear
    // with their path from the top of the answer, such as bizResp.drawNums.
    ASSERT_EQ(Log.Errors().size(), 1u);
    const std::string& line = Log.Errors()[0];
    EXPECT_NE(line.find("/inter/shelves/encourage/listing"), std::string::npos) << line;
    EXPECT_NE(line.find("\"bizMsg\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"bizResp.drawNums\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"bizResp.mkShow\""), std::string::npos) << line;
}

}  // namespace
