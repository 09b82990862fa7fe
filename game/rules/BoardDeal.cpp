/*
 * Turns level data into plain lists of shelf cells, from which a board can be built. A fixed level
 * draws its kinds first and then pairs them with spots, while a table level reads both from its
 * rows. The paths share the caller's random source, so adding, dropping or reordering a draw can
 * change what follows for the same seed.
 */
#include "game/rules/BoardDeal.h"

#include "game/rules/ListUtil.h"
#include "game/rules/PuzzleRules.h"

#include <algorithm>

std::vector<Board::Cell> BoardDeal::FixedBoard(std::int32_t level, PuzzleRandom& random,
                                               std::vector<std::pair<std::int32_t, std::int32_t>>* deal) {
    const auto dealt =
        PuzzleRules::FixedBoardDeal(level, ListUtil::RandomList(PuzzleRules::AllKinds(), 3, random));
    if (deal) *deal = dealt;
    std::vector<std::int32_t> kinds = PuzzleRules::ShuffleDeal(dealt, random);
    // Only level 1 takes this second shuffle; level 2 keeps the order from ShuffleDeal.
    if (level == 1) kinds = ListUtil::RandomList(kinds, -1, random);
    return FixedBoardCells(level, {{0, kinds}}, random);
}

std::vector<Board::Cell> BoardDeal::FixedBoardCells(std::int32_t level, const LayerKinds& layerIds,
                                                    PuzzleRandom& random) {
    std::vector<Board::Cell> cells;
    std::int32_t sum = 0;
    for (const auto& [layer, kinds] : layerIds) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::int32_t index = sum + static_cast<std::int32_t>(i);
            const auto spot = PuzzleRules::FixedBoardSpot(level, index, random);
            Board::Cell c;
            c.Index = index;
            c.Kind = kinds[i];
            c.Layer = layer;
            c.Group = spot.Group;
            c.Position = spot.Position;
            cells.push_back(c);
        }
        // Carries the numbering on: after a layer of 6 kinds, the next layer starts at index 6.
        sum += static_cast<std::int32_t>(kinds.size());
    }
    return cells;
}

std::vector<Board::Cell> BoardDeal::LevelTable(const std::vector<LevelInfo>& rows, std::int32_t layerCount,
                                               PuzzleRandom& random) {
    const std::vector<std::int32_t> kindOrder = ListUtil::RandomList(PuzzleRules::AllKinds(), -1, random);
    std::vector<Board::Cell> cells;
    // Row order matters beyond the draws: on equal layers of a stack, the earlier cell lies above.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        for (const LevelCellEntry& entry : row->GetCellData(layerCount, random)) {
            for (const auto& [position, typeIndex] : entry.Cells) {
                Board::Cell c;
                c.Index = static_cast<std::int32_t>(cells.size());
                // Types count from 1, so type 1 takes kindOrder[0], and a type keeps its kind
                // across rows.
                c.Kind = kindOrder[static_cast<std::size_t>(typeIndex - 1)];
                c.Layer = entry.Layer;
                c.Group = entry.Group - 1;
                c.Position = position;
                cells.push_back(c);
            }
        }
    }
    return cells;
}

std::int32_t BoardDeal::GroupsNeeded(const std::vector<Board::Cell>& cells) {
    // No cells gives 0; groups 0 and 2 alone give 3, counting the unused group 1.
    std::int32_t groups = 0;
    for (const auto& c : cells)
        groups = std::max(groups, c.Group + 1);
    return groups;
}
