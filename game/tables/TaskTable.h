// The fixed level and removal tasks of the task panel, built into the game, and the tests
// that light the task red dots.
#pragma once

#include "game/tables/TableBase.h"
#include "game/tables/TaskInfo.h"

#include <span>
#include <vector>

class TaskTable : public TableBase {
public:
    std::vector<TaskInfo> LevelTaskInfos;   // 22 rows: id = level to pass, tag = badge, coin
    std::vector<TaskInfo> RemoveTaskInfos;  // 25 rows: id 1..25, tag = triple clears to reach, coin 5

    TaskTable();  // fills both lists; they never change

    // True when some level task of this table is reached (its id is below `level`, the
    // player's current level) and its id is not among `getLevelTaskIds` (the claimed ones).
    bool LevelTaskReached(int level, std::span<const int> getLevelTaskIds) const;
    // True when some removal task of this table is reached (`totalRemoveTimes` is at least its
    // tag) and its id is not among `getRemoveTaskIds`.
    bool RemoveTaskReached(int totalRemoveTimes, std::span<const int> getRemoveTaskIds) const;

    // The same on the task table TableManager holds; false while no table is loaded. Defined
    // with the table's owner (TableManager.cpp).
    static bool LevelTaskIsCanGet(int level, std::span<const int> getLevelTaskIds);
    static bool RemoveTaskIsCanGet(int totalRemoveTimes, std::span<const int> getRemoveTaskIds);
};
