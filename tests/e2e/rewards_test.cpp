// The rewards as a player meets them, through the automation port against the embedded
// reference service: what cleared triples earn at level 3 (the plain grant, the special reward
// every FPOP1-th removal with its doubled claim, the videos forced by giving up, nothing for an
// offer of nothing, the rating prompt at R1), the daily coins, the lucky box, the tasks, a late
// video report, and claims that survive a kill.
#include "RewardSupport.h"

#include <cmath>

namespace {

using play::IsOpen;
using play::Player;
using play::PopTipIds;
using play::Settle;
using play::TempDir;
using rewards::IsActive;
using rewards::PlayUntilRemoval;
using rewards::Tap;

const std::vector<std::string> ShortVideos{"--video-seconds", "0.5"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The video asked for by the last tap plays to its end and its report has been handled.
void WatchVideo(GameProcess& game) {
    game.Send("wait 0.8");
    Settle(game);
}

TEST(Rewards, FromLevelThreeEveryFifthRemovalAsksForASpecialReward) {
    const auto dir = TempDir("special");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["CurrentLevelRemoveTimes"] = 3; });
    GameProcess game(dir, ShortVideos);
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const float perTriple = Player(game)["RemoveGoldGet"];
    ASSERT_GT(perTriple, 0.f) << "the service announced the gold of a triple";

    for (int removal = 4; removal <= 15; ++removal) {
        SCOPED_TRACE("removal " + std::to_string(removal) + " of the level");
        const nlohmann::json before = Player(game);
        const nlohmann::json after = PlayUntilRemoval(game);
        ASSERT_EQ(after["CurrentLevelRemoveTimes"], removal);
        Settle(game);
        game.Send("wait 0.4");
        if (removal % 5 != 0) {
            EXPECT_FALSE(IsOpen(game, "GetPanel"));
            EXPECT_NEAR(after["Gold"].get<float>(), before["Gold"].get<float>() + perTriple, 1e-3);
            EXPECT_EQ(after["GetGoldRewardTimes"], before["GetGoldRewardTimes"].get<int>() + 1);
            continue;
        }
        ASSERT_TRUE(IsOpen(game, "GetPanel")) << "the service offered a special reward";
        EXPECT_FLOAT_EQ(after["Gold"].get<float>(), before["Gold"].get<float>())
            << "nothing until it is claimed";
        if (removal < 15) {
            // Given up: the plain grant of the triple instead.
            Tap(game, std::string(rewards::Reward) + "AbandonBtn");
            const nlohmann::json claimed = Player(game);
            EXPECT_NEAR(claimed["Gold"].get<float>(), before["Gold"].get<float>() + perTriple, 1e-3);
            EXPECT_EQ(claimed["SpecialRewardInfoAbandonTimes"], removal / 5);
        } else {
            // Doubled: the service confirms it; its coins come and the gold is the service's.
            Tap(game, std::string(rewards::Reward) + "DoubleGetBtn");
            WatchVideo(game);
            const nlohmann::json claimed = Player(game);
            EXPECT_EQ(claimed["Coin"], before["Coin"].get<int>() + 5);
            EXPECT_GT(claimed["Gold"].get<float>(), before["Gold"].get<float>() + 2 * perTriple);
            EXPECT_EQ(claimed["SpecialRewardInfoAbandonTimes"], 0);
        }
        game.Send("wait 0.5");
        ASSERT_FALSE(IsOpen(game, "GetPanel"));
    }
}

TEST(Rewards, ThreeGivenUpSpecialRewardsForceOneVideoAndADoubledClaimStartsTheCountAgain) {
    const auto dir = TempDir("forced");
    rewards::LevelThreePlayer(dir);
    GameProcess game(dir, With(ShortVideos, rewards::Economy(dir, R"({"Config": {"FPOP1": -1}})")));
    ASSERT_TRUE(game.Ready());
    Settle(game);
    // Every removal is special: give up, give up, give up, double, give up, give up, give up.
    const bool doubled[] = {false, false, false, true, false, false, false};
    const int forcedAfter[] = {0, 0, 1, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("offer " + std::to_string(i + 1));
        PlayUntilRemoval(game);
        Settle(game);
        play::Until(game, "panel GetPanel 0.4");
        const int shown = play::State(game, "host")["videosShown"];
        Tap(game, std::string(rewards::Reward) + (doubled[i] ? "DoubleGetBtn" : "AbandonBtn"));
        const nlohmann::json host = play::State(game, "host");
        EXPECT_EQ(Player(game)["SpecialRewardForcePopVTimes"], forcedAfter[i]);
        const bool forced = forcedAfter[i] > (i > 0 ? forcedAfter[i - 1] : 0);
        if (forced) {
            EXPECT_EQ(host["videosShown"], shown + 1);
            ASSERT_TRUE(host["video"].is_object());
            EXPECT_EQ(host["video"]["kind"], "interstitial");
        } else if (!doubled[i]) {
            EXPECT_EQ(host["videosShown"], shown) << "no video forced";
        }
        WatchVideo(game);
        game.Send("wait 0.5");
        ASSERT_FALSE(IsOpen(game, "GetPanel"));
    }
}

TEST(Rewards, AnOfferOfNothingOpensNothingAndGrantsNothing) {
    const auto dir = TempDir("nothing");
    rewards::LevelThreePlayer(dir);
    GameProcess game(dir, rewards::Economy(dir, R"({"SpecialRewardsPerDay": 0, "Config": {"FPOP1": -1}})"));
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const nlohmann::json before = Player(game);
    PlayUntilRemoval(game);
    Settle(game);
    game.Send("wait 1");
    EXPECT_FALSE(IsOpen(game, "GetPanel"));
    const nlohmann::json after = Player(game);
    EXPECT_FLOAT_EQ(after["Gold"].get<float>(), before["Gold"].get<float>());
    EXPECT_EQ(after["Coin"], before["Coin"]);
    EXPECT_EQ(after["GetGoldRewardTimes"], before["GetGoldRewardTimes"]);
}

TEST(Rewards, TheRatingPromptComesOnTheGrantThatReachesR1) {
    const auto dir = TempDir("rating");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["GetGoldRewardTimes"] = 5; });
    const auto log = dir / "game.log";
    const std::string prompt = "the rating prompt opens";
    const bool ratingPanelExists =
        std::filesystem::exists(SHELFMATCH_SOURCE_DIR "/resources/panels/AppraisePanel.json");
    {
        rewards::LogToFile toFile(log);
        GameProcess game(dir, {"--dev"});
        ASSERT_TRUE(game.Ready());
        Settle(game);
        EXPECT_EQ(PlayUntilRemoval(game)["GetGoldRewardTimes"], 6);
        game.Send("wait 0.5");
        EXPECT_EQ(rewards::LinesWith(log, prompt), 0);
        EXPECT_EQ(PlayUntilRemoval(game)["GetGoldRewardTimes"], 7);
        game.Send("wait 0.5");
        EXPECT_EQ(rewards::LinesWith(log, prompt), 1);
        if (ratingPanelExists) {
            EXPECT_TRUE(IsOpen(game, "AppraisePanel"));
        }
        game.Send("quit");
        game.Wait();
    }
    // Past R1 it never comes again.
    {
        rewards::LogToFile toFile(log);
        GameProcess game(dir, {"--dev"});
        ASSERT_TRUE(game.Ready());
        Settle(game);
        EXPECT_EQ(PlayUntilRemoval(game)["GetGoldRewardTimes"], 8);
        game.Send("wait 0.5");
        EXPECT_EQ(rewards::LinesWith(log, prompt), 0);
        if (ratingPanelExists) {
            EXPECT_FALSE(IsOpen(game, "AppraisePanel"));
        }
    }
}

// A real day later: the device's clock and the embedded service's both a day on, and an answer
// (the withdrawal screen's statistics) that tells the game the service's time.
void NextRealDay(GameProcess& game) {
    game.Send("clock 86400");
    ASSERT_TRUE(game.Send("serviceclock 86400").value("ok", false));
    ASSERT_TRUE(game.Send("show GoldGetPanel").value("ok", false));
    Settle(game);
    ASSERT_TRUE(Tap(game, std::string(rewards::Panels) + "GoldGetPanel/main/CloseBtn").value("ok", false));
    game.Send("wait 0.5");
}

TEST(Rewards, DailyCoinsComeAFewTimesADayNotInQuickSuccessionAndAgainTheNextDay) {
    const auto dir = TempDir("daily");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["Coin"] = 50; });
    GameProcess game(dir, With(ShortVideos, rewards::Economy(dir, R"({"Config": {"VCount": 2}})")));
    ASSERT_TRUE(game.Ready());
    Settle(game);
    ASSERT_EQ(Player(game)["GetCoinRemainTimes"], 2);
    const std::string open = std::string(rewards::MainScreen) + "Top/CoinGet/CoinGetBtn";
    const std::string get = std::string(rewards::Panels) + "DayCoinPanel/main/GetBtn";
    const std::string close = std::string(rewards::Panels) + "DayCoinPanel/main/CloseBtn";

    Tap(game, open);
    Tap(game, get);
    WatchVideo(game);
    EXPECT_EQ(Player(game)["Coin"], 60);
    EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 1);
    game.Send("wait 0.5");
    EXPECT_FALSE(IsOpen(game, "DayCoinPanel"));

    // Three seconds after the claim: too soon. (The interval is counted on the wall clock, which
    // the virtual frames outrun: the test moves it.)
    game.Send("clock 3");
    Tap(game, open);
    const int shown = play::State(game, "host")["videosShown"];
    Tap(game, get);
    EXPECT_EQ(PopTipIds(game), std::vector<int>{113});
    EXPECT_EQ(play::State(game, "host")["videosShown"], shown);
    EXPECT_EQ(Player(game)["Coin"], 60);

    // Later it comes; then none is left today.
    game.Send("clock 3");
    Tap(game, get);
    WatchVideo(game);
    EXPECT_EQ(Player(game)["Coin"], 70);
    EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 0);
    game.Send("clock 6");
    Tap(game, open);
    Tap(game, get);
    EXPECT_EQ(PopTipIds(game), std::vector<int>{114});
    EXPECT_EQ(Player(game)["Coin"], 70);
    Tap(game, close);
    game.Send("wait 0.5");

    // The next day, with the game still open: the day's claims are back. The day is the
    // service's (which the next answer tells), not the device's.
    NextRealDay(game);
    Tap(game, open);
    EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 2);
    Tap(game, get);
    WatchVideo(game);
    EXPECT_EQ(Player(game)["Coin"], 80);
}

// The device's clock moved back and forth by days (the service's clock stays where it is): the
// claims stay one day's, and a clock set back leaves the claims still due usable.
TEST(Rewards, DailyCoinsDoNotMultiplyWithTheDevicesClock) {
    const auto dir = TempDir("dailyclock");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["Coin"] = 50; });
    GameProcess game(dir, With(ShortVideos, rewards::Economy(dir, R"({"Config": {"VCount": 2}})")));
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const std::string open = std::string(rewards::MainScreen) + "Top/CoinGet/CoinGetBtn";
    const std::string get = std::string(rewards::Panels) + "DayCoinPanel/main/GetBtn";
    const std::string close = std::string(rewards::Panels) + "DayCoinPanel/main/CloseBtn";
    auto claim = [&] {
        Tap(game, open);
        Tap(game, get);
        WatchVideo(game);
        game.Send("wait 0.5");
    };
    claim();
    ASSERT_EQ(Player(game)["GetCoinRemainTimes"], 1);
    // Set back three days: the claim that is left is still there, and it is granted.
    game.Send("clock -259200");
    claim();
    EXPECT_EQ(Player(game)["Coin"], 70);
    EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 0);
    // A day ahead, back, two days ahead: nothing new (the probe's way to forty claims a day).
    for (const char* shift : {"clock 345600", "clock -86400", "clock 172800"}) {
        SCOPED_TRACE(shift);
        game.Send(shift);
        game.Send("show GoldGetPanel");  // an answer in between, with the service's time
        Settle(game);
        Tap(game, std::string(rewards::Panels) + "GoldGetPanel/main/CloseBtn");
        game.Send("wait 0.5");
        Tap(game, open);
        EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 0);
        Tap(game, get);
        EXPECT_EQ(PopTipIds(game), std::vector<int>{114});
        Tap(game, close);
        game.Send("wait 0.5");
    }
    EXPECT_EQ(Player(game)["Coin"], 70);
    // The service's next day brings the day's claims, wherever the device's clock stands.
    NextRealDay(game);
    Tap(game, open);
    EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 2);
}

TEST(Rewards, TheLuckyBoxGrantsItsCoins) {
    const auto dir = TempDir("lucky");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["Coin"] = 50; });
    GameProcess game(dir, ShortVideos);
    ASSERT_TRUE(game.Ready());
    Settle(game);
    // The box floats in from the left a few seconds after the screen opens.
    const std::string box = std::string(rewards::MainScreen) + "LuckyLane/Carrier/LuckyBoxBtn";
    game.Send("wait 14");
    const nlohmann::json where = game.Send("find " + box);
    ASSERT_TRUE(where.value("active", false));
    ASSERT_GT(where["x"].get<float>(), 100.f);
    ASSERT_LT(where["x"].get<float>(), 900.f);
    Tap(game, box);
    ASSERT_TRUE(IsOpen(game, "LuckyBoxPanel"));
    Tap(game, std::string(rewards::Panels) + "LuckyBoxPanel/main/FreeGetBtn");
    WatchVideo(game);
    EXPECT_EQ(Player(game)["Coin"], 53);
    game.Send("wait 0.5");
    EXPECT_FALSE(IsOpen(game, "LuckyBoxPanel"));
}

TEST(Rewards, TasksAreClaimedPlainlyAndDoubledAndThenOnlySayClaimed) {
    const auto dir = TempDir("tasks");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) {
        r["Coin"] = 50;
        r["TotalRemoveTimes"] = 45;
        r["LastReportRemoveTimes"] = 45;
    });
    GameProcess game(dir, ShortVideos);
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const std::string dot = std::string(rewards::MainScreen) + "Top/Side/TaskBtn/RedPoint";
    EXPECT_TRUE(IsActive(game, dot));
    Tap(game, std::string(rewards::MainScreen) + "Top/Side/TaskBtn");
    ASSERT_TRUE(IsOpen(game, "TaskPanel"));

    struct Claim {
        const char* row;
        bool doubled;
        int coins;  // after the claim
    } claims[] = {{"PassLevelCell_0", false, 53},
                  {"PassLevelCell_1", true, 59},
                  {"RemoveCell_0", false, 64},
                  {"RemoveCell_1", true, 74}};
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.row);
        const bool level = std::string(c.row).rfind("PassLevel", 0) == 0;
        if (!level) Tap(game, std::string(rewards::Tasks) + "Tabs/RemoveBtn");
        Tap(game, std::string(level ? rewards::LevelRows : rewards::RemoveRows) + c.row + "/GetBtn");
        play::Until(game, "panel GetPanel 0.3");
        Tap(game, std::string(rewards::Reward) + (c.doubled ? "DoubleGetBtn" : "AbandonBtn"));
        if (c.doubled) WatchVideo(game);
        EXPECT_EQ(Player(game)["Coin"], c.coins);
        game.Send("wait 0.5");
    }
    const nlohmann::json player = Player(game);
    EXPECT_EQ(player["GetLevelTaskIds"], nlohmann::json({1, 2}));
    EXPECT_EQ(player["GetRemoveTaskIds"], nlohmann::json({1, 2}));
    EXPECT_FALSE(IsActive(game, std::string(rewards::Tasks) + "Tabs/RemoveBtn/RemoveTaskRedPoint"));
    EXPECT_FALSE(IsActive(game, std::string(rewards::Tasks) + "Tabs/PassLevelBtn/LevelTaskRedPoint"));
    EXPECT_FALSE(IsActive(game, dot)) << "nothing left to claim";

    // A claimed task says so; an unfinished one too.
    Tap(game, std::string(rewards::RemoveRows) + "RemoveCell_1/GetBtn");
    EXPECT_EQ(PopTipIds(game), std::vector<int>{49});
    EXPECT_FALSE(IsOpen(game, "GetPanel"));
    EXPECT_EQ(Player(game)["Coin"], 74);
}

TEST(Rewards, AVideoReportAfterAPlainClaimGrantsNothing) {
    // A special reward: its doubled claim would still be paid by the service if it were sent.
    const auto dir = TempDir("late");
    rewards::LevelThreePlayer(dir);
    GameProcess game(dir,
                     With({"--video-seconds", "600"}, rewards::Economy(dir, R"({"Config": {"FPOP1": -1}})")));
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const float perTriple = Player(game)["RemoveGoldGet"];
    PlayUntilRemoval(game);
    Settle(game);
    play::Until(game, "panel GetPanel 0.4");
    const nlohmann::json before = Player(game);
    Tap(game, std::string(rewards::Reward) + "DoubleGetBtn");
    // The video never reports (the host put another over it, which reports nothing): after the
    // click lock the player gives the reward up and gets the triple's plain gold.
    game.Send("video inter");
    Tap(game, "HostVideoOverlay/Skip");
    game.Send("wait 5");
    Tap(game, std::string(rewards::Reward) + "AbandonBtn");
    const nlohmann::json claimed = Player(game);
    EXPECT_NEAR(claimed["Gold"].get<float>(), before["Gold"].get<float>() + perTriple, 1e-3);
    game.Send("wait 0.5");
    ASSERT_FALSE(IsOpen(game, "GetPanel"));
    // Then the first video's report arrives after all: nothing more.
    ASSERT_TRUE(game.Send(R"(host {"title":"video_complete","json":""})").value("ok", false));
    Settle(game);
    game.Send("wait 1");
    const nlohmann::json after = Player(game);
    EXPECT_EQ(after["Coin"], before["Coin"]);
    EXPECT_FLOAT_EQ(after["Gold"].get<float>(), claimed["Gold"].get<float>());
    EXPECT_FALSE(IsOpen(game, "GetPanel"));
}

TEST(Rewards, ClaimsAndGrantsSurviveAKillRightAfterThem) {
    const auto dir = TempDir("kill");
    rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["Coin"] = 50; });
    float gold = 0;
    int removals = 0;
    {
        GameProcess game(dir, ShortVideos);
        ASSERT_TRUE(game.Ready());
        Settle(game);
        // A task claimed plainly, and the game killed at once.
        Tap(game, std::string(rewards::MainScreen) + "Top/Side/TaskBtn");
        Tap(game, std::string(rewards::LevelRows) + "PassLevelCell_0/GetBtn");
        game.Send("wait 0.3");
        Tap(game, std::string(rewards::Reward) + "AbandonBtn");
        game.Kill();
    }
    {
        GameProcess game(dir, ShortVideos);
        ASSERT_TRUE(game.Ready());
        Settle(game);
        EXPECT_EQ(Player(game)["Coin"], 53);
        EXPECT_EQ(Player(game)["GetLevelTaskIds"], nlohmann::json({1}));
        Tap(game, std::string(rewards::MainScreen) + "Top/Side/TaskBtn");
        Tap(game, std::string(rewards::LevelRows) + "PassLevelCell_0/GetBtn");
        EXPECT_EQ(PopTipIds(game), std::vector<int>{49}) << "not twice";
        EXPECT_FALSE(IsOpen(game, "GetPanel"));
        Tap(game, std::string(rewards::Tasks) + "CloseBtn");
        // Daily coins, killed right after the video's report.
        Tap(game, std::string(rewards::MainScreen) + "Top/CoinGet/CoinGetBtn");
        Tap(game, std::string(rewards::Panels) + "DayCoinPanel/main/GetBtn");
        game.Send("wait 0.6");
        ASSERT_EQ(Player(game)["Coin"], 63);
        game.Kill();
    }
    {
        GameProcess game(dir, ShortVideos);
        ASSERT_TRUE(game.Ready());
        Settle(game);
        EXPECT_EQ(Player(game)["Coin"], 63);
        EXPECT_EQ(Player(game)["GetCoinRemainTimes"], 9);
        // A triple's gold, killed in the frame after the clear.
        const nlohmann::json after = PlayUntilRemoval(game);
        gold = after["Gold"];
        removals = after["TotalRemoveTimes"];
        game.Kill();
    }
    GameProcess game(dir);
    ASSERT_TRUE(game.Ready());
    Settle(game);
    EXPECT_EQ(Player(game)["TotalRemoveTimes"], removals);
    EXPECT_FLOAT_EQ(Player(game)["Gold"].get<float>(), gold) << "paid once, and kept";
}

}  // namespace
