// The game's clock and delayed callbacks. Time counts milliseconds of the device's local wall
// clock since 1970-01-01 00:00 (read as plain calendar values, so in a zone ahead of UTC it is
// larger than Unix time by the zone's offset). DelayCallback runs an action after seconds of
// game time, on the main thread, never inside the call itself.
#pragma once

#include "game/core/Singleton.h"

#include "engine/time/Routine.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {
class Component;
}

class TimeUtils : public Singleton<TimeUtils> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    TimeUtils();

    std::int64_t Time() const;         // ms of local wall clock since 1970-01-01 00:00
    std::int64_t TimeSeconds() const;  // Time / 1000, toward zero
    bool IsToday(std::int64_t time) const;

    void DelayCallback(float delayTime, std::function<void()> action);
    engine::Routine DelayCallbackAsync(float delay, std::function<void()> action);

    // Where routines run (the start-up component, which lives for the whole run). Without one,
    // routines live on their own until they end.
    static void SetRunner(engine::Component* runner);
    static engine::Component* Runner();

    // The wall clock (tests and the automation port inject or shift it).
    static void SetClock(Clock clock);  // empty = system clock
    static void ShiftClock(std::chrono::seconds by);
    static std::chrono::system_clock::time_point Now();

    // The local calendar reading of a moment given in seconds since 1970 (UTC), in this clock's
    // units: seconds since 1970-01-01 00:00 local time.
    static std::int64_t LocalSeconds(std::int64_t utcSeconds);

    // Local calendar date of a stamp of this clock (seconds), as days since 1970-01-01.
    static std::int64_t DayOf(std::int64_t seconds) {
        return seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    }

private:
    std::chrono::system_clock::time_point _dtForm;  // 1970-01-01 00:00, no zone
};
