// Closed means closed: a video report or a delay that arrives after its panel was closed finds
// nothing to act on — no tool, no revive, no touch of the panel that is gone.
#include "../rewards/RewardFixture.h"

#include "game/host/SdkManager.h"

namespace screentest {
namespace {

// The host's video reports reach the game through its real receiver (RewardFixture::ReportVideo).
class ClosedPanel : public rewardtest::RewardFixture {
protected:
    void StartGame() {
        ScreenFixture::StartGame();
        AddHostReceiver();
    }
};

TEST_F(ClosedPanel, AVideoThatEndsAfterTheToolOfferClosedGivesNothing) {
    StartGame();
    ui->ShowPanel("DaoJuGetPanel");
    Seconds(0.3);
    auto* offer = ui->GetUIPanel("DaoJuGetPanel");
    ASSERT_NE(offer, nullptr);
    engine::Node* free = offer->GetNode()->Find("main/FreeGetBtn");
    ASSERT_NE(free, nullptr);
    free->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(SdkManager::Instance().OnVideoPlayAction) << "a video was asked for";
    ui->HidePanel("DaoJuGetPanel");
    Frames(2);
    ReportVideo();
    Seconds(1);
    EXPECT_EQ(User().RemoveCount + User().UndoCount + User().RefreshCount, 0);
    EXPECT_FALSE(ui->IsOpen("DaoJuGetPanel"));
}

TEST_F(ClosedPanel, AVideoThatEndsAfterThePlayerGaveUpRevivesNothing) {
    StartGame();
    ui->ShowPanel("RevivePanel");
    Seconds(0.3);
    engine::Node* panel = ui->GetUIPanel("RevivePanel")->GetNode();
    panel->Find("main/FreeGetBtn")->GetComponent<engine::Button>()->Click();
    Seconds(0.3);
    panel->Find("main/RestartBtn")->GetComponent<engine::Button>()->Click();  // gives up meanwhile
    Seconds(0.5);
    ASSERT_FALSE(ui->IsOpen("RevivePanel"));
    ASSERT_TRUE(ui->IsOpen("PassLevelFailPanel"));
    ReportVideo();
    Seconds(1);
    EXPECT_FALSE(User().IsRevive);
}

TEST_F(ClosedPanel, TheTransitionsDelaysDieWithIt) {
    StartGame();
    ui->ShowPanel("PassLevelPanel");
    Frames(2);
    ui->HidePanel("PassLevelPanel");  // gone before its 1.5 s lay-out and its 2 s close
    const CellInfo* first = MainLogicManager::Instance().CellInfos.front().get();
    Seconds(2.5);
    EXPECT_FALSE(ui->IsOpen("GuidePanel"));
    EXPECT_EQ(MainLogicManager::Instance().CellInfos.front().get(), first) << "the board was laid out again";
}

}  // namespace
}  // namespace screentest
