// The task panel in the real scene: rows as the tasks read, a claim through the reward panel
// that keeps its key with its coins, the claimed look, the red dots and the tabs.
#include "RewardFixture.h"

#include "game/rewards/TaskPanel.h"
#include "game/ui/ResourceManager.h"

#include "engine/ui/ProgressBar.h"

namespace rewardtest {
namespace {

// Drives the task panel by finger taps and compares its rows, tabs and red dots with the player
// record. A test sets its counters first, then starts the scene at level three and calls Open; the
// rows are then found by node path under the two list prefixes. A claim runs from a row's button
// to the reward panel, from there into the record and its stored copy, and back to the row's look.
// Shown is false for a missing node as well as a hidden one, so a path must be spelled exactly for
// a negative check to mean something.
class TaskPanelTest : public RewardFixture {
protected:
    static constexpr const char* LevelRows = "main/List/PassLevelScrollView/Viewport/Content/";
    static constexpr const char* RemoveRows = "main/List/RemoveScrollView/Viewport/Content/";

    void Open() {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_NE(ui->ShowPanel("TaskPanel"), nullptr);
        Seconds(0.4);
    }
    bool Shown(const std::string& path) {
        engine::Node* n = NodeIn("TaskPanel", path);
        return n && n->ActiveInHierarchy();
    }
    std::vector<int> Tips() {
        std::vector<int> ids;
        for (auto& t : ui->PopTips())
            ids.push_back(t.Id);
        return ids;
    }
};

TEST_F(TaskPanelTest, RowsReadTheirTasksAndAClaimKeepsItsKeyWithItsCoins) {
    User().Coin = 100;
    User().TotalRemoveTimes = 12;
    StartAtLevelThree();
    Open();
    // Row names count from zero: PassLevelCell_0 is the task for level 1 and PassLevelCell_2 the
    // one for level 3.
    const std::string row0 = std::string(LevelRows) + "PassLevelCell_0/",
                      row2 = std::string(LevelRows) + "PassLevelCell_2/";
    EXPECT_EQ(LabelIn("TaskPanel", row0 + "Des"), "Pass level 1");
    // At level 3 two levels are passed. The count stops at the task's target, so level 1 reads 1/1
    // and level 3 reads 2/3.
    EXPECT_EQ(LabelIn("TaskPanel", row0 + "ProgressBar/JinDu"), "1/1");
    EXPECT_EQ(LabelIn("TaskPanel", row0 + "Coins/Count"), "x3");
    EXPECT_TRUE(Shown(row0 + "GetBtn"));
    EXPECT_FALSE(Shown(row0 + "TaskTip"));
    EXPECT_EQ(LabelIn("TaskPanel", row2 + "ProgressBar/JinDu"), "2/3");
    EXPECT_FALSE(Shown(row2 + "GetBtn"));
    EXPECT_EQ(LabelIn("TaskPanel", row2 + "TaskTip"), "Not completed");
    EXPECT_TRUE(Shown(row2 + "TipImage1")) << "level 3's task has the other badge";
    EXPECT_FALSE(Shown(row2 + "TipImage"));
    auto* bar = NodeIn("TaskPanel", row2 + "ProgressBar")->GetComponent<engine::ProgressBar>();
    EXPECT_NEAR(bar->Value(), 2.f / 3.f, 1e-4);
    EXPECT_FALSE(Shown(std::string(LevelRows) + "PassLevelCell")) << "the template is not a row";
    EXPECT_TRUE(Shown("main/Tabs/PassLevelBtn/LevelTaskRedPoint"));
    // The 12 clears set above are enough for a clearing task to be claimable, so both tabs carry a
    // dot.
    EXPECT_TRUE(Shown("main/Tabs/RemoveBtn/RemoveTaskRedPoint"));

    // A finished task opens the reward panel with its coins.
    ASSERT_TRUE(TapIn("TaskPanel", row0 + "GetBtn"));
    ASSERT_TRUE(ui->IsOpen("GetPanel"));
    Seconds(0.4);
    EXPECT_EQ(LabelIn("GetPanel", "main/Rewards/CoinGo/CoinText"), "x3");
    ASSERT_TRUE(TapIn("GetPanel", "main/DoubleGetBtn"));
    // The doubled reward is paid on the host's report that the video has ended: 100 + 2 * 3 = 106.
    ReportVideo();
    EXPECT_EQ(User().Coin, 106) << "doubled";
    EXPECT_EQ(User().GetLevelTaskIds, std::vector<int>{1});
    // Read from the store before any more time passes. Coins and task id must be there together:
    // coins without the id could be claimed again after a restart, the id without the coins would
    // lose them.
    EXPECT_EQ(Stored().Coin, 106) << "kept at once";
    EXPECT_EQ(Stored().GetLevelTaskIds, std::vector<int>{1});
    Seconds(0.5);
    EXPECT_EQ(LabelIn("TaskPanel", row0 + "GetBtn/Text"), "Claimed");
    auto* picture = NodeIn("TaskPanel", row0 + "GetBtn")->GetComponent<engine::Image>();
    EXPECT_EQ(picture->GetSprite(), ResourceManager::Instance().GetSprite("Atlas/TaskPanel/btn_hui"));
    ASSERT_TRUE(TapIn("TaskPanel", row0 + "GetBtn"));
    // The claimed button still takes the tap but answers with a tip. The whole list is compared,
    // so a second tip would fail too.
    EXPECT_EQ(Tips(), std::vector<int>{49});
    EXPECT_FALSE(ui->IsOpen("GetPanel"));
    EXPECT_TRUE(Shown("main/Tabs/PassLevelBtn/LevelTaskRedPoint")) << "level task 2 is still to claim";

    // The second level task, plainly: the level tab has nothing left to claim.
    ASSERT_TRUE(TapIn("TaskPanel", std::string(LevelRows) + "PassLevelCell_1/GetBtn"));
    Seconds(0.4);
    ASSERT_TRUE(TapIn("GetPanel", "main/AbandonBtn"));
    // The plain claim needs no video report and adds 3 once: 106 + 3 = 109. Level 3's task is
    // still at 2/3, which is why the level dot goes out.
    EXPECT_EQ(User().Coin, 109);
    EXPECT_FALSE(Shown("main/Tabs/PassLevelBtn/LevelTaskRedPoint"));
    EXPECT_TRUE(Shown("main/Tabs/RemoveBtn/RemoveTaskRedPoint"));
}

TEST_F(TaskPanelTest, ATabShowsItsOwnListFromTheTop) {
    User().TotalRemoveTimes = 57;
    StartAtLevelThree();
    Open();
    auto* panel = static_cast<TaskPanel*>(ui->GetUIPanel("TaskPanel"));
    EXPECT_TRUE(Shown("main/List/PassLevelScrollView"));
    EXPECT_FALSE(Shown("main/List/RemoveScrollView"));
    ASSERT_TRUE(TapIn("TaskPanel", "main/Tabs/RemoveBtn"));
    EXPECT_FALSE(panel->IsPassLevel);
    EXPECT_FALSE(Shown("main/List/PassLevelScrollView"));
    const std::string second = std::string(RemoveRows) + "RemoveCell_1/";
    EXPECT_EQ(LabelIn("TaskPanel", second + "Des"), "Clear 40 triples");
    // 57 clears against a target of 40: the count is capped at the target.
    EXPECT_EQ(LabelIn("TaskPanel", second + "ProgressBar/JinDu"), "40/40");
    EXPECT_FALSE(Shown(second + "TipImage"));
    auto tab = [&](const char* path) {
        // The lookup has no null check, so the path must name an existing node with an image.
        return NodeIn("TaskPanel", path)->GetComponent<engine::Image>()->GetSprite();
    };
    EXPECT_EQ(tab("main/Tabs/RemoveBtn"), ResourceManager::Instance().GetSprite("Atlas/TaskPanel/title1"));
    EXPECT_EQ(tab("main/Tabs/PassLevelBtn"), ResourceManager::Instance().GetSprite("Atlas/TaskPanel/title"));

    // Scrolled down, then back to the level tab and again to this one: its list starts at the top.
    panel->RemoveScrollView->SetContentPosition({0, 900});
    // Proves that the list really moved. If it were too short to scroll, the zero expected at the
    // end would show nothing.
    ASSERT_GT(panel->RemoveScrollView->ContentPosition().Y, 100.f);
    ASSERT_TRUE(TapIn("TaskPanel", "main/Tabs/PassLevelBtn"));
    ASSERT_TRUE(TapIn("TaskPanel", "main/Tabs/RemoveBtn"));
    EXPECT_FLOAT_EQ(panel->RemoveScrollView->ContentPosition().Y, 0.f);
}

}  // namespace
}  // namespace rewardtest
