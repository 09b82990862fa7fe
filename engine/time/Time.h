// The frame clock. Game time is scaled by TimeScale; real time is not. The runtime
// advances it once per frame; a headless run advances a virtual clock by a fixed dt.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime() { return s_deltaTime; }                  // seconds of game time this frame
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }  // seconds of real time this frame
    static double TimeSinceStart() { return s_time; }                 // game time, seconds
    static double RealtimeSinceStartup() { return s_realtime; }       // seconds, unscaled
    static float TimeScale() { return s_timeScale; }                  // = 1
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static std::uint64_t FrameCount() { return s_frameCount; }
    static constexpr float FixedDeltaTime = 0.02f;              // seconds per fixed step
    static int TargetFrameRate() { return s_targetFrameRate; }  // = 60
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // Advances the clock by one frame of `realDt` seconds (called by the runtime).
    static void Advance(float realDt);
    static void Reset();

private:
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline double s_time = 0;
    static inline double s_realtime = 0;
    static inline float s_timeScale = 1;
    static inline std::uint64_t s_frameCount = 0;
    static inline int s_targetFrameRate = 60;
};

}  // namespace engine
