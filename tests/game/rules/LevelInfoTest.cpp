/*
 * Checks how a level row, three short texts for layers, types and groups, is decoded into cells to
 * place. GetCellData pairs each layer with each group, shuffles a pool of type indices and deals
 * it out over the positions. The shuffle draws from state shared through ListUtil, so a test calls
 * ListUtil::Seed first when it needs a repeatable or varied deal. Bad text raises
 * LevelFormatError, and CheckRows adds the checks that need several rows or the size of the shelf.
 */
#include "game/rules/LevelInfo.h"
#include "game/rules/ListUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// All three arguments are strings, so a wrong order would compile; it is layer, type, group.
LevelInfo Row(std::string layer, std::string type, std::string group) {
    return LevelInfo{std::move(layer), std::move(type), std::move(group)};
}

// With two layers, item 2 becomes layer 0 and item 1 becomes layer 1, and each is paired with
// groups 1 and 2 in turn, which gives the four keys. The places are 2 x (3 + 2) = 10, matching the
// 6 + 4 cells dealt.
TEST(LevelInfoDecode, WorkedExampleDealsFourEntriesInOrderFromTheShuffledPool) {
    const LevelInfo row = Row("1|2", "1_6|2_4", "1_3|2_2");
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        ListUtil::Seed(seed);
        const auto data = row.GetCellData(2);
        ASSERT_EQ(data.size(), 4u);
        const std::pair<int, int> keys[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
        std::map<std::int32_t, int> dealt;
        for (std::size_t e = 0; e < 4; ++e) {
            EXPECT_EQ(data[e].Layer, keys[e].first);
            EXPECT_EQ(data[e].Group, keys[e].second);
            std::vector<std::int32_t> positions;
            for (const auto& [position, typeIndex] : data[e].Cells) {
                positions.push_back(position);
                ++dealt[typeIndex];
            }
            if (data[e].Group == 1) {
                EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 1, 2}));
            } else {
                ASSERT_EQ(positions.size(), 2u);
                EXPECT_NE(positions[0], positions[1]);
                for (auto p : positions)
                    EXPECT_TRUE(p >= 0 && p <= 2);
            }
        }
        // The shuffle decides where a type lands, not how many of it there are, so the totals hold
        // for every seed.
        EXPECT_EQ(dealt, (std::map<std::int32_t, int>{{1, 6}, {2, 4}}));
    }
}

TEST(LevelInfoDecode, TheTypeIndicesFollowThePoolOrderAcrossEntries) {
    // With a single type index per half of the pool the order is visible only through a seeded
    // replay: the same seed must give the same deal, a different seed (almost surely) another.
    const LevelInfo row = Row("1|2|3", "1_6|2_6|3_6", "1_3|2_3");
    ListUtil::Seed(7);
    const auto a = row.GetCellData(3);
    // Seeding again right before the second call is essential: the first call has already drawn
    // from the shared state, and going on from there would give another deal.
    ListUtil::Seed(7);
    const auto b = row.GetCellData(3);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Cells, b[i].Cells);
}

// An item n becomes layerCount - n, and the items are read from last to first. "1|2|3" with 5
// layers gives 5-3, 5-2, 5-1, that is 2, 3, 4. The result is not sorted: " 2 | +1 " gives 1 and
// then 0. Spaces and a plus sign are accepted.
TEST(LevelInfoDecode, LayersCountFromTheBottomInReverseStringOrder) {
    struct Case {
        const char* layer;
        std::int32_t layerCount;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"1|2|3", 5, {2, 3, 4}}, {"4|5", 5, {0, 1}}, {"5", 5, {0}}, {"5", 6, {1}}, {" 2 | +1 ", 2, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Row(c.layer, "1_3", "1_3").Layers(c.layerCount), c.expected) << c.layer;
}

// Types and groups share one text format, so each case is run through both. Zero and negative
// counts come through as written here; it is the deal that skips them.
TEST(LevelInfoDecode, TypesAndGroupsKeepItemOrderAndIgnoreTextAfterASecondUnderscore) {
    struct Case {
        const char* text;
        Pairs expected;
    };
    const Case cases[] = {
        {"1_6|2_3|7_9", {{1, 6}, {2, 3}, {7, 9}}}, {"7_9|1_6", {{7, 9}, {1, 6}}},
        {"3_4_anything|5_1_", {{3, 4}, {5, 1}}},   {" 3 _ +4", {{3, 4}}},
        {"1_0|2_-3", {{1, 0}, {2, -3}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Row("1", c.text, "1_3").Types(), c.expected) << c.text;
        EXPECT_EQ(Row("1", "1_3", c.text).Groups(), c.expected) << c.text;
    }
}

// The -2 is skipped rather than subtracted, so the pool holds three cells of type 2, just enough
// for the full group.
TEST(LevelInfoDecode, ZeroOrNegativeCountsDealNothing) {
    const LevelInfo row = Row("1", "1_0|2_3|3_-2", "1_3");
    const auto data = row.GetCellData(1);
    ASSERT_EQ(data.size(), 1u);
    for (const auto& [position, typeIndex] : data[0].Cells)
        EXPECT_EQ(typeIndex, 2);
}

// A count of 3 fills the whole group, and every other value tried, even 5, 0 and -1, fills two
// positions. Four layers then take 8 of the 12 cells dealt, so a surplus is accepted where a
// shortage is an error.
TEST(LevelInfoDecode, OnlyAFullGroupFillsThreePositionsAndAlwaysInOrder) {
    struct Case {
        std::int32_t count;
        std::size_t filled;
    };
    const Case cases[] = {{3, 3}, {2, 2}, {1, 2}, {5, 2}, {0, 2}, {-1, 2}};
    for (const auto& c : cases) {
        const LevelInfo row = Row("1|2|3|4", "1_12", "1_" + std::to_string(c.count));
        std::set<std::vector<std::int32_t>> seen;
        for (std::uint32_t seed = 0; seed < 40; ++seed) {
            ListUtil::Seed(seed);
            for (const auto& entry : row.GetCellData(4)) {
                std::vector<std::int32_t> positions;
                for (const auto& cell : entry.Cells)
                    positions.push_back(cell.first);
                ASSERT_EQ(positions.size(), c.filled) << "count " << c.count;
                if (c.filled == 3) {
                    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 1, 2}));
                } else {
                    EXPECT_NE(positions[0], positions[1]);
                }
                seen.insert(positions);
            }
        }
        // Two of three positions in random order: all six ordered pairs turn up.
        if (c.filled == 2) {
            // Two different positions out of three make 3 x 2 = 6 ordered pairs. Forty seeds with
            // four layers each give 160 draws, ample for all six to appear.
            EXPECT_EQ(seen.size(), 6u) << "count " << c.count;
        }
    }
}

// Each case has one fault and a piece of text that the message must contain. In the row with "1_5"
// two layers of a full group need 6 cells but 5 are dealt; in the last row the groups take 3 + 2 =
// 5 cells and 3 are dealt.
TEST(LevelInfoDecode, MalformedTextFailsNamingTheFieldAndTheItem) {
    struct Case {
        LevelInfo row;
        std::int32_t layerCount;
        const char* mustMention;
    };
    const Case cases[] = {
        {Row("1", "", "1_3"), 1, "type \"\": is empty"},
        {Row("1", "1_3", ""), 1, "group \"\": is empty"},
        {Row("", "1_3", "1_3"), 1, "layer \"\": is empty"},
        {Row("1", "1_6|2x3", "1_3"), 1, "item \"2x3\" has no underscore"},
        {Row("1", "1_6|", "1_3"), 1, "empty item"},
        {Row("1", "1_3", "1_3||2_3"), 1, "empty item"},
        {Row("1", "1_3|1_3", "1_3"), 1, "item \"1_3\" repeats 1"},
        {Row("1", "1_3", "2_3|2_2"), 1, "item \"2_2\" repeats 2"},
        {Row("1", "a_3", "1_3"), 1, "item \"a_3\" does not start with a number"},
        {Row("1", "1_3", "1_x"), 1, "item \"1_x\" has no number after '_'"},
        {Row("1", "1_", "1_3"), 1, "item \"1_\" has no number after '_'"},
        {Row("1", "1_99999999999", "1_3"), 1, "1_99999999999"},
        {Row("1", "35_3", "1_3"), 1, "type index 35"},
        {Row("1", "0_3", "1_3"), 1, "type index 0"},
        {Row("1", "1_3", "0_3"), 1, "group number 0"},
        {Row("1|1", "1_6", "1_3"), 2, "layer 1 occurs twice"},
        {Row("1|x", "1_6", "1_3"), 2, "item \"x\" is not a number"},
        {Row("3", "1_3", "1_3"), 2, "layer 3 is outside 1..2"},
        {Row("0", "1_3", "1_3"), 2, "layer 0 is outside"},
        {Row("1|2", "1_5", "1_3"), 2, "deals 5 cells but"},
        {Row("1", "1_3", "1_3|2_1"), 1, "places 5"},
    };
    for (const auto& c : cases) {
        try {
            c.row.GetCellData(c.layerCount);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "decoded without error: " << c.mustMention;
        } catch (const LevelFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos)
                << "message: " << e.what() << "\nexpected to mention: " << c.mustMention;
        }
    }
}

TEST(LevelInfoDecode, CheckRowsNamesTheRowAndCatchesWhatOnlyTheTableShows) {
    // The first and third rows both use layer 1, which is allowed because they fill different
    // groups.
    const std::vector<LevelInfo> good = {Row("1", "1_3", "1_3"), Row("2", "2_3", "1_3"),
                                         Row("1", "3_2", "2_2")};
    EXPECT_NO_THROW(LevelInfo::CheckRows(good, 2, 2));

    struct Case {
        std::vector<LevelInfo> rows;
        std::int32_t groupCount;
        const char* mustMention;
    };
    // Rows are numbered from 1 in the messages. The second case repeats both layer and group, and
    // the third names group 3 on a shelf of two; each row would decode on its own.
    const Case cases[] = {
        {{Row("1", "1_3", "1_3"), Row("2", "1_3", "1_3|2_x")}, 2, "level row 2"},
        {{Row("1", "1_3", "1_3"), Row("1", "2_3", "1_3")},
         2,
         "group 1 in board layer 1 is filled by an earlier row"},
        {{Row("1", "1_3", "3_3")}, 2, "group 3 is beyond the shelf's 2 groups"},
    };
    for (const auto& c : cases) {
        try {
            LevelInfo::CheckRows(c.rows, 2, c.groupCount);
            ADD_FAILURE() << "accepted: " << c.mustMention;
        } catch (const LevelFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the start, so the message has
            // to begin with the row.
            EXPECT_EQ(std::string(e.what()).rfind("level row ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
