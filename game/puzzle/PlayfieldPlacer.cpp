/*
 * Remembers the canvas size of the last layout and compares it every frame, so a resize redoes the
 * layout without any resize event.
 */
#include "game/puzzle/PlayfieldPlacer.h"

#include "engine/time/FrameLoop.h"

void PlayfieldPlacer::Start() {
    Apply();
}

void PlayfieldPlacer::Update(float) {
    const engine::Vec2 canvas = engine::FrameLoop::Instance().CanvasSize();
    if (canvas.X != _canvas.X || canvas.Y != _canvas.Y) Apply();
}

void PlayfieldPlacer::Apply() {
    _canvas = engine::FrameLoop::Instance().CanvasSize();
    _layout = PlayfieldLayout::For(_canvas.X, _canvas.Y);
    Place(_layout, _canvas);
}
