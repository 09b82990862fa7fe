// The screens' common ground, one per UI scene: the context every panel reaches the game
// through, the signals panels use to tell each other that something changed, and named anchor
// points one screen lends to others (where the Undo button is, for the tutorial's hand).
// Connections and anchors belong to a component and end with it.
#pragma once

#include "game/core/SceneSingleton.h"
#include "game/screens/ScreenContext.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Signal.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScreenHub : public engine::ComponentT<ScreenHub, SceneSingleton<ScreenHub>> {
public:
    // The game's own context until another is bound.
    ScreenContext& Context();
    void Bind(std::shared_ptr<ScreenContext> context) { _context = std::move(context); }

    engine::Signal<> ToolsChanged;  // a tool count changed: the tool buttons redraw
    engine::Signal<> TasksChanged;  // a task may be claimable now, or was claimed: red dots redraw

    // `node` is known as `name` while `owner` lives (a later entry of the same name wins).
    void SetAnchor(const engine::Component& owner, std::string name, engine::Node* node);
    // The live node lent under `name`, or nullptr.
    engine::Node* Anchor(std::string_view name);

private:
    struct Lent {
        std::string Name;
        std::weak_ptr<bool> Owner;
        engine::Handle<engine::Node> Node;
    };
    std::shared_ptr<ScreenContext> _context;
    std::vector<Lent> _anchors;
};
