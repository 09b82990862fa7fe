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
#include <utility>
#include <vector>

class ScreenHub : public engine::ComponentT<ScreenHub, SceneSingleton<ScreenHub>> {
public:
    // The game's own context until another is bound.
    ScreenContext& Context();
    // The context of the scene's hub; without a hub (a board or a panel with no UI scene), the
    // game's own parts, one for the process.
    static ScreenContext& Current();
    void Bind(std::shared_ptr<ScreenContext> context) { _context = std::move(context); }

    engine::Signal<> ToolsChanged;  // a tool count changed: the tool buttons redraw
    engine::Signal<> TasksChanged;  // a task may be claimable now, or was claimed: red dots redraw

    // `node` is known as `name` while `owner` lives (a later entry of the same name wins).
    void SetAnchor(const engine::Component& owner, std::string name, engine::Node* node);
    // The live node lent under `name`, or nullptr.
    engine::Node* Anchor(std::string_view name);

    // State the screens keep for as long as the scene lives (the winners ticker's lines, the
    // rewards' run state): one of each type, made on first use, gone with the hub. Scoped is that
    // of the current scene's hub; without a hub (a panel built without the UI scene) one for the
    // process.
    template <class T> T& Keep() {
        for (auto& [key, part] : _kept)
            if (key == KeyOf<T>()) return *static_cast<T*>(part.get());
        auto part = std::make_shared<T>();
        T& kept = *part;
        _kept.emplace_back(KeyOf<T>(), std::move(part));
        return kept;
    }
    template <class T> static T& Scoped() {
        if (ScreenHub* hub = Instance()) return hub->Keep<T>();
        static T withoutHub;
        return withoutHub;
    }

    // UIUtil::FlyCoin to the counters the main screen lends ("GoldImage", "CoinImage") in the
    // current scene's hub; nothing to fly to without a hub or a main screen.
    static void FlyCoin(engine::Node* gold, engine::Node* coin, float scale = 1.0f, bool isPlayAudio = true,
                        int count = 8);

private:
    struct Lent {
        std::string Name;
        std::weak_ptr<bool> Owner;
        engine::Handle<engine::Node> Node;
    };
    template <class T> static const void* KeyOf() {
        static const char key = 0;  // one address per type
        return &key;
    }
    std::shared_ptr<ScreenContext> _context;
    std::vector<Lent> _anchors;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> _kept;
};
