// The board rules of the puzzle that need no scene: positions in a group, the fixed boards of
// levels 1 and 2, the level-3 refill, the Refresh shuffle and the deal check.
#pragma once

#include "game/rules/ListUtil.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class PuzzleRules {
public:
    static constexpr std::int32_t CellTypeCount = 34;  // goods kinds, numbered 1..34
    static constexpr std::array<std::int32_t, 3> GroupIndexOdd{0, 1,
                                                               2};  // positions of a group, left to right

    // The positions to fill in one group of one layer: groupCount 3 gives 0, 1, 2; any other
    // value two distinct positions in random order. Layer and group do not matter.
    static std::vector<std::int32_t> GetGroupIndexs(std::int32_t layer, std::int32_t groupIndex,
                                                    std::int32_t groupCount,
                                                    PuzzleRandom& random = ListUtil::Generator());

    // Kinds 1..34 in order.
    static std::vector<std::int32_t> AllKinds();

    // The deal of a fixed board (level 1: 6, 6, 3 cells of three kinds; level 2: 6, 6, 6), kind ->
    // count in the order of `kinds` (three distinct kinds).
    static std::vector<std::pair<std::int32_t, std::int32_t>>
    FixedBoardDeal(std::int32_t level, const std::vector<std::int32_t>& kinds);
    // Every kind of a deal `count` times, shuffled.
    static std::vector<std::int32_t>
    ShuffleDeal(const std::vector<std::pair<std::int32_t, std::int32_t>>& deal,
                PuzzleRandom& random = ListUtil::Generator());

    // Group (0-based) and position of the cell with index i on the fixed board of `level`
    // (1 or 2); the random positions of level 2 are drawn anew on each call.
    struct Spot {
        std::int32_t Group = 0;
        std::int32_t Position = 0;
    };
    static Spot FixedBoardSpot(std::int32_t level, std::int32_t cellIndex,
                               PuzzleRandom& random = ListUtil::Generator());

    // Level-3 refill: groups 0, 1 and 4 (0-based) get three new cells under a stack that a tap
    // left with exactly three shelf cells. `remainLayers` are the layers of the stack's shelf
    // cells in board list order. Returns the index into remainLayers of the deepest cell (the
    // first on a tie), or nothing when no refill is due.
    static std::optional<std::size_t> RefillUnder(std::int32_t level, bool isInZhuoZi,
                                                  std::int32_t groupIndex,
                                                  const std::vector<std::int32_t>& remainLayers);
    static constexpr std::int32_t RefillCount = 3;

    // Refresh: within each layer (cells grouped by `layers[i]`, groups in first-met order) shuffle
    // `kinds` in place; a layer with a single cell keeps its kind. Returns the layers that were
    // shuffled (two or more cells), in first-met order, so callers know which need new pictures.
    static std::vector<std::int32_t> ShuffleByLayer(const std::vector<std::int32_t>& layers,
                                                    std::vector<std::int32_t>& kinds,
                                                    PuzzleRandom& random = ListUtil::Generator());

    // Kinds whose number of cells is not a multiple of three, with that number, in kind order.
    static std::vector<std::pair<std::int32_t, std::int32_t>>
    KindsNotInTriples(const std::vector<std::int32_t>& kinds);
};
