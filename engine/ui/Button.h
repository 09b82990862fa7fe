// A clickable target: runs its listeners on a click (press and release over it), tints its
// target graphic while pressed or not interactable, and reports pointer down/up to others
// on its node (the press animation).
#pragma once

#include "engine/input/Pointer.h"
#include "engine/render/Graphic.h"
#include "engine/scene/Component.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public ComponentT<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    using Action = std::function<void()>;
    void AddListener(Action action) { _listeners.push_back(std::move(action)); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }
    // Runs the listeners as a click would (automation, keyboard).
    void Click();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);

    Handle<Graphic> TargetGraphic;  // default: the graphic on the same node
    Color NormalColor{1, 1, 1, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.6f, 0.6f, 0.6f, 0.8f};

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void Load(const nlohmann::json& j) override;
    void BindRefs(const TemplateRefs& refs) override;
    void OnCloned(const CloneMap& map) override;

private:
    void ApplyTint();
    std::vector<Action> _listeners;
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace engine
