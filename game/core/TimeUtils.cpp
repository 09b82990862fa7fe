/*
 * Reads a replaceable, shiftable wall clock, turns its moments into local calendar values, and
 * starts delayed actions on the engine's scheduler. Time, TimeSeconds and IsToday all go through
 * Now, so an injected clock or a shift reaches them together. The clock and the shift are shared
 * by the whole process under one lock.
 */
#include "game/core/TimeUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Scheduler.h"

#include <ctime>
#include <mutex>

namespace {
std::mutex g_clockLock;
TimeUtils::Clock g_clock;
std::chrono::seconds g_shift{0};
engine::Handle<engine::Component> g_runner;

// The local calendar reading of a moment, counted as if it were UTC: ms since 1970-01-01 00:00.
std::int64_t LocalCalendarMs(std::chrono::system_clock::time_point now) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Rounds down rather than toward zero, so that rem stays within 0..999 before 1970 too: -1 ms
    // gives secs -1 and rem 999.
    std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::int64_t rem = ms - static_cast<std::int64_t>(secs) * 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    // timegm reads the local fields as if they were UTC: in a zone two hours ahead, the moment 0
    // gives 7200.
    std::int64_t asUtc = static_cast<std::int64_t>(timegm(&local));
    return asUtc * 1000 + rem;
}
}  // namespace

TimeUtils::TimeUtils() : _dtForm(std::chrono::system_clock::time_point{}) {}

std::chrono::system_clock::time_point TimeUtils::Now() {
    std::lock_guard lock(g_clockLock);
    // The injected clock runs while the lock is held, so it must not call Now, SetClock or
    // ShiftClock itself: the mutex is not recursive.
    auto now = g_clock ? g_clock() : std::chrono::system_clock::now();
    return now + g_shift;
}

void TimeUtils::SetClock(Clock clock) {
    std::lock_guard lock(g_clockLock);
    g_clock = std::move(clock);
    // A shift belongs to the clock it was made on; a new clock starts without one.
    g_shift = std::chrono::seconds{0};
}

void TimeUtils::ShiftClock(std::chrono::seconds by) {
    std::lock_guard lock(g_clockLock);
    g_shift += by;
}

std::int64_t TimeUtils::Time() const {
    return LocalCalendarMs(Now());
}

std::int64_t TimeUtils::LocalSeconds(std::int64_t utcSeconds) {
    // Converts the given moment as it stands; neither the injected clock nor g_shift plays a part.
    return LocalCalendarMs(std::chrono::system_clock::time_point(std::chrono::seconds(utcSeconds))) / 1000;
}

std::int64_t TimeUtils::TimeSeconds() const {
    return Time() / 1000;
}

bool TimeUtils::IsToday(std::int64_t time) const {
    // `time` already counts local wall-clock seconds: its date is read without any zone shift.
    return DayOf(time) == DayOf(TimeSeconds());
}

void TimeUtils::SetRunner(engine::Component* runner) {
    g_runner = engine::Handle<engine::Component>(runner);
}
engine::Component* TimeUtils::Runner() {
    return g_runner.Get();
}

// Both parameters are taken by value, so the coroutine frame owns the action across the wait.
engine::Routine TimeUtils::DelayCallbackAsync(float delay, std::function<void()> action) {
    co_await engine::WaitSeconds{delay};
    if (action) action();
}

void TimeUtils::DelayCallback(float delayTime, std::function<void()> action) {
    engine::Scheduler::Instance().Start(DelayCallbackAsync(delayTime, std::move(action)), g_runner);
}
