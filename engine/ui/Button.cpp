/*
 * Turns pointer events into a pressed state, a tint and listener calls. Each change of state made
 * by an event or SetInteractable goes through ApplyTint, which derives the color from the two
 * flags. Pointer clicks are filtered before they reach Click, which itself runs the listeners
 * without checking either flag.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

namespace engine {

void Button::Awake() {
    if (!TargetGraphic) TargetGraphic = Handle<Graphic>(GetComponent<Graphic>());
    ApplyTint();
}

void Button::OnDisable() {
    // A button disabled while held may not get its release, and would otherwise come back looking
    // pressed.
    _pressed = false;
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    _interactable = on;
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic.Get())
        g->StateTint = !_interactable ? DisabledColor : _pressed ? PressedColor : NormalColor;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!_interactable) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    // Not gated by the interactable flag, so a press begun before the button was turned off still
    // clears.
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (_interactable && IsActiveAndEnabled()) Click();
}

void Button::Click() {
    Handle<Component> self(this);
    auto listeners = _listeners;  // a listener may change the list or destroy the button
    for (auto& l : listeners) {
        if (l) l();
        // The handle empties if a listener destroyed the button, and the remaining listeners are
        // then skipped.
        if (!self) return;
    }
}

void Button::Load(const nlohmann::json& j) {
    _interactable = j.value("interactable", true);
    if (auto it = j.find("pressedColor"); it != j.end() && it->is_string())
        Color::Parse(it->get<std::string>().c_str(), PressedColor);
}

void Button::OnCloned(const CloneMap& map) {
    // A copy tints its own picture, not the source's.
    if (Graphic* g = TargetGraphic.Raw()) TargetGraphic = Handle<Graphic>(map.MapComponent(g));
    _pressed = false;
}

void Button::BindRefs(const TemplateRefs& refs) {
    // Without this reference the current target stays.
    if (refs.Has("TargetGraphic")) TargetGraphic = Handle<Graphic>(refs.Get<Graphic>("TargetGraphic"));
}

}  // namespace engine
