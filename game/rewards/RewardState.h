// What the reward panels keep for the length of a run and no longer (nothing of it is saved).
#pragma once

#include "game/core/Singleton.h"

#include <cstdint>

class RewardState : public Singleton<RewardState> {
public:
    std::int64_t LastVTime = 0;  // the last daily coin claim granted in this run, clock seconds
};
