#include "engine/scene/CoreState.h"
#include "game/core/TimeUtils.h"

#include "engine/time/FrameLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace std::chrono;

namespace {
// Runs a test body in a time zone, restoring the old one afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned. The flag keeps an unset TZ apart from an empty one.
        if (const char* old = std::getenv("TZ")) _old = old, _had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (_had)
            setenv("TZ", _old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        TimeUtils::SetClock({});
    }

private:
    std::string _old;
    bool _had = false;
};

system_clock::time_point At(std::int64_t unixMs) {
    return system_clock::time_point{milliseconds(unixMs)};
}
}  // namespace

TEST(TimeUtils, ClockReadsLocalWallTimeAheadOfUtc) {
    ZoneScope zone("IST-5:30");  // UTC+5:30, no daylight saving
    const std::int64_t unixMs = 1'700'000'000'123;
    TimeUtils::SetClock([&] { return At(unixMs); });
    auto& t = TimeUtils::Instance();
    // The offset is 19,800 s, so the expected reading is 1,700,019,800,123 ms, or 1,700,019,800 in
    // seconds.
    EXPECT_EQ(t.Time(), unixMs + (5 * 3600 + 1800) * 1000LL);
    EXPECT_EQ(t.TimeSeconds(), t.Time() / 1000);
}

TEST(TimeUtils, TimeSecondsRoundsTowardZero) {
    ZoneScope zone("UTC0");
    TimeUtils::SetClock([] { return At(1999); });
    EXPECT_EQ(TimeUtils::Instance().Time(), 1999);
    EXPECT_EQ(TimeUtils::Instance().TimeSeconds(), 1);
}

TEST(TimeUtils, IsTodayFollowsTheLocalDate) {
    ZoneScope zone("IST-5:30");
    // 2026-12-22 20:00 UTC is already 2026-12-23 01:30 in the zone.
    TimeUtils::SetClock([] { return At(1'798'574'400'000); });
    auto& t = TimeUtils::Instance();
    // This is local time, 5400 s past midnight, so 5460 s back is 23:59 of the day before and 60 s
    // back is 01:29. By UTC both would fall on the same day as now.
    std::int64_t now = t.TimeSeconds();
    EXPECT_TRUE(t.IsToday(now));
    EXPECT_FALSE(t.IsToday(now - 86400));
    EXPECT_FALSE(t.IsToday(0));
    // One and a half hours ago (local) was yesterday; one minute ago is today.
    EXPECT_FALSE(t.IsToday(now - 5400 - 60));
    EXPECT_TRUE(t.IsToday(now - 60));
}

TEST(TimeUtils, DelayCallbackRunsOnALaterFrameInDeadlineOrder) {
    engine::CoreState::Start();
    std::vector<int> order;
    TimeUtils::Instance().DelayCallback(0, [&] { order.push_back(0); });
    EXPECT_TRUE(order.empty());
    TimeUtils::Instance().DelayCallback(2, [&] { order.push_back(2); });
    TimeUtils::Instance().DelayCallback(1, [&] { order.push_back(1); });
    TimeUtils::Instance().DelayCallback(0.5f, nullptr);  // an empty action just ends
    engine::FrameLoop::Instance().RunSeconds(2.5, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    engine::CoreState::Reset();
}
