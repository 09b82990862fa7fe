// The puzzle's random source is the published PCG32 generator, so a seed means the same board
// everywhere; its ranges are exact and unbiased.
#include "game/rules/PuzzleRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PuzzleRandom, IsThePublishedGenerator) {
    // The first outputs of pcg32 seeded with 42 on stream 54, as its reference demo prints them.
    PuzzleRandom random(42, 54);
    const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t v : expected)
        EXPECT_EQ(random.Next(), v);
}

TEST(PuzzleRandom, RangesStayInBoundsAndHitEveryValueEvenly) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 3}, {5, 12}, {-4, 4}, {0, 34}};
    PuzzleRandom random(7);
    for (const auto& c : cases) {
        std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
        const int draws = 20000 * (c.max - c.min);
        for (int i = 0; i < draws; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[static_cast<std::size_t>(v - c.min)];
        }
        for (int n : seen)
            EXPECT_NEAR(n, 20000, 20000 * 0.04) << c.min << ".." << c.max;
    }
    EXPECT_EQ(random.Range(3, 3), 3) << "an empty range";
    EXPECT_EQ(random.Range(3, 4), 3);
}

TEST(PuzzleRandom, StreamsOfOneSeedDiffer) {
    PuzzleRandom a(9, 0), b(9, 1), c(9, 0);
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        const auto va = a.Next();
        same += va == b.Next() ? 1 : 0;
        EXPECT_EQ(va, c.Next());
    }
    EXPECT_LT(same, 3);
}

}  // namespace
