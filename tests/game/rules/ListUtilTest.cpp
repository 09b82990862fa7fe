/*
 * Checks that RandomList returns a reordered copy of its input, cuts it to a count, gives each
 * order about equally often and repeats itself under one seed. ListUtil::Seed restarts the
 * generator that RandomList draws from. Each test therefore seeds before it shuffles, and its
 * result is the same on each run.
 */
#include "game/rules/ListUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

TEST(ListUtilRandomList, ReturnsAShuffledCopyAndLeavesTheInputAlone) {
    const std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        ListUtil::Seed(seed);
        auto copy = ListUtil::RandomList(list);
        EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Sorting undoes the shuffle, so equality with the ascending input shows that no item was
        // lost, doubled or changed.
        std::sort(copy.begin(), copy.end());
        EXPECT_EQ(copy, list);
    }
}

TEST(ListUtilRandomList, CountKeepsTheFirstItemsOfTheShuffle) {
    struct Case {
        int count;
        std::size_t size;
    };
    // Both a count above the size, {5, 3}, and a negative one, {-1, 3}, give the whole list; 0
    // gives an empty one.
    const Case cases[] = {{2, 2}, {0, 0}, {3, 3}, {5, 3}, {-1, 3}};
    const std::vector<int> list = {0, 1, 2};
    for (const auto& c : cases) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            ListUtil::Seed(seed);
            auto picked = ListUtil::RandomList(list, c.count);
            ASSERT_EQ(picked.size(), c.size) << "count " << c.count;
            std::sort(picked.begin(), picked.end());
            EXPECT_EQ(std::adjacent_find(picked.begin(), picked.end()), picked.end()) << "repeated value";
            for (int v : picked)
                EXPECT_TRUE(v >= 0 && v <= 2);
        }
    }
}

TEST(ListUtilRandomList, EveryOrderIsEquallyLikely) {
    // A shuffle that draws j from the whole list instead of i..end favours some orders by a
    // quarter; 60 000 shuffles of three items show it far outside this tolerance.
    ListUtil::Seed(12345);
    std::map<std::vector<int>, int> seen;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i)
        ++seen[ListUtil::RandomList(std::vector<int>{0, 1, 2})];
    // Three items have 3! = 6 orders, so each is expected 10 000 times, give or take 500.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, n] : seen)
        EXPECT_NEAR(n, runs / 6, runs / 6 * 0.05);
}

TEST(ListUtilRandomList, SeedingReplaysTheSameShuffle) {
    const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    ListUtil::Seed(99);
    const auto a = ListUtil::RandomList(list);
    // The first shuffle moved the generator on, so it must be seeded again to replay.
    ListUtil::Seed(99);
    EXPECT_EQ(ListUtil::RandomList(list), a);
}

}  // namespace
