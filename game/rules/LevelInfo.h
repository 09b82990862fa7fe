// One row of the level table: three short strings that say which layers exist, how many
// cells each shelf group holds per layer, and how many cells of each goods kind it deals.
// The decoders read the strings anew on every call; malformed text throws LevelFormatError.
#pragma once

#include "game/rules/ListUtil.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Malformed level-table text. The message names the field, the item and the whole string.
class LevelFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One (board layer, group number) entry of a decoded row: the positions it fills, each with the
// type index dealt there, in the order they were filled.
struct LevelCellEntry {
    std::int32_t Layer = 0;                                    // board layer, 0 = top
    std::int32_t Group = 0;                                    // group number, from 1
    std::vector<std::pair<std::int32_t, std::int32_t>> Cells;  // position (0..2) -> type index
};

struct LevelInfo {
    std::string layer;  // "3|4|5": layer numbers counted from the bottom of the board, from 1
    std::string type;   // "1_6|2_3": type index _ cell count
    std::string group;  // "1_3|2_2": group number _ cells per layer (3 = all positions)

    // Type index -> cell count, in item order. Type indices run from 1 to 34.
    std::vector<std::pair<std::int32_t, std::int32_t>> Types() const;
    // Group number (from 1) -> cells per layer, in item order.
    std::vector<std::pair<std::int32_t, std::int32_t>> Groups() const;
    // Board layers (0 = top) of this row, in the reverse of the string's order: item k gives
    // layerCount - k. Each item must lie in 1..layerCount and occur once.
    std::vector<std::int32_t> Layers(std::int32_t layerCount) const;

    // Deals the row: the shuffled pool of type indices laid over every layer and group, with fresh
    // random choices on every call (shuffle, and the two positions of groups that are not full).
    std::vector<LevelCellEntry> GetCellData(std::int32_t layerCount,
                                            PuzzleRandom& random = ListUtil::Generator()) const;

    // Cells the row places: layers x (3 per full group, 2 per other group).
    std::int32_t PlacedCellCount(std::int32_t layerCount) const;

    // Decodes every row once, as level set-up will, and checks what only the whole table shows:
    // no two rows fill the same group in the same layer, and no row names a group beyond
    // `groupCount` (the shelf's groups; pass -1 to skip that check). Throws LevelFormatError
    // whose message starts with "level row N".
    static void CheckRows(const std::vector<LevelInfo>& rows, std::int32_t layerCount,
                          std::int32_t groupCount);
};
