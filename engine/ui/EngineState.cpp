/*
 * Starts, clears and restarts the core and drawing state together; Start and Restart also hook
 * pointer processing in before the update and clear old events and the focused field.
 */
#include "engine/ui/EngineState.h"

#include "engine/input/EventSystem.h"
#include "engine/render/RenderState.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"
#include "engine/time/FrameLoop.h"

namespace engine::EngineState {
namespace {
void ClearInput(RenderState& render) {
    render.Events.Reset();
    render.FocusedField.Reset();
}
}  // namespace

void Start() {
    CoreState::Start();
    FrameLoop::Instance().BeforeUpdate = [] { EventSystem::Instance().Process(); };
    ClearInput(RenderState::Get());
}

void Reset() {
    auto& render = RenderState::Get();
    // Compared before CoreState::Reset, which puts the default roots back and would hide that a
    // test used its own.
    if (Resources::Roots() != Resources::DefaultRoots()) {
        // Pictures read from a test's own folders go with them.
        render.Sprites.clear();
        render.Materials.clear();
    }
    CoreState::Reset();
    ClearInput(render);
    render.DefaultLanguage.clear();
}

void Restart() {
    CoreState::Restart();
    FrameLoop::Instance().BeforeUpdate = [] { EventSystem::Instance().Process(); };
    ClearInput(RenderState::Get());
}

}  // namespace engine::EngineState
