#include "engine/render/RenderState.h"

#include "engine/render/Sprite.h"
#include "engine/ui/TextInput.h"

namespace engine {

RenderState& RenderState::Get() {
    static RenderState& state = *new RenderState();  // never destroyed (see the header)
    return state;
}

}  // namespace engine
