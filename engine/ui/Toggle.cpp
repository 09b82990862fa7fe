/*
 * Flips an on/off state and keeps a group to one choice. A tap goes to SetIsOn, which updates the
 * check mark, has the group switch its other toggles off, and then tells its own listeners; the
 * others' listeners therefore hear off before this one's hear on.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>

namespace engine {

void Toggle::Awake() {
    if (ToggleGroup* group = Group.Get()) group->Register(this);
    ApplyCheckmark();
}

void Toggle::ApplyCheckmark() {
    if (Graphic* mark = Checkmark.Get()) mark->SetEnabled(_isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (_isOn == on) {
        ApplyCheckmark();
        return;
    }
    _isOn = on;
    ApplyCheckmark();
    // Listeners of other group members run below and may destroy this toggle, hence the check
    // before _listeners is touched.
    Handle<Component> self(this);
    if (ToggleGroup* group = Group.Get()) {
        group->Register(this);  // a toggle switched before it woke is still one of the group
        if (on) group->NotifyOn(this, notify);
    }
    if (!notify || !self) return;
    auto listeners = _listeners;  // a listener may rewire the toggle
    for (auto& l : listeners) {
        if (l) l(on);
        if (!self) return;
    }
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!Interactable || !IsActiveAndEnabled()) return;
    ToggleGroup* group = Group.Get();
    // Holds for taps alone; SetIsOn(false) from code can still leave the group with none on.
    if (_isOn && group && !group->AllowSwitchOff) return;
    SetIsOn(!_isOn);
}

void Toggle::Load(const nlohmann::json& j) {
    _isOn = j.value("isOn", false);
    Interactable = j.value("interactable", true);
}

void Toggle::BindRefs(const TemplateRefs& refs) {
    if (refs.Has("Checkmark")) Checkmark = Handle<Graphic>(refs.Get<Graphic>("Checkmark"));
    if (refs.Has("Group")) Group = Handle<ToggleGroup>(refs.Get<ToggleGroup>("Group"));
}

void ToggleGroup::Register(Toggle* toggle) {
    std::erase_if(_toggles, [](const Handle<Toggle>& t) { return !t; });
    for (auto& t : _toggles)
        if (t.Get() == toggle) return;
    _toggles.emplace_back(toggle);
}

void ToggleGroup::NotifyOn(Toggle* toggle, bool notify) {
    // SetIsOn calls Register, which edits _toggles, so the loop walks a copy. Switching off never
    // calls NotifyOn, so this does not recurse.
    auto toggles = _toggles;
    for (auto& t : toggles)
        if (Toggle* other = t.Get(); other && other != toggle && other->IsOn()) other->SetIsOn(false, notify);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& t : _toggles)
        if (Toggle* toggle = t.Get(); toggle && toggle->IsOn()) return toggle;
    return nullptr;
}

}  // namespace engine
