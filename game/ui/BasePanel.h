// The base of every screen shown through the UI manager. A panel is built from its template
// when it is shown and destroyed when it is hidden; in between it is told to Init once and to
// Refresh whenever its content should be redrawn. Panels that animate scale their child
// "main" in when they open and out when the player closes them.
//
//   class MainPanel : public engine::ComponentT<MainPanel, BasePanel> { ... };
#pragma once

#include "engine/scene/Component.h"

#include <any>
#include <functional>
#include <string>

namespace engine {
class Node;
}

class BasePanel : public engine::ComponentT<BasePanel> {
public:
    static constexpr float AnimationSeconds = 0.25f;  // scale-in and scale-out of "main"
    static constexpr const char* MainChildName = "main";

    std::string PanelName;             // the key the panel is open under (its class name)
    std::any Obj;                      // what the opener handed over; each panel knows its type
    std::function<void()> HideAction;  // run by the base Hide

    // Whether the panel scales its "main" child in and out.
    virtual bool PlayAnimator() const { return true; }
    // Once, right after the panel is registered: scales "main" in from 0 to 1 (back-out easing).
    virtual void Init();
    // Redraws the panel's content from the current state. Nothing in the base.
    virtual void Refresh() {}
    // Once, just before the panel is destroyed: runs HideAction.
    virtual void Hide();
    // The player's way out: scales "main" to 0 (back-in easing), then hides the panel. A panel
    // that does not animate is hidden at once.
    void Close();

protected:
    engine::Node* Main() const;  // the child "main", or nullptr
};
