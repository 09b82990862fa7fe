// The cells of a new board, in board list order, as level set-up deals them: the fixed boards of
// levels 1 and 2 and the level table's board of level 3. Every random choice comes from the
// given source, in the order the set-up has always made them, so one seed gives one board.
#pragma once

#include "game/rules/Board.h"
#include "game/rules/LevelInfo.h"

#include <cstdint>
#include <utility>
#include <vector>

class BoardDeal {
public:
    // Level 1 (15 cells of three kinds, 6, 6 and 3, on groups 0 to 4) or 2 (18 cells, 6 of each
    // of three kinds, on groups 0 to 8), all on layer 0. `deal` receives kind -> count.
    static std::vector<Board::Cell>
    FixedBoard(std::int32_t level, PuzzleRandom& random,
               std::vector<std::pair<std::int32_t, std::int32_t>>* deal = nullptr);
    // The fixed board's cells for kinds already dealt, layer by layer: the i-th cell in all (a
    // running count over the layers) gets the spot of cell i of the fixed layout.
    using LayerKinds = std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>;
    static std::vector<Board::Cell> FixedBoardCells(std::int32_t level, const LayerKinds& layerIds,
                                                    PuzzleRandom& random);

    // Level 3: one random order of all kinds for the whole board, then every row of the table from
    // the last to the first, each dealt by LevelInfo::GetCellData. Malformed rows throw
    // LevelFormatError.
    static std::vector<Board::Cell> LevelTable(const std::vector<LevelInfo>& rows, std::int32_t layerCount,
                                               PuzzleRandom& random);

    // The groups a board's cells need: one more than the largest group used.
    static std::int32_t GroupsNeeded(const std::vector<Board::Cell>& cells);
};
