// How a task row reads and what a claim does, for level and removal tasks.
#include "game/rewards/logic/TaskRules.h"

#include <gtest/gtest.h>

namespace {
using namespace TaskRules;

// A level counts once it is passed, so progress is level - 1 out of goal.Id: goal 2 reads 1/2 with
// a bar of 0.5 at level 2, and 2/2 and finished at level 3.
TEST(TaskRules, LevelTaskRows) {
    struct Case {
        Goal goal;
        int level;
        bool claimed;
        std::string progress;
        // Not capped, unlike the text: goal 1 at level 3 reads 1/1 while its bar is 2 / 1 = 2.
        float bar;
        bool finished;
    } cases[] = {
        {{2, 0, 3}, 2, false, "1/2", 0.5f, false},  // one level short
        {{2, 0, 3}, 3, false, "2/2", 1.f, true},
        {{1, 0, 3}, 3, true, "1/1", 2.f, true},  // beyond the goal: shown as reached
        {{5, 0, 10}, 3, false, "2/5", 0.4f, false},
        {{3, 1, 3}, 1, false, "0/3", 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level task " + std::to_string(c.goal.Id) + " at level " + std::to_string(c.level));
        // 999 goes in as the removal total, which a level row must ignore; reading it by mistake
        // would turn the 1/2 row into a finished one.
        const Row row = RowFor(true, c.goal, c.level, 999, c.claimed);
        EXPECT_EQ(row.Progress, c.progress);
        EXPECT_FLOAT_EQ(row.Bar, c.bar);
        EXPECT_EQ(row.Finished, c.finished);
        EXPECT_EQ(row.DesText, LevelDesText);
        EXPECT_EQ(row.DesValue, c.goal.Id);
        // For a level task Tag picks the tip image: 0 shows the first, another value the second.
        EXPECT_EQ(row.ShowTipImage, c.goal.Tag == 0);
        EXPECT_EQ(row.ShowTipImage1, c.goal.Tag != 0);
        EXPECT_EQ(row.Count, "x" + std::to_string(c.goal.Coin));
    }
}

TEST(TaskRules, RemovalTaskRows) {
    struct Case {
        int tag, total;
        std::string progress;
        bool finished;
    } cases[] = {{40, 57, "40/40", true},
                 {40, 40, "40/40", true},
                 {40, 39, "39/40", false},
                 {10, 0, "0/10", false},
                 {0, 0, "0/0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("removal task " + std::to_string(c.tag) + " at " + std::to_string(c.total));
        // Tag is the target here, so 57 of 40 is cut to 40/40 and a target of 0 is met at once. Id
        // 7 and level 3 must not leak into the progress or the description.
        const Row row = RowFor(false, {7, c.tag, 5}, 3, c.total, false);
        EXPECT_EQ(row.Progress, c.progress);
        EXPECT_EQ(row.Finished, c.finished);
        EXPECT_FALSE(row.ShowTipImage);
        EXPECT_FALSE(row.ShowTipImage1);
        EXPECT_EQ(row.DesText, RemoveDesText);
        EXPECT_EQ(row.DesValue, c.tag);
    }
}

TEST(TaskRules, ClaimsAndTheClaimedLook) {
    // 12 of 10 is finished, so the claimed flag alone separates this row from the next one.
    const Row open = RowFor(false, {1, 10, 5}, 3, 12, false);
    EXPECT_EQ(OnClaim(open), Claim::Open);
    EXPECT_EQ(open.ButtonText, ClaimText);
    EXPECT_EQ(open.ButtonPicture, "Atlas/TaskPanel/btn");

    const Row claimed = RowFor(false, {1, 10, 5}, 3, 12, true);
    EXPECT_EQ(OnClaim(claimed), Claim::AlreadyClaimed);
    EXPECT_EQ(claimed.ButtonText, ClaimedText);
    EXPECT_EQ(claimed.ButtonPicture, "Atlas/TaskPanel/btn_hui");

    EXPECT_EQ(OnClaim(RowFor(false, {2, 40, 5}, 3, 39, false)), Claim::NotFinished);
    // A claimed task says so even if its goal looks unfinished now.
    EXPECT_EQ(OnClaim(RowFor(true, {2, 0, 3}, 2, 0, true)), Claim::AlreadyClaimed);

    // The flag doubles the reward: 5 coins become 10.
    EXPECT_EQ(ClaimCoins(5, false), 5);
    EXPECT_EQ(ClaimCoins(5, true), 10);
    EXPECT_EQ(TabPicture(true), "Atlas/TaskPanel/title1");
    EXPECT_EQ(TabPicture(false), "Atlas/TaskPanel/title");
}

}  // namespace
