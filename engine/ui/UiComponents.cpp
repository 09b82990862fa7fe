#include "engine/ui/UiComponents.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Button>("Button");
}

}  // namespace engine
