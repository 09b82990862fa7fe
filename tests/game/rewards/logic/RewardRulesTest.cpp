// The reward panels' decisions: which removals are special, what a plain grant counts and when
// the rating prompt comes, what giving up special rewards forces, and the daily coin taps (their count is the
// record's).
#include "game/rewards/logic/RewardRules.h"

#include <gtest/gtest.h>

namespace {
using namespace RewardRules;

TEST(RewardRules, RemovalKind) {
    struct Case {
        int level, removals, fpop1;
        RemovalKind kind;
    } cases[] = {
        {3, 4, 5, RemovalKind::Plain},    {3, 5, 5, RemovalKind::Special},  {3, 10, 5, RemovalKind::Special},
        {3, 15, 5, RemovalKind::Special}, {3, 16, 5, RemovalKind::Plain},   {2, 5, 5, RemovalKind::Plain},
        {1, 10, 5, RemovalKind::Plain},   {3, 0, 5, RemovalKind::Plain},    {3, 0, -1, RemovalKind::Plain},
        {3, 1, -1, RemovalKind::Special}, {3, 7, -1, RemovalKind::Special}, {3, 5, 0, RemovalKind::Plain},
        {3, 1, 1, RemovalKind::Special},  {2, 1, -1, RemovalKind::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOf(c.level, c.removals, c.fpop1), c.kind)
            << "level " << c.level << ", removal " << c.removals << ", FPOP1 " << c.fpop1;
}

TEST(RewardRules, PlainGrantCountsFromLevelThreeAndOpensTheRatingAtR1Exactly) {
    struct Case {
        int level, before, r1;
        int after;
        bool rating;
    } cases[] = {
        {3, 0, 7, 1, false}, {3, 5, 7, 6, false},   {3, 6, 7, 7, true},
        {3, 7, 7, 8, false}, {3, 20, 7, 21, false}, {2, 6, 7, 6, false},
        {1, 0, 1, 0, false}, {3, 0, 1, 1, true},    {3, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        const PlainGrant g = AfterPlainGrant(c.level, c.before, c.r1);
        EXPECT_EQ(g.GetGoldRewardTimes, c.after) << "level " << c.level << ", before " << c.before;
        EXPECT_EQ(g.OpensRating, c.rating) << "level " << c.level << ", before " << c.before;
    }
}

TEST(RewardRules, AnOfferIsAnAmountAboveZero) {
    EXPECT_TRUE(IsOffer(1.5f));
    EXPECT_TRUE(IsOffer(0.01f));
    EXPECT_FALSE(IsOffer(0.f));
    EXPECT_FALSE(IsOffer(-2.f));
    EXPECT_FALSE(IsOffer(std::nullopt));
}

TEST(RewardRules, GivingUpSpecialRewardsForcesVideos) {
    // With FPOP2 3 and FV 5, twenty give-ups in a row: a video on every third, interstitials for
    // the first five, rewarded videos after.
    int abandon = 0, forced = 0, interstitials = 0, rewarded = 0;
    for (int i = 1; i <= 20; ++i) {
        const Abandon a = AfterAbandon(abandon, forced, 3, 5);
        abandon = a.AbandonTimes;
        forced = a.ForcePopVTimes;
        EXPECT_EQ(a.Video != ForcedVideo::None, i % 3 == 0) << "give-up " << i;
        interstitials += a.Video == ForcedVideo::Interstitial;
        rewarded += a.Video == ForcedVideo::Rewarded;
    }
    EXPECT_EQ(interstitials, 5);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(forced, 6);
    EXPECT_EQ(abandon, 2);

    // A count left below FPOP2 by a doubled claim in between starts from 0 again.
    EXPECT_EQ(AfterAbandon(0, 0, 3, 5).Video, ForcedVideo::None);
    // FPOP2 of 1 (or less): every give-up forces one; FV 0: every forced one is rewarded.
    EXPECT_EQ(AfterAbandon(0, 0, 1, 5).Video, ForcedVideo::Interstitial);
    EXPECT_EQ(AfterAbandon(0, 0, 0, 0).Video, ForcedVideo::Rewarded);
}

TEST(RewardRules, DailyCoinTap) {
    const std::int64_t now = 1'700'000'000;
    struct Case {
        int remain;
        std::int64_t last;
        int interval;
        DayCoinTap tap;
    } cases[] = {
        {0, 0, 5, DayCoinTap::NoneLeft},          // none left, even with no claim this run
        {0, now - 100, 5, DayCoinTap::NoneLeft},  // none left though the interval has passed
        {3, now - 3, 5, DayCoinTap::TooSoon},     // 3 s after a claim
        {3, now, 5, DayCoinTap::TooSoon},
        {3, now - 5, 5, DayCoinTap::PlayVideo},     // the interval has passed
        {10, 0, 5, DayCoinTap::PlayVideo},          // the first claim of the run is never held back
        {3, now + 3600, 5, DayCoinTap::PlayVideo},  // the clock was set back
        {1, now, 0, DayCoinTap::PlayVideo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnDayCoinTap(c.remain, now, c.last, c.interval), c.tap)
            << "remain " << c.remain << ", " << now - c.last << " s since the last claim";
}

TEST(RewardRules, PanelLabels) {
    EXPECT_EQ(LabelsFor(true).Double, 84);
    EXPECT_EQ(LabelsFor(true).Abandon, 86);
    EXPECT_EQ(LabelsFor(false).Double, 78);
    EXPECT_EQ(LabelsFor(false).Abandon, 75);
    EXPECT_EQ(CountText(5), "x5");
    EXPECT_FALSE(ShowsGold(0.f));
    EXPECT_TRUE(ShowsCoin(5));
}

}  // namespace
