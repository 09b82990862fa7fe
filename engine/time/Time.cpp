/*
 * Steps the frame clock held in CoreState: Advance counts a negative real step as 0 and derives
 * game time from it by TimeScale.
 */
#include "engine/time/Time.h"

#include "engine/scene/CoreState.h"

namespace engine {

Time::Values& Time::Now() {
    return CoreState::Get().Clock;
}

void Time::Advance(float realDt) {
    if (realDt < 0) realDt = 0;
    Values& v = Now();
    v.UnscaledDeltaTime = realDt;
    v.DeltaTime = realDt * v.TimeScale;
    v.Seconds += v.DeltaTime;
    v.RealSeconds += realDt;
    ++v.FrameCount;
}

void Time::Reset() {
    Now() = Values{};
}

}  // namespace engine
