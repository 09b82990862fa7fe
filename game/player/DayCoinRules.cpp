/*
 * Computes the daily claim count from its arguments alone, holding no state.
 */
#include "game/player/DayCoinRules.h"

#include <algorithm>

namespace DayCoinRules {

std::int64_t DayCoinDay(std::optional<std::int64_t> serviceDay, std::int64_t deviceDay,
                        std::int64_t lastServiceDay) {
    if (serviceDay) return *serviceDay;
    // With lastServiceDay 100, a device day of 150 counts as 101, while 90 stays 90.
    return lastServiceDay > 0 ? std::min(deviceDay, lastServiceDay + 1) : deviceDay;
}

DayCoins AfterDayCheck(int claims, std::int64_t claimsDay, std::int64_t today) {
    if (today > claimsDay) return {0, today};
    return {claims, claimsDay};
}

int RemainOf(int claims, int vCount) {
    // 12 claims against a vCount of 10 leave 0, not -2.
    return std::max(0, vCount - claims);
}

}  // namespace DayCoinRules
