/*
 * Checks two independent sets of pure rules with fixed inputs, the look of a ranking row and the
 * star rating's pictures and review decision, both counting from zero.
 */
#include "game/rewards/logic/RankingRules.h"
#include "game/rewards/logic/AppraiseRules.h"

#include <gtest/gtest.h>

namespace {

TEST(RankingRules, TheFirstThreeHaveMedalsAndRowsAlternateWhiteAndBlue) {
    struct Case {
        int rank;
        const char* medal;
        const char* number;
        RankingRules::Tint tint;
    };
    // Rank is zero-based, so rank 3 is the fourth row and shows "4"; even ranks are white and odd
    // ones blue, medal rows included.
    const Case cases[] = {
        {0, "Atlas/RankingPanel/ranking1", "", RankingRules::White},
        {1, "Atlas/RankingPanel/ranking2", "", RankingRules::Blue},
        {2, "Atlas/RankingPanel/ranking3", "", RankingRules::White},
        {3, "", "4", RankingRules::Blue},
        {4, "", "5", RankingRules::White},
        {19, "", "20", RankingRules::Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        const RankingRules::RowLook look = RankingRules::LookOf(c.rank);
        // An empty medal path starts with the terminating zero, so such a row must report no
        // medal.
        EXPECT_EQ(look.ShowMedal, *c.medal != 0);
        EXPECT_EQ(look.Medal, c.medal);
        EXPECT_EQ(look.Number, c.number);
        EXPECT_EQ(look.Background, c.tint);
    }
    // Tint channels are fractions of 1, hence the scaling to compare with 8-bit values.
    EXPECT_FLOAT_EQ(RankingRules::Blue.R * 255, 211);
    EXPECT_FLOAT_EQ(RankingRules::Blue.G * 255, 242);
    EXPECT_FLOAT_EQ(RankingRules::Blue.B * 255, 255);
}

TEST(AppraiseRules, StarsUpToTheTappedOneAreLitAndEnoughOfThemAskForAReview) {
    EXPECT_EQ(AppraiseRules::StarPicture(0, 0), AppraiseRules::LitStar);  // one star on opening
    EXPECT_EQ(AppraiseRules::StarPicture(1, 0), AppraiseRules::DarkStar);
    EXPECT_EQ(AppraiseRules::StarPicture(3, 3), AppraiseRules::LitStar);
    EXPECT_EQ(AppraiseRules::StarPicture(4, 3), AppraiseRules::DarkStar);
    struct Case {
        int starCount, r2;
        bool review;
    };
    // The star index is zero-based, so a review needs starCount + 1 >= r2: 3 gives four stars and
    // meets 4, while 4 gives five and misses 6.
    for (Case c : {Case{3, 4, true}, Case{2, 4, false}, Case{4, 4, true}, Case{0, 4, false}, Case{0, 1, true},
                   Case{4, 6, false}}) {
        EXPECT_EQ(AppraiseRules::OpensReview(c.starCount, c.r2), c.review) << c.starCount << " " << c.r2;
    }
}

}  // namespace
