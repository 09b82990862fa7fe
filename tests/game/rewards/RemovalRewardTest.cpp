// What cleared triples earn, through the real box: the plain grant kept in the stored record in
// the frame of the clear, the rating prompt at R1 exactly, a triple restored standing paid once,
// nothing in gold-hidden mode, and the word a doubled claim gets when the service does not pay it.
#include "RewardFixture.h"

#include "game/host/SdkManager.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/rewards/RemovalReward.h"
#include "game/rewards/logic/RewardRules.h"
#include "game/screens/GameScreenContext.h"
#include "game/screens/ScreenHub.h"

#include <map>

namespace rewardtest {
namespace {

class RemovalRewardTest : public RewardFixture {
protected:
    static MainLogicManager& Core() { return MainLogicManager::Instance(); }

    // Three uncovered cells on the shelves, made one kind (a tap takes uncovered cells only).
    static std::vector<CellInfo*> ThreeAlike() {
        std::vector<CellInfo*> cells;
        for (auto& c : Core().CellInfos)
            if (c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo && c->IsUncovered() && cells.size() < 3)
                cells.push_back(c.get());
        for (CellInfo* c : cells)
            Core().SetCellId(c, cells.front()->CellId);
        return cells;
    }
    void Land() {
        engine::FrameLoop::Instance().RunUntil([] { return Core().IsCanClickCell(); }, 5);
    }
    // Puts three alike into the box; the last one lands (and clears them) unless `keepFlying`.
    void ClearATriple(bool keepFlying = false) {
        auto cells = ThreeAlike();
        ASSERT_EQ(cells.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Core().HeZiAddCellInfo(cells[static_cast<std::size_t>(i)]));
            if (i < 2 || !keepFlying) Land();
        }
    }
};

TEST_F(RemovalRewardTest, APlainGrantIsInTheStoredRecordInTheFrameOfTheClear) {
    User().RemoveGoldGet = 0.5f;
    StartAtLevelThree();
    const int before = User().TotalRemoveTimes;
    ClearATriple();
    ASSERT_EQ(User().TotalRemoveTimes, before + 1);
    EXPECT_FLOAT_EQ(User().Gold, 0.5f);
    EXPECT_EQ(User().GetGoldRewardTimes, 1);
    const UserData stored = Stored();
    EXPECT_FLOAT_EQ(stored.Gold, 0.5f);
    EXPECT_EQ(stored.TotalRemoveTimes, before + 1);
    EXPECT_EQ(stored.GetGoldRewardTimes, 1);
    EXPECT_EQ(FlyingIcons(), 4) << "gold icons from the box";
}

TEST_F(RemovalRewardTest, TheRatingOpensOnTheGrantThatBringsTheCountToR1Only) {
    ConfigS2CData config;
    config.R1 = 3;
    StartAtLevelThree(config);
    struct Case {
        int level, before;
        bool opens;
    } cases[] = {{3, 1, false}, {3, 2, true}, {3, 3, false}, {2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", grants before " + std::to_string(c.before));
        User().Level = c.level;
        User().GetGoldRewardTimes = c.before;
        User().CurrentLevelRemoveTimes = 1;
        RemovalReward::Run(Core().HeZiInfos[1]->HeZiObject.Get());
        Frames(1);
        EXPECT_EQ(ui->IsOpen(RemovalReward::RatingPanel), c.opens);
        EXPECT_EQ(User().GetGoldRewardTimes, c.level > 2 ? c.before + 1 : c.before);
        if (c.opens) ui->HidePanel(RemovalReward::RatingPanel);
    }
}

TEST_F(RemovalRewardTest, ATripleSavedWhileItsLastCellFlewIsPaidOnceWhenTheBoardComesBack) {
    User().RemoveGoldGet = 0.5f;
    StartAtLevelThree();
    ClearATriple(true);
    ASSERT_FALSE(Core().IsCanClickCell()) << "the last cell is still in the air";
    UserManager::Instance().SaveData();  // the app is paused mid-flight, then killed
    EXPECT_FLOAT_EQ(Stored().Gold, 0.f);

    Reboot();
    StartAtLevelThree();
    EXPECT_EQ(User().TotalRemoveTimes, 1);
    EXPECT_FLOAT_EQ(User().Gold, 0.5f);
    EXPECT_EQ(User().GetGoldRewardTimes, 1);
    // The clear and its gold reached the disk together, before the screen showed anything.
    EXPECT_FLOAT_EQ(Stored().Gold, 0.5f);
    EXPECT_EQ(Stored().TotalRemoveTimes, 1);
    Seconds(3);
    EXPECT_FLOAT_EQ(User().Gold, 0.5f);

    // Started once more (killed right after that start): nothing is paid again.
    Reboot();
    StartAtLevelThree();
    EXPECT_EQ(User().TotalRemoveTimes, 1);
    EXPECT_FLOAT_EQ(User().Gold, 0.5f);
}

TEST_F(RemovalRewardTest, GoldHiddenModeEarnsNothing) {
    User().RemoveGoldGet = 0.5f;
    StartAtLevelThree();
    SdkManager::Instance().IsHideGold = true;
    ClearATriple();
    EXPECT_EQ(User().TotalRemoveTimes, 1);
    EXPECT_FLOAT_EQ(User().Gold, 0.f);
    EXPECT_EQ(User().GetGoldRewardTimes, 0);
    EXPECT_EQ(FlyingIcons(), 0);
}

// The game's own context, but the special reward's claim is answered as the test says.
class ClaimAnswers : public GameScreenContext {
public:
    std::shared_ptr<SpecialRewardGetS2C> Answer;
    int Claims = 0;
    void SpecialRewardGet(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) override {
        ++Claims;
        done(Answer);
    }
};

TEST_F(RemovalRewardTest, ADoubledClaimTheServiceDoesNotPaySaysWhyAndGrantsNothing) {
    auto refused = std::make_shared<SpecialRewardGetS2C>();
    refused->bizCode = "ERR-CLAIM";  // the offer lapsed, or the day's offers are used up
    auto paid = std::make_shared<SpecialRewardGetS2C>();
    paid->bizCode = "SUC-CODE";
    paid->bizResp.emplace();
    paid->bizResp->bal = "12.5";
    struct Case {
        const char* What;
        std::shared_ptr<SpecialRewardGetS2C> Answer;
        std::vector<int> Tips;
        int Coin;
        float Gold;
    };
    const Case cases[] = {
        {"refused", refused, {RewardRules::ClaimRefusedTip}, 100, 3.f},
        {"no answer", nullptr, {RewardRules::ClaimUnansweredTip}, 100, 3.f},
        {"paid", paid, {}, 105, 12.5f},
    };
    StartAtLevelThree();
    auto service = std::make_shared<ClaimAnswers>();
    ScreenHub::Instance()->Bind(service);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Seconds(1.5);  // earlier tips gone
        User().Coin = 100;
        User().Gold = 3.f;
        service->Answer = c.Answer;
        RemovalReward::ClaimSpecial(*service, 5, true, {});
        std::vector<int> tips;
        for (const auto& t : ui->PopTips())
            tips.push_back(t.Id);
        EXPECT_EQ(tips, c.Tips);
        EXPECT_EQ(User().Coin, c.Coin);
        EXPECT_FLOAT_EQ(User().Gold, c.Gold);
    }
    EXPECT_EQ(service->Claims, 3);
}

}  // namespace
}  // namespace rewardtest
