// One task of the task panel. Level task: reached when the player's level is above `id`;
// `tag` picks the row's badge. Removal task: reached at `tag` lifetime triple clears.
#pragma once

#include <cstdint>

struct TaskInfo {
    std::int32_t id = 0;
    std::int32_t tag = 0;
    std::int32_t coin = 0;  // coins for a plain claim
};
