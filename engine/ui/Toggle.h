// An on/off switch: a tap flips it, its check mark shows while it is on, and listeners hear
// every change. Toggles that share a ToggleGroup behave as one choice (one on at a time).
#pragma once

#include "engine/input/Pointer.h"
#include "engine/render/Graphic.h"
#include "engine/scene/Component.h"

#include <functional>
#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public ComponentT<Toggle>, public IPointerClickHandler {
public:
    using Listener = std::function<void(bool)>;

    bool IsOn() const { return _isOn; }
    // Sets the state; with notify, listeners hear it when it changed. Turning a grouped toggle
    // on turns the others of its group off.
    void SetIsOn(bool on, bool notify = true);
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }

    bool Interactable = true;
    Handle<Graphic> Checkmark;  // shown while on
    Handle<ToggleGroup> Group;  // optional

    void Awake() override;
    void OnPointerClick(const PointerEvent& e) override;
    void Load(const nlohmann::json& j) override;
    void BindRefs(const TemplateRefs& refs) override;

private:
    void ApplyCheckmark();
    bool _isOn = false;
    std::vector<Listener> _listeners;
};

class ToggleGroup : public ComponentT<ToggleGroup> {
public:
    bool AllowSwitchOff = false;  // whether tapping the toggle that is on turns it off

    void Register(Toggle* toggle);
    // `toggle` went on: every other toggle of the group goes off.
    void NotifyOn(Toggle* toggle, bool notify);
    // The first toggle of the group that is on, or nullptr.
    Toggle* ActiveToggle() const;

    void Load(const nlohmann::json& j) override { AllowSwitchOff = j.value("allowSwitchOff", false); }

private:
    std::vector<Handle<Toggle>> _toggles;
};

}  // namespace engine
