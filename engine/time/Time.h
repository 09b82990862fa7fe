// The frame clock. Game time is scaled by TimeScale; real time is not. The runtime
// advances it once per frame; a headless run advances a virtual clock by a fixed dt.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // The clock's values, kept in the engine's core state (CoreState::Clock).
    struct Values {
        float DeltaTime = 0;
        float UnscaledDeltaTime = 0;
        double Seconds = 0;      // game time since start
        double RealSeconds = 0;  // real time since start
        float TimeScale = 1;
        std::uint64_t FrameCount = 0;
        int TargetFrameRate = 60;
    };

    static float DeltaTime() { return Now().DeltaTime; }                  // seconds of game time this frame
    static float UnscaledDeltaTime() { return Now().UnscaledDeltaTime; }  // seconds of real time this frame
    static double TimeSinceStart() { return Now().Seconds; }              // game time, seconds
    static double RealtimeSinceStartup() { return Now().RealSeconds; }    // seconds, unscaled
    static float TimeScale() { return Now().TimeScale; }                  // = 1
    static void SetTimeScale(float scale) { Now().TimeScale = scale < 0 ? 0 : scale; }
    static std::uint64_t FrameCount() { return Now().FrameCount; }
    static constexpr float FixedDeltaTime = 0.02f;                  // seconds per fixed step
    static int TargetFrameRate() { return Now().TargetFrameRate; }  // = 60
    static void SetTargetFrameRate(int fps) { Now().TargetFrameRate = fps; }

    // Advances the clock by one frame of `realDt` seconds (called by the runtime).
    static void Advance(float realDt);
    static void Reset();

private:
    static Values& Now();
};

}  // namespace engine
