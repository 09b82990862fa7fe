#include "engine/scene/CoreState.h"

#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"

namespace engine {

CoreState& CoreState::Get() {
    static CoreState& state = []() -> CoreState& {
        auto* s = new CoreState();  // never destroyed (see the header)
        s->ResourceRoots = Resources::DefaultRoots();
        return *s;
    }();
    return state;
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
