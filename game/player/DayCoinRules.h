// The daily coin claims' count, as plain values: which day they count in, when a day starts a
// new count, and how many of a day's claims are left. The record keeps the count; the reward
// panels ask it.
#pragma once

#include <cstdint>
#include <optional>

namespace DayCoinRules {

// The day the daily claims count in (days since 1970 of the local calendar). The device's clock
// can be set to any day by its owner; the service's cannot: when an answer told its time in this
// run (`serviceDay`), that is the day. Without one, the device's day, but never more than one day
// past the last day the service's clock showed (`lastServiceDay`; 0: never).
std::int64_t DayCoinDay(std::optional<std::int64_t> serviceDay, std::int64_t deviceDay,
                        std::int64_t lastServiceDay);
struct DayCoins {
    int Claims;        // claims granted on Day
    std::int64_t Day;  // the day they count for
};
// The day check. A day later than the claims' own starts a new count; an earlier day (a clock
// set back, another time zone) changes nothing: the claims still due stay usable, and going back
// and forth never starts the count again. `claimsDay` 0: never claimed.
DayCoins AfterDayCheck(int claims, std::int64_t claimsDay, std::int64_t today);
// Claims left of a day's VCount.
int RemainOf(int claims, int vCount);

}  // namespace DayCoinRules
