/*
 * Builds the engine's shared state once, then starts and ends its loop. Reset leaves the loop shut
 * down with default roots; Restart keeps the current roots and starts again.
 */
#include "engine/scene/CoreState.h"

#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"

namespace engine {

CoreState& CoreState::Make() {
    static CoreState& made = []() -> CoreState& {
        auto* state = new CoreState();  // never destroyed (see the header)
        state->ResourceRoots = Resources::DefaultRoots();
        // Published after the roots are filled, so a reader that acquires the pointer sees them.
        s_state.store(state, std::memory_order_release);
        return *state;
    }();
    return made;
}

void CoreState::Start() {
    Get().Loop.Init();
}

namespace {
void EndScene(CoreState& state) {
    state.Loop.Shutdown();
    state.TemplateCache.clear();
}
}  // namespace

void CoreState::Reset() {
    EndScene(Get());
    Resources::ResetRoots();
}

void CoreState::Restart() {
    EndScene(Get());
    Start();
}

}  // namespace engine
