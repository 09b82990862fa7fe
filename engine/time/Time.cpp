/*
 * Moves the shared clock on by one frame, or puts it back to its starting state.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::Advance(float realDt) {
    if (realDt < 0) realDt = 0;
    s_unscaledDeltaTime = realDt;
    s_deltaTime = realDt * s_timeScale;
    s_time += s_deltaTime;
    s_realtime += realDt;
    // Counts zero-length frames too, so frame waits still end while game time is paused.
    ++s_frameCount;
}

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_time = s_realtime = 0;
    s_timeScale = 1;
    s_frameCount = 0;
    s_targetFrameRate = 60;
}

}  // namespace engine
