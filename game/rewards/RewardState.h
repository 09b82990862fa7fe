// What the reward panels keep for the length of a run and no longer (nothing of it is saved):
// kept by the scene's hub (ScreenHub::Scoped<RewardState>()).
#pragma once

#include <cstdint>

class RewardState {
public:
    std::int64_t LastVTime = 0;  // the last daily coin claim granted in this run, clock seconds
};
