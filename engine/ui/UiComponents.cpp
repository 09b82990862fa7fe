/*
 * Ties the names used in templates to the C++ classes of the UI components, in one function that
 * fills the shared registry.
 */
#include "engine/ui/UiComponents.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RtlMirror.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Each string is the name template data uses, so renaming a class must leave its string as it is.
// A new UI component needs its own line here, and the call has to come before the registry is
// asked for these names.
void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<TextInput>("TextInput");
    ComponentRegistry::Register<ProgressBar>("ProgressBar");
    ComponentRegistry::Register<ScrollView>("ScrollView");
    ComponentRegistry::Register<MeshGraphic>("MeshGraphic");
    ComponentRegistry::Register<RtlMirror>("RtlMirror");
}

}  // namespace engine
