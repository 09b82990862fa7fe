#include "engine/ui/EngineState.h"

#include "engine/input/EventSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Label.h"

namespace engine::EngineState {

void Start() {
    auto& loop = FrameLoop::Instance();
    loop.Init();
    loop.BeforeUpdate = [] { EventSystem::Instance().Process(); };
    EventSystem::Instance().Reset();
}

void Reset() {
    FrameLoop::Instance().Shutdown();
    EventSystem::Instance().Reset();
    Resources::ResetRoots();
    Templates::ClearCache();
    Label::DefaultLanguage.clear();
}

}  // namespace engine::EngineState
