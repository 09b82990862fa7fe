// The reward panel in the real scene: what it shows, the click lock, a reward handed over once
// whichever way it is claimed (a late video report included), and the videos that giving up
// special rewards forces.
#include "RewardFixture.h"

#include "game/host/SdkManager.h"
#include "game/rewards/GetInfo.h"

#include <cmath>

namespace rewardtest {
namespace {

class GetPanelTest : public RewardFixture {
protected:
    // Opens the panel with a reward that records its claims.
    void Open(bool special, float gold, int coin) {
        ASSERT_NE(
            ui->ShowPanel("GetPanel", GetInfo{special, gold, coin, [this](bool d) { claims.push_back(d); }}),
            nullptr);
        Seconds(0.4);  // scaled in
    }
    bool IsOpen() { return ui->IsOpen("GetPanel"); }
    std::vector<bool> claims;
};

TEST_F(GetPanelTest, ACoinRewardShowsItsCoinsOnlyAndAPlainClaimHandsItOverOnce) {
    StartAtLevelThree();
    Open(false, 0, 5);
    EXPECT_FALSE(NodeIn("GetPanel", "main/Rewards/GoldGo")->ActiveSelf());
    EXPECT_TRUE(NodeIn("GetPanel", "main/Rewards/CoinGo")->ActiveSelf());
    EXPECT_EQ(LabelIn("GetPanel", "main/Rewards/CoinGo/CoinText"), "x5");
    EXPECT_EQ(LabelIn("GetPanel", "main/DoubleGetBtn/Text"), "Claim x2");
    EXPECT_EQ(LabelIn("GetPanel", "main/AbandonBtn/Text"), "Claim");

    ASSERT_TRUE(TapIn("GetPanel", "main/AbandonBtn"));
    EXPECT_EQ(claims, std::vector<bool>{false});
    EXPECT_EQ(FlyingIcons(), 8) << "coins only";
    TapIn("GetPanel", "main/CloseBtn");  // during the scale-out
    Seconds(0.4);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(claims, std::vector<bool>{false});
}

TEST_F(GetPanelTest, ASpecialRewardShowsGoldAndCoinsWithItsOwnLabels) {
    StartAtLevelThree();
    Open(true, 1.5f, 5);
    EXPECT_TRUE(NodeIn("GetPanel", "main/Rewards/GoldGo")->ActiveSelf());
    EXPECT_TRUE(NodeIn("GetPanel", "main/Rewards/CoinGo")->ActiveSelf());
    EXPECT_EQ(LabelIn("GetPanel", "main/Rewards/GoldGo/GoldText"), "+$1.50");
    EXPECT_EQ(LabelIn("GetPanel", "main/DoubleGetBtn/Text"), "Claim now");
    EXPECT_EQ(LabelIn("GetPanel", "main/AbandonBtn/Text"), "Give up");
    // The glows turn: a full turn every two seconds.
    engine::Node* glow = NodeIn("GetPanel", "main/Rewards/GoldGo/GoldGlow");
    const float before = glow->LocalRotationZ();
    Seconds(0.5);
    EXPECT_NEAR(std::fmod(glow->LocalRotationZ() - before + 360.f, 360.f), 90.f, 3.f);
}

TEST_F(GetPanelTest, TheDoubledClaimWaitsForTheVideoAndTheButtonsRestFiveSeconds) {
    StartAtLevelThree();
    Open(false, 0, 5);
    ASSERT_TRUE(TapIn("GetPanel", "main/DoubleGetBtn"));
    EXPECT_EQ(host->Count("onVideoPlay"), 1);
    EXPECT_TRUE(claims.empty());
    TapIn("GetPanel", "main/AbandonBtn");
    TapIn("GetPanel", "main/DoubleGetBtn");
    EXPECT_TRUE(claims.empty()) << "a second tap within five seconds is ignored";
    EXPECT_EQ(host->Count("onVideoPlay"), 1);
    ReportVideo(false);  // a failed video grants all the same
    EXPECT_EQ(claims, std::vector<bool>{true});
    EXPECT_EQ(FlyingIcons(), 8);
    Seconds(0.4);
    EXPECT_FALSE(IsOpen());
}

TEST_F(GetPanelTest, AVideoReportAfterAPlainClaimHandsNothingOver) {
    // The report comes once the panel has gone, and while it is still scaling out.
    for (double afterClaim : {1.0, 0.0}) {
        SCOPED_TRACE(afterClaim);
        if (!ui) StartAtLevelThree();
        claims.clear();
        Open(false, 0, 5);
        ASSERT_TRUE(TapIn("GetPanel", "main/DoubleGetBtn"));
        Seconds(5.1);  // the video never reported; the buttons answer again
        ASSERT_TRUE(TapIn("GetPanel", "main/AbandonBtn"));
        EXPECT_EQ(claims, std::vector<bool>{false});
        Seconds(afterClaim);
        ReportVideo();
        Seconds(0.4);
        EXPECT_EQ(claims, std::vector<bool>{false});
        EXPECT_FALSE(IsOpen());
    }
}

TEST_F(GetPanelTest, GivingUpSpecialRewardsForcesAVideoEveryThirdTime) {
    StartAtLevelThree();
    struct Case {
        int abandoned, forced;
        const char* video;  // the host call the give-up makes, or ""
    } cases[] = {{0, 0, ""}, {2, 0, "onVideoPlayInter"}, {2, 5, "onVideoPlay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.abandoned) + " given up, " + std::to_string(c.forced) + " forced");
        User().SpecialRewardInfoAbandonTimes = c.abandoned;
        User().SpecialRewardForcePopVTimes = c.forced;
        host->Calls.clear();
        claims.clear();
        Open(true, 1.5f, 5);
        ASSERT_TRUE(TapIn("GetPanel", "main/AbandonBtn"));
        EXPECT_EQ(claims, std::vector<bool>{false});
        EXPECT_EQ(host->Count("onVideoPlay") + host->Count("onVideoPlayInter"), *c.video ? 1 : 0);
        if (*c.video) {
            EXPECT_EQ(host->Count(c.video), 1);
        }
        EXPECT_EQ(FlyingIcons(), 0) << "giving up flies nothing itself";
        Seconds(0.5);
        ASSERT_FALSE(IsOpen());
    }
    // The rewarded video forced after FV interstitials pays nothing when it reports.
    EXPECT_FALSE(SdkManager::Instance().OnVideoPlayAction);

    // A doubled claim starts the count again, at once.
    User().SpecialRewardInfoAbandonTimes = 2;
    Open(true, 1.5f, 5);
    ASSERT_TRUE(TapIn("GetPanel", "main/DoubleGetBtn"));
    EXPECT_EQ(User().SpecialRewardInfoAbandonTimes, 0);
}

}  // namespace
}  // namespace rewardtest
