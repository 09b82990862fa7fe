// Plays lives of level 3 on the pure board: a life is one board from its deal to its end (a full
// box with no way out, or every cell gone), played by one of the player models. Every life is
// seeded on its own (seed and life number), so any life can be played again alone.
#pragma once

#include "game/rules/Board.h"
#include "game/rules/LevelInfo.h"
#include "tools/sim/SimPlayer.h"

#include <cstdint>
#include <vector>

struct SimLevel {
    std::vector<LevelInfo> Rows;  // the level table
    std::int32_t LayerCount = 0;
    std::int32_t BoxSlots = 7;  // usable box slots (8 once the extra slot is bought)
};

struct SimLife {
    enum class End : std::uint8_t {
        BoxFull,   // the box filled up and no tool or revive was left to help
        Cleared,   // every cell gone: the level is won
        Stuck,     // nothing left to tap while the box still has room
        TapLimit,  // stopped after SimLimits::MaxTaps taps
    };
    static constexpr int EndCount = 4;

    std::int32_t Taps = 0;
    std::int32_t Triples = 0;
    End Why = End::BoxFull;
    bool Revived = false;
    std::uint8_t ToolsUsed = 0;  // Remove, Undo and Refresh together
};

class LifeSimulator {
public:
    static constexpr std::int32_t MaxTaps = 100000;  // a life that would never end stops here

    // Throws LevelFormatError for a table that does not decode.
    explicit LifeSimulator(SimLevel level);

    SimLife Play(SimModel model, std::uint64_t seed, std::uint64_t life);

    std::int32_t Groups() const { return _groups; }
    std::int32_t DealtCells() const { return _dealtCells; }

private:
    SimLevel _level;
    std::int32_t _groups = 0;
    std::int32_t _dealtCells = 0;
};
