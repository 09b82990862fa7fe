/*
 * Fills the two task lists from constants and tests whether a reached task is still unclaimed. No
 * claims are stored here: the caller passes the claimed ids each time, and an empty span means
 * nothing is claimed.
 */
#include "game/tables/TaskTable.h"

#include <algorithm>
#include <array>

namespace {
bool Holds(std::span<const int> ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Level tasks: pass level `id`; `tag` picks the badge of the row.
constexpr std::array<TaskInfo, 22> LevelTasks{{
    {1, 0, 3},    {2, 0, 3},    {3, 1, 3},    {4, 0, 5},    {5, 0, 10},   {6, 1, 15},
    {7, 0, 15},   {8, 0, 30},   {9, 1, 45},   {10, 0, 45},  {11, 0, 45},  {12, 1, 90},
    {13, 0, 125}, {14, 0, 125}, {15, 1, 125}, {16, 0, 250}, {17, 0, 300}, {18, 1, 300},
    {19, 0, 300}, {20, 0, 500}, {21, 1, 650}, {22, 0, 650},
}};

// Removal tasks: reach `tag` triple clears in total; each pays 5 coins.
constexpr std::array<int, 25> RemoveGoals{10,   40,   100,  180,  280,  400,  540,  700,  880,
                                          1080, 1300, 1540, 1800, 2080, 2380, 2700, 3040, 3400,
                                          3780, 4180, 4600, 5040, 5500, 5980, 6480};
}  // namespace

TaskTable::TaskTable() {
    LevelTaskInfos.assign(LevelTasks.begin(), LevelTasks.end());
    RemoveTaskInfos.reserve(RemoveGoals.size());
    // Ids follow position: goal 10 gets id 1, goal 6480 gets id 25. Inserting a goal in the middle
    // would shift the ids after it, and claimed ids would then match other goals.
    for (std::size_t i = 0; i < RemoveGoals.size(); ++i)
        RemoveTaskInfos.push_back({static_cast<std::int32_t>(i + 1), RemoveGoals[i], 5});
}

bool TaskTable::LevelTaskReached(int level, std::span<const int> getLevelTaskIds) const {
    // Strictly below: at level 3 tasks 1 and 2 count, at level 1 none does.
    for (const auto& t : LevelTaskInfos)
        if (t.id < level && !Holds(getLevelTaskIds, t.id)) return true;
    return false;
}

bool TaskTable::RemoveTaskReached(int totalRemoveTimes, std::span<const int> getRemoveTaskIds) const {
    // The goal is compared by tag but the claim by id: with ids 1 and 2 claimed, 100 clears give
    // true through id 3, while 99 give false.
    for (const auto& t : RemoveTaskInfos)
        if (totalRemoveTimes >= t.tag && !Holds(getRemoveTaskIds, t.id)) return true;
    return false;
}
