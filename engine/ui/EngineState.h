// What the engine keeps between frames, started and cleared in one place: the frame loop (its
// scene, timers, routines, tweens and clock), the pointer events it processes before each frame,
// the template cache, the resource roots and the labels' default language. A test starts it for
// each case and clears it after (with the game's SingletonRegistry::ResetAll).
#pragma once

namespace engine::EngineState {

// A scene root and the clock at 0, with the pointer events processed before every frame.
void Start();
// Back to a clean process: the scene destroyed, every timer, tween and event gone, the template
// cache empty, the resource roots and the default language as at start.
void Reset();

}  // namespace engine::EngineState
