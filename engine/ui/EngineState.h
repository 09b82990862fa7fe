// The engine's one start and reset, over its layers' state objects: the core's (CoreState: the
// frame loop, its scene, routines, tweens and clock, the template cache, the resource roots, the
// log) and the drawing's (RenderState: the pointer events, the labels' default language, the
// focused text field and the picture caches). A test starts it for each case and clears it
// after (with the game's SingletonRegistry::ResetAll); a test that links only the core calls
// CoreState's own Start and Reset.
#pragma once

namespace engine::EngineState {

// A scene root and the clock at 0, with the pointer events processed before every frame.
void Start();
// Back to a clean process: the scene destroyed, every timer, tween and event gone, the template
// cache empty, no field focused, the resource roots and the default language as at start. The
// picture caches stay (they are keyed by what they hold, and the fonts stay open), except the
// pictures read by path when the roots were a test's own.
void Reset();
// The game started again in the same process (a test's reboot): as Reset then Start, but the
// resource roots and the default language the test set up stay.
void Restart();

}  // namespace engine::EngineState
