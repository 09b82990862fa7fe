// The shipped level-3 board: it must decode, fill the level-3 shelf and deal every kind in threes.
#include "game/rules/LevelInfo.h"
#include "game/rules/ListUtil.h"
#include "game/rules/PuzzleRules.h"
#include "tests/game/rules/ShippedLevelTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(LevelContent, TheLevelThreeBoardDecodesAndDealsEveryKindInThrees) {
    const ShippedLevelTable board = ShippedLevelTable::Load();
    ASSERT_GE(board.rows.size(), 2u);
    ASSERT_GE(board.layerCount, 3) << "several layers";
    ASSERT_NO_THROW(LevelInfo::CheckRows(board.rows, board.layerCount, -1));

    std::set<std::int32_t> layers;
    std::set<std::int32_t> groups;
    std::map<std::int32_t, std::int32_t> perTypeIndex;
    for (const auto& row : board.rows) {
        std::int32_t dealt = 0;
        for (const auto& [index, n] : row.Types()) {
            if (n <= 0) continue;
            dealt += n;
            perTypeIndex[index] += n;
        }
        // Cells dealt beyond what a row places would be dropped at random and break the threes.
        EXPECT_EQ(dealt, row.PlacedCellCount(board.layerCount)) << "row " << row.layer;
        for (auto l : row.Layers(board.layerCount))
            layers.insert(l);
        for (const auto& [g, c] : row.Groups())
            groups.insert(g);
    }
    EXPECT_EQ(static_cast<std::int32_t>(layers.size()), board.layerCount)
        << "every layer of the board is used";
    EXPECT_EQ(*groups.begin(), 1);
    EXPECT_EQ(static_cast<std::int32_t>(groups.size()), *groups.rbegin()) << "groups 1..N are all used";
    EXPECT_EQ(perTypeIndex.size(), static_cast<std::size_t>(PuzzleRules::CellTypeCount))
        << "every kind appears";
    for (const auto& [index, n] : perTypeIndex)
        EXPECT_EQ(n % 3, 0) << "type index " << index << " deals " << n;

    // The deal itself, as level set-up maps type indices to kinds.
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
        ListUtil::Seed(seed);
        const auto kindOrder = ListUtil::RandomList(PuzzleRules::AllKinds());
        std::vector<std::int32_t> kinds;
        for (auto r = board.rows.rbegin(); r != board.rows.rend(); ++r)
            for (const auto& entry : r->GetCellData(board.layerCount))
                for (const auto& [position, typeIndex] : entry.Cells)
                    kinds.push_back(kindOrder[static_cast<std::size_t>(typeIndex - 1)]);
        EXPECT_TRUE(PuzzleRules::KindsNotInTriples(kinds).empty());
    }
}

}  // namespace
