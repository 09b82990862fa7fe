/*
 * Builds the shared state once, even when threads race, and publishes its pointer so Get() can
 * skip the guarded static.
 */
#include "engine/render/RenderState.h"

#include "engine/render/Sprite.h"
#include "engine/ui/TextInput.h"

namespace engine {

RenderState& RenderState::Make() {
    static RenderState& made = []() -> RenderState& {
        auto* state = new RenderState();  // never destroyed (see the header)
        s_state.store(state, std::memory_order_release);
        return *state;
    }();
    return made;
}

}  // namespace engine
