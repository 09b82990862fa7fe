// The built-in task rows and the "something to claim" tests behind the task red dots.
#include "TablesFixture.h"

#include "game/tables/TableManager.h"

#include <numeric>

namespace {
// Empty objects are enough here: the load creates the task table with its built-in rows, whatever
// the two JSON tables contain.
void LoadTables() {
    TableManager::Instance().InitFromBytes(Pack({{"level.json", "{}"}, {"text.json", "{}"}}));
}
}  // namespace

TEST(TaskTable, RowsAreTheGamesLevelAndRemovalTasks) {
    TaskTable t;
    ASSERT_EQ(t.LevelTaskInfos.size(), 22u);
    ASSERT_EQ(t.RemoveTaskInfos.size(), 25u);
    for (std::size_t i = 0; i < t.LevelTaskInfos.size(); ++i)
        EXPECT_EQ(t.LevelTaskInfos[i].id, static_cast<int>(i + 1));
    EXPECT_EQ(t.LevelTaskInfos[2].tag, 1);
    EXPECT_EQ(t.LevelTaskInfos[11].coin, 90);
    EXPECT_EQ(t.LevelTaskInfos[21].coin, 650);
    // Sums the tags to count the badges: ids 3, 6, 9 and so on up to 21 make seven among 22 rows.
    int badges = std::accumulate(t.LevelTaskInfos.begin(), t.LevelTaskInfos.end(), 0,
                                 [](int n, const TaskInfo& i) { return n + i.tag; });
    EXPECT_EQ(badges, 7);  // every third task shows the other badge
    EXPECT_EQ(t.RemoveTaskInfos[0].tag, 10);
    EXPECT_EQ(t.RemoveTaskInfos[12].tag, 1800);
    EXPECT_EQ(t.RemoveTaskInfos[24].id, 25);
    EXPECT_EQ(t.RemoveTaskInfos[24].tag, 6480);
    for (const auto& r : t.RemoveTaskInfos)
        EXPECT_EQ(r.coin, 5);
}

TEST_F(TablesTest, LevelTaskCanBeClaimedOnceItsLevelIsPassed) {
    EXPECT_FALSE(TaskTable::LevelTaskIsCanGet(2, {}));  // no tables loaded yet
    LoadTables();
    // A level must be behind the player: task 1 is refused at 1 and granted at 2, and task 2 is
    // granted at 3.
    EXPECT_FALSE(TaskTable::LevelTaskIsCanGet(1, {}));
    EXPECT_TRUE(TaskTable::LevelTaskIsCanGet(2, {}));  // task 1 reached
    const std::vector<int> claimedOne{1};
    EXPECT_FALSE(TaskTable::LevelTaskIsCanGet(2, claimedOne));
    EXPECT_TRUE(TaskTable::LevelTaskIsCanGet(3, claimedOne));  // task 2 reached now
    // The ids are out of order on purpose, so the claimed list need not be sorted.
    const std::vector<int> claimedAll{2, 1};
    EXPECT_FALSE(TaskTable::LevelTaskIsCanGet(3, claimedAll));
}

TEST_F(TablesTest, RemovalTaskCanBeClaimedExactlyAtItsGoal) {
    LoadTables();
    EXPECT_FALSE(TaskTable::RemoveTaskIsCanGet(9, {}));
    // Unlike the level tasks, the goal itself counts: the first row's tag is 10, so 9 is too few
    // and 10 is enough.
    EXPECT_TRUE(TaskTable::RemoveTaskIsCanGet(10, {}));
    const std::vector<int> claimedOne{1};
    EXPECT_FALSE(TaskTable::RemoveTaskIsCanGet(39, claimedOne));
    EXPECT_TRUE(TaskTable::RemoveTaskIsCanGet(40, claimedOne));
    // Holds the ids 1 to 25, so every row is claimed and even a huge count leaves nothing to get.
    std::vector<int> all(25);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_FALSE(TaskTable::RemoveTaskIsCanGet(100000, all));
}
