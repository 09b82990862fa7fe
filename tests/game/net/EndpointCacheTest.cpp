/*
 * Checks what RequestManager's endpoints keep between requests, using a test peer that counts
 * requests and returns a set body. A test sets the body, makes a request with a Calls object that
 * counts callbacks, and pumps until the answer is in. A gold reward answer is reused for a limited
 * time, a ranking or configuration for the rest of the run, while marquee answers add lines to a
 * store. The tests then look at the caches, the user's record and the peer's count.
 */
#include "game/net/InfoCache.h"
#include "tests/game/net/NetFixture.h"

#include <regex>
#include <set>

namespace {

class EndpointCacheTest : public NetFixture {};

TEST_F(EndpointCacheTest, GoldRewardInfoIsReusedForSixtySecondsOnTheGameClock) {
    Peer.SetDefault(Json(
        R"({"bizCode":"SUC-CODE","bizResp":{"drawNums":2,"mkCount":"3","mkShow":"1.50","otherInfo":"0.05","compGate":9}})"));
    RequestManager& requests = RequestManager::Instance();
    Calls<std::shared_ptr<GoldRewardS2C>> first;
    requests.GoldRewardInfo(first.Callback());
    PumpUntil([&] { return first.Count == 1; });
    ASSERT_TRUE(first.Last && first.Last->bizResp);
    // The arrival time on the game clock is stamped into the answer, and its age in the steps
    // below counts from there.
    EXPECT_EQ(first.Last->Time, TimeUtils::Instance().TimeSeconds());
    EXPECT_EQ(first.Last->bizResp->drawNums, 2);
    EXPECT_EQ(first.Last->bizResp->mkShow, "1.50");

    // At an age of exactly 60 s the answer is still reused, as the same object; at 61 s a new
    // request goes out.
    TimeUtils::ShiftClock(std::chrono::seconds(60));
    Calls<std::shared_ptr<GoldRewardS2C>> cached;
    requests.GoldRewardInfo(cached.Callback());
    EXPECT_EQ(cached.Count, 1);  // answered inside the call
    EXPECT_EQ(cached.Last, first.Last);
    EXPECT_EQ(Peer.Count(), 1u);

    TimeUtils::ShiftClock(std::chrono::seconds(1));  // 61 s after the answer arrived
    Calls<std::shared_ptr<GoldRewardS2C>> fresh;
    requests.GoldRewardInfo(fresh.Callback());
    EXPECT_EQ(fresh.Count, 0);
    PumpUntil([&] { return fresh.Count == 1; });
    EXPECT_EQ(Peer.Count(), 2u);
    EXPECT_NE(fresh.Last, first.Last);
    EXPECT_EQ(GoldRewardInfo::S2C(), fresh.Last);
    EXPECT_EQ(fresh.Last->Time, TimeUtils::Instance().TimeSeconds());

    // No usable answer leaves the last good one in place (and the caller without a call).
    TimeUtils::ShiftClock(std::chrono::seconds(100));
    Peer.SetDefault(Json(""));
    Calls<std::shared_ptr<GoldRewardS2C>> none;
    requests.GoldRewardInfo(none.Callback());
    // No callback will come to wait for, so the test waits for the third request to reach the peer
    // and for the main-thread queue to run empty, then settles, before it checks for a count of 0.
    PumpUntil([&] { return Peer.Count() == 3u && engine::MainThreadQueue::Instance().Pending() == 0; });
    Settle();
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(GoldRewardInfo::S2C(), fresh.Last);
}

TEST_F(EndpointCacheTest, RankingRowsGetNamesThatStayWithTheirPositions) {
    Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE","bizResp":["5_1.20","3_0.80","2_0.10"]})"));
    RequestManager& requests = RequestManager::Instance();
    Calls<std::shared_ptr<RankingS2C>> first;
    requests.Ranking(first.Callback());
    PumpUntil([&] { return first.Count == 1; });
    ASSERT_TRUE(first.Last && first.Last->list);

    // A copy, because Clean() below discards the record and these names are compared with the ones
    // of the next run.
    const std::vector<std::string> names = Data().RankingNames;
    ASSERT_EQ(names.size(), 3u);
    const auto& rows = *first.Last->list;
    ASSERT_EQ(rows.size(), 3u);
    // The text "5_1.20" at index 0 becomes rank 0, level 5 and gold "1.20"; the amount stays text,
    // so its trailing zero is kept.
    const int levels[] = {5, 3, 2};
    const char* gold[] = {"1.20", "0.80", "0.10"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].Rank, i);
        EXPECT_EQ(rows[i].Level, levels[i]);
        EXPECT_EQ(rows[i].GoldGet, gold[i]);
        EXPECT_EQ(rows[i].Player, "Player_" + names[i]);
    }

    // Later requests of the run are answered from the first answer without sending.
    Calls<std::shared_ptr<RankingS2C>> again;
    requests.Ranking(again.Callback());
    EXPECT_EQ(again.Count, 1);
    EXPECT_EQ(again.Last, first.Last);
    EXPECT_EQ(Peer.Count(), 1u);

    // A new run (fresh caches) with the stored record shows the same names; a longer list
    // adds names only for the new positions.
    std::string stored = Data().ToText();
    Clean();
    UserManager::Instance().UserData = ::UserData::FromText(stored);
    RequestManager::Instance().SetServiceOrigin(Peer.Origin());
    Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE","bizResp":["5_1.20","3_0.80","2_0.10","1_0.01"]})"));
    Calls<std::shared_ptr<RankingS2C>> nextRun;
    RequestManager::Instance().Ranking(nextRun.Callback());
    PumpUntil([&] { return nextRun.Count == 1; });
    ASSERT_EQ(nextRun.Last->list->size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*nextRun.Last->list)[i].Player, "Player_" + names[i]);
    ASSERT_EQ(Data().RankingNames.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(Data().RankingNames.begin(), Data().RankingNames.begin() + 3), names);
}

TEST_F(EndpointCacheTest, RankingSkipsMalformedRowsAndKeepsEvenARefusal) {
    // Three rows fail: one has no underscore, and "x" and "7.5" are not whole levels. In
    // "4_0.30_extra" the part after the second underscore is ignored. The outcome code is an
    // error, yet the rows are still handed on.
    Peer.SetDefault(
        Json(R"({"bizCode":"ERR-X","bizResp":["5_1.20","nounderscore","x_0.5","7.5_1","4_0.30_extra"]})"));
    Calls<std::shared_ptr<RankingS2C>> got;
    RequestManager::Instance().Ranking(got.Callback());
    PumpUntil([&] { return got.Count == 1; });
    ASSERT_TRUE(got.Last->list);
    const auto& rows = *got.Last->list;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Rank, 0);
    EXPECT_EQ(rows[1].Rank, 4);  // the service's position, so its name stays with it
    EXPECT_EQ(rows[1].Level, 4);
    EXPECT_EQ(rows[1].GoldGet, "0.30");
    // Names are made for all five positions, skipped ones included, so a row that fails does not
    // shift the names of the rows after it.
    EXPECT_EQ(Data().RankingNames.size(), 5u);
    EXPECT_TRUE(Log.HasError("skipped 3"));
    EXPECT_EQ(InfoCache::Instance().Ranking, got.Last);  // cached whatever its outcome code
}

TEST_F(EndpointCacheTest, PlayerNamesHaveTheFourForms) {
    struct Case {
        int k;
        const char* name;
    };
    for (Case c : {Case{0, "K7Q3"}, Case{1, "KQ73"}, Case{2, "Kq73"}, Case{3, "K7q3"}})
        EXPECT_EQ(RankingInfo::MakePlayerName('K', 'Q', 7, 3, c.k), c.name);

    // The alternatives follow the forms k = 0 to 3 in order.
    const std::regex form(
        "[A-Z][0-9][A-Z][0-9]|[A-Z][A-Z][0-9][0-9]|[A-Z][a-z][0-9][0-9]|[A-Z][0-9][a-z][0-9]");
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        std::string name = RankingInfo::GetPlayerName();
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        seen.insert(name);
    }
    // Each form allows 26 * 26 * 100 = 67,600 names, so 400 draws hardly repeat and the limit of
    // 300 leaves wide room.
    EXPECT_GT(seen.size(), 300u);  // random, not one name over and over
}

TEST_F(EndpointCacheTest, MarqueeStoreIsTrimmedThirtyAtATimeAndTheIndexFollows) {
    struct Case {
        int index;
        int expectedIndex;
    };
    // 58 old lines and 5 new ones make 63, which is over 60, so the oldest 30 go: 33 stay,
    // starting at "old30". The index moves back by the same 30, from 45 to 15, and stops at 0 when
    // it was 20.
    for (Case c : {Case{20, 0}, Case{45, 15}}) {
        SCOPED_TRACE(c.index);
        std::vector<PMDS2CData>& store = PMDInfo::PMD2CDatas();
        store.clear();
        for (int i = 0; i < 58; ++i)
            store.push_back({"p", "old" + std::to_string(i), "1"});
        PMDInfo::Index() = c.index;
        Peer.SetDefault(
            Json(R"({"bizCode":"SUC-CODE","bizResp":["1h_5.00","2h_6.00","3h_7.00","4h_8.00","5h_9.00"]})"));
        Calls<std::shared_ptr<PMDS2C>> got;
        RequestManager::Instance().PMD(got.Callback());
        PumpUntil([&] { return got.Count == 1; });
        ASSERT_TRUE(got.Last && got.Last->list);
        EXPECT_EQ(got.Last->list->size(), 5u);
        ASSERT_EQ(store.size(), 33u);
        EXPECT_EQ(store.front().Times, "old30");
        EXPECT_EQ(store.back().Times, "5h");
        EXPECT_EQ(store.back().Count, "9.00");
        EXPECT_EQ(PMDInfo::Index(), c.expectedIndex);
        EXPECT_EQ(PMDInfo::LastAnswer(), got.Last);
    }
    const std::regex player("player _[A-Za-z0-9]{4}");
    // The service's lines hold just a time and an amount, such as "5h_9.00", so the player name is
    // made up on this side. The old lines do not end in "h" and are passed over.
    for (const auto& line : PMDInfo::PMD2CDatas())
        if (line.Times.ends_with("h")) {
            EXPECT_TRUE(std::regex_match(line.Player, player)) << line.Player;
        }
}

TEST_F(EndpointCacheTest, MarqueeHandsOnOnlySuccessesWithLines) {
    struct Case {
        const char* body;
        bool handed;
        std::size_t stored;
    };
    // Unlike the ranking, an answer with an error code is neither stored nor handed on, and
    // neither is one whose bizResp is absent or no list. A line without an underscore is dropped
    // while its neighbours stay, which leaves 2.
    const Case cases[] = {
        {R"({"bizCode":"SUC-CODE","bizResp":["a_1","bad","b_2"]})", true, 2},
        {R"({"bizCode":"ERR-X","bizResp":["a_1"]})", false, 0},
        {R"({"bizCode":"SUC-CODE"})", false, 0},
        {R"({"bizCode":"SUC-CODE","bizResp":"a_1"})", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        PMDInfo::PMD2CDatas().clear();
        Peer.SetDefault(Json(c.body));
        std::size_t before = Peer.Count();
        Calls<std::shared_ptr<PMDS2C>> got;
        RequestManager::Instance().PMD(got.Callback());
        PumpUntil(
            [&] { return Peer.Count() == before + 1 && engine::MainThreadQueue::Instance().Pending() == 0; });
        Settle();
        EXPECT_EQ(got.Count, c.handed ? 1 : 0);
        EXPECT_EQ(PMDInfo::PMD2CDatas().size(), c.stored);
    }
    // An oversized answer still leaves the store within its 60 lines.
    std::string many = R"({"bizCode":"SUC-CODE","bizResp":[)";
    for (int i = 0; i < 130; ++i) {
        if (i) many += ',';
        many.append("\"t").append(std::to_string(i)).append("_1\"");
    }
    Peer.SetDefault(Json(many + "]}"));
    PMDInfo::PMD2CDatas().clear();
    // The 130 lines shrink by 30 at a time until they fit in 60: 100, 70, 40. The index loses the
    // same 90 and ends at 10.
    PMDInfo::Index() = 100;
    Calls<std::shared_ptr<PMDS2C>> big;
    RequestManager::Instance().PMD(big.Callback());
    PumpUntil([&] { return big.Count == 1; });
    EXPECT_EQ(PMDInfo::PMD2CDatas().size(), 40u);
    EXPECT_EQ(PMDInfo::PMD2CDatas().back().Times, "t129");
    EXPECT_EQ(PMDInfo::Index(), 10);
}

TEST_F(EndpointCacheTest, MarqueeInGoldHiddenModeSendsNothing) {
    Host->HideGold = true;
    Calls<std::shared_ptr<PMDS2C>> got;
    RequestManager::Instance().PMD(got.Callback());
    // Gives a request that was sent after all time to reach the peer before the counts are
    // checked.
    testpeer::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(got.Count, 0);
    EXPECT_EQ(Peer.Count(), 0u);
}

TEST_F(EndpointCacheTest, ConfigurationIsAskedForOnceAndMissingKeysKeepDefaults) {
    Peer.SetDefault(Json(R"({"InitCoin":80,"FPOP1":-1,"RA1":"2","Extra":1})"));
    UserManager::Instance().IsFirstGame = true;
    Calls<bool> got;
    RequestManager::Instance().Config(got.Callback());
    PumpUntil([&] { return got.Count == 1; });
    EXPECT_TRUE(got.Last);
    ASSERT_TRUE(Data().ConfigS2CData);
    EXPECT_EQ(Data().ConfigS2CData->InitCoin, 80);
    EXPECT_EQ(Data().ConfigS2CData->FPOP1, -1);
    EXPECT_EQ(Data().ConfigS2CData->RA1, "2");
    EXPECT_EQ(Data().ConfigS2CData->VCount, 10);  // absent: the default
    EXPECT_EQ(Data().Coin, 80);                   // the first-run rule ran on it
    EXPECT_EQ(Data().GetCoinRemainTimes, 10);     // and the daily rule

    // Empties the record but not the cache, so the 80 below has to come from the kept answer,
    // which is applied to the record again.
    Data().ConfigS2CData.reset();
    Calls<bool> again;
    RequestManager::Instance().Config(again.Callback());
    EXPECT_EQ(again.Count, 1);  // from the cache, at once
    EXPECT_TRUE(again.Last);
    EXPECT_EQ(Data().ConfigS2CData->InitCoin, 80);
    EXPECT_EQ(Peer.Count(), 1u);
}

TEST_F(EndpointCacheTest, ConfigurationThatIsNoObjectIsAFailureAndNotKept) {
    for (const char* body : {"", "<html>busy</html>", "[1,2,3]", "\"SUC-CODE\""}) {
        SCOPED_TRACE(body);
        Peer.SetDefault(Json(body));
        Calls<bool> got;
        // Starts at true so that the false below must come from the callback.
        got.Last = true;
        RequestManager::Instance().Config(got.Callback());
        PumpUntil([&] { return got.Count == 1; });
        // PumpUntil stops at the first call; settling lets a second one arrive, which the next
        // check would catch.
        Settle();
        EXPECT_EQ(got.Count, 1);
        EXPECT_FALSE(got.Last);
        EXPECT_FALSE(Data().ConfigS2CData);
        EXPECT_FALSE(InfoCache::Instance().Config);
    }
    EXPECT_EQ(Peer.Count(), 4u);  // each one asked again
}

}  // namespace
