// The daily coin claims' count: a day later than the claims' starts a new count, the day is the
// service's when it is known, and moving the device's clock never multiplies the claims.
#include "game/player/DayCoinRules.h"

#include <gtest/gtest.h>

namespace {
using namespace DayCoinRules;

TEST(DayCoinRules, DayCheckStartsTheCountOnALaterDayOnly) {
    struct Case {
        int claims;
        std::int64_t claimsDay, today;
        int expectClaims;
        std::int64_t expectDay;
    } cases[] = {
        {0, 0, 19'000, 0, 19'000},         // never claimed
        {6, 19'000, 19'001, 0, 19'001},    // the next day
        {6, 19'000, 19'000, 6, 19'000},    // the same day
        {10, 19'001, 19'000, 10, 19'001},  // a day set back: nothing new...
        {4, 19'001, 18'000, 4, 19'001},    // ...and the claims still due stay due
    };
    for (const Case& c : cases) {
        auto after = AfterDayCheck(c.claims, c.claimsDay, c.today);
        EXPECT_EQ(after.Claims, c.expectClaims) << c.claimsDay << " -> " << c.today;
        EXPECT_EQ(after.Day, c.expectDay) << c.claimsDay << " -> " << c.today;
    }
    EXPECT_EQ(RemainOf(4, 10), 6);
    EXPECT_EQ(RemainOf(12, 10), 0);  // VCount lowered during the day
}

TEST(DayCoinRules, TheDayOfDailyCoinsIsTheServicesWhenItIsKnown) {
    EXPECT_EQ(DayCoinDay(19'000, 19'005, 18'990), 19'000);  // whatever the device says
    EXPECT_EQ(DayCoinDay(std::nullopt, 19'000, 19'000), 19'000);
    EXPECT_EQ(DayCoinDay(std::nullopt, 19'001, 19'000), 19'001);  // offline: a day past the last seen
    EXPECT_EQ(DayCoinDay(std::nullopt, 19'030, 19'000), 19'001);  // and no further
    EXPECT_EQ(DayCoinDay(std::nullopt, 18'000, 19'000), 18'000);  // earlier days bring nothing anyway
    EXPECT_EQ(DayCoinDay(std::nullopt, 19'030, 0), 19'030);       // never online: the device's
}

// The probe moved the device's clock a day forth and back again and again within one real day:
// the claims stay what one day gives, and a clock set back keeps the claims that are left.
TEST(DayCoinRules, MovingTheClockNeverMultipliesTheDailyClaims) {
    const std::int64_t real = 19'000;  // the service's day all along
    auto claimAll = [](std::optional<std::int64_t> service, std::initializer_list<std::int64_t> devices,
                       std::int64_t lastService) {
        DayCoins coins{0, 0};
        int claimed = 0;
        for (std::int64_t device : devices) {
            coins = AfterDayCheck(coins.Claims, coins.Day, DayCoinDay(service, device, lastService));
            while (RemainOf(coins.Claims, 10) > 0 && claimed < 100) {
                ++coins.Claims;
                ++claimed;
            }
        }
        return claimed;
    };
    EXPECT_EQ(claimAll(real, {real, real + 1, real, real + 1, real - 1, real + 30, real}, real), 10);
    // Offline, the same moves get one more day at most.
    EXPECT_EQ(claimAll(std::nullopt, {real, real + 1, real, real + 1, real + 2, real + 30, real - 5}, real),
              20);
    // Claims still due before the clock goes back are still due after it.
    DayCoins coins = AfterDayCheck(3, real, DayCoinDay(std::nullopt, real - 400, real));
    EXPECT_EQ(RemainOf(coins.Claims, 10), 7);
}

}  // namespace
