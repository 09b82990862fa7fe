/*
 * Checks the rules that deal a fixed board, refill a group, reshuffle by layer and find kinds not
 * dealt in threes. FixedBoardDeal gives pairs of kind and count, ShuffleDeal turns them into one
 * entry for each cell, and FixedBoardSpot places a cell index in a group and position. Where
 * chance takes part, the tests loop over ListUtil seeds, so a failing seed can be replayed.
 */
#include "game/rules/PuzzleRules.h"
#include "game/rules/ListUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

TEST(PuzzleRulesFixedBoards, DealsAndSpotsOfLevelsOneAndTwo) {
    struct Case {
        int level;
        int cells;
        int groups;
        std::vector<std::int32_t> counts;
    };
    // The counts add up to the cells: 6 + 6 + 3 = 15 and 6 + 6 + 6 = 18. With three positions a
    // group, level 1 fills its 5 groups completely, while level 2 spreads 18 cells over the 27
    // positions of 9 groups.
    const Case cases[] = {{1, 15, 5, {6, 6, 3}}, {2, 18, 9, {6, 6, 6}}};
    for (const auto& c : cases) {
        const auto deal = PuzzleRules::FixedBoardDeal(c.level, {4, 9, 21});
        ASSERT_EQ(deal.size(), 3u);
        EXPECT_EQ(deal[0].first, 4);
        EXPECT_EQ(deal[2].first, 21);
        std::vector<std::int32_t> counts;
        for (const auto& [kind, n] : deal)
            counts.push_back(n);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(static_cast<int>(PuzzleRules::ShuffleDeal(deal).size()), c.cells);

        for (std::uint32_t seed = 0; seed < 30; ++seed) {
            // Seeded once for a whole board, not for each cell, so the spots are compared within
            // one run of draws.
            ListUtil::Seed(seed);
            std::set<std::pair<int, int>> spots;
            std::set<int> groups;
            for (int i = 0; i < c.cells; ++i) {
                const auto spot = PuzzleRules::FixedBoardSpot(c.level, i);
                EXPECT_TRUE(spot.Position >= 0 && spot.Position <= 2);
                EXPECT_TRUE(spots.emplace(spot.Group, spot.Position).second)
                    << "level " << c.level << ": two cells share group " << spot.Group << " position "
                    << spot.Position;
                groups.insert(spot.Group);
            }
            EXPECT_EQ(static_cast<int>(groups.size()), c.groups);
            EXPECT_EQ(*groups.rbegin(), c.groups - 1);
        }
    }
}

TEST(PuzzleRulesFixedBoards, LevelTwoSpotsFollowTheLayout) {
    // Full groups 1, 3, 5, 7 and the fixed cell of group 4 do not depend on chance.
    const std::map<int, PuzzleRules::Spot> fixed = {{1, {1, 0}},  {2, {1, 1}}, {3, {1, 2}},  {5, {3, 0}},
                                                    {7, {3, 2}},  {9, {4, 2}}, {10, {5, 0}}, {12, {5, 2}},
                                                    {14, {7, 0}}, {16, {7, 2}}};
    // No seed is set here, because these spots must hold in whatever state the generator is.
    for (const auto& [i, spot] : fixed) {
        EXPECT_EQ(PuzzleRules::FixedBoardSpot(2, i).Group, spot.Group) << i;
        EXPECT_EQ(PuzzleRules::FixedBoardSpot(2, i).Position, spot.Position) << i;
    }
    // Cell 9 has position 2 of group 4, so cell 8 may land on 0 or 1 only, and 40 seeds must show
    // both.
    std::set<int> cellEightPositions;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        ListUtil::Seed(seed);
        cellEightPositions.insert(PuzzleRules::FixedBoardSpot(2, 8).Position);
    }
    EXPECT_EQ(cellEightPositions, (std::set<int>{0, 1}));
}

TEST(PuzzleRulesRefill, OnlyGroupsZeroOneAndFourLeftWithExactlyThreeAtLevelThree) {
    struct Case {
        const char* name;
        int level;
        bool fromTable;
        int group;
        std::vector<std::int32_t> remain;
        // An index into remain, not the layer found there; nullopt means no refill.
        std::optional<std::size_t> deepest;
    };
    // The largest value wins: {5, 2, 3} gives index 0, and {2, 4, 4} gives index 1, the first of
    // the equal ones. The other rows each break one condition of a refill.
    const Case cases[] = {
        {"group 0, three left", 3, false, 0, {1, 2, 3}, 2},
        {"group 1, deepest first in list", 3, false, 1, {5, 2, 3}, 0},
        {"group 4, tie takes the first", 3, false, 4, {2, 4, 4}, 1},
        {"group 2", 3, false, 2, {1, 2, 3}, std::nullopt},
        {"group 3", 3, false, 3, {1, 2, 3}, std::nullopt},
        {"four left", 3, false, 0, {1, 2, 3, 4}, std::nullopt},
        {"two left", 3, false, 0, {1, 2}, std::nullopt},
        {"level 2", 2, false, 0, {1, 2, 3}, std::nullopt},
        {"from the table", 3, true, 0, {1, 2, 3}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PuzzleRules::RefillUnder(c.level, c.fromTable, c.group, c.remain), c.deepest) << c.name;
}

TEST(PuzzleRulesRefresh, EachLayerKeepsItsKindsAndALoneCellKeepsItsKind) {
    // The layers are interleaved, so the shuffle has to go by layer value and not by neighbouring
    // runs: layer 0 sits at indexes 0, 1, 2, 6 and 8.
    const std::vector<std::int32_t> layers = {0, 0, 0, 1, 1, 2, 0, 1, 0, 3, 3, 3, 3};
    const std::vector<std::int32_t> kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // A multiset for each layer ignores order but still notices a kind that crossed to another
    // layer or was doubled.
    auto perLayer = [&](const std::vector<std::int32_t>& k) {
        std::map<std::int32_t, std::multiset<std::int32_t>> m;
        for (std::size_t i = 0; i < layers.size(); ++i)
            m[layers[i]].insert(k[i]);
        return m;
    };
    bool moved = false;
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        ListUtil::Seed(seed);
        auto shuffled = kinds;
        const auto changed = PuzzleRules::ShuffleByLayer(layers, shuffled);
        // Layer 2 has one cell and nothing to swap, so it is not reported; the others are,
        // whatever order the draw gives.
        EXPECT_EQ(changed, (std::vector<std::int32_t>{0, 1, 3}));
        EXPECT_EQ(perLayer(shuffled), perLayer(kinds));
        EXPECT_EQ(shuffled[5], 6);  // the only cell of layer 2
        // One seed may happen to leave the order as it was, so movement is required over all seeds
        // together.
        moved = moved || shuffled != kinds;
    }
    EXPECT_TRUE(moved);
}

TEST(PuzzleRulesCheck, ReportsKindsNotDealtInThrees) {
    EXPECT_TRUE(PuzzleRules::KindsNotInTriples({1, 1, 1, 2, 2, 2, 2, 2, 2}).empty());
    // Each pair is a kind and how often it occurs: 5 twice and 7 four times. Kind 1 occurs three
    // times and is left out.
    EXPECT_EQ(PuzzleRules::KindsNotInTriples({5, 1, 1, 1, 5, 7, 7, 7, 7}),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 2}, {7, 4}}));
}

}  // namespace
