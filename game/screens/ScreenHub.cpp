/*
 * Supplies the context and the lent anchors, with fallbacks for when no hub exists.
 */
#include "game/screens/ScreenHub.h"

#include "game/screens/GameScreenContext.h"
#include "game/ui/UIUtil.h"

#include <algorithm>

ScreenContext& ScreenHub::Context() {
    // Made on first use, so a context bound earlier is kept and no default is built.
    if (!_context) _context = std::make_shared<GameScreenContext>();
    return *_context;
}

ScreenContext& ScreenHub::Current() {
    if (ScreenHub* hub = Instance()) return hub->Context();
    static GameScreenContext game;  // holds nothing: the game's parts are reached through it
    return game;
}

void ScreenHub::SetAnchor(const engine::Component& owner, std::string name, engine::Node* node) {
    // Dropping the old entry of this name and those of dead owners keeps one entry per name. It
    // must happen before `name` is moved from.
    std::erase_if(_anchors, [&](const Lent& l) { return l.Name == name || l.Owner.expired(); });
    _anchors.push_back({std::move(name), owner.Alive(), engine::Handle<engine::Node>(node)});
}

void ScreenHub::FlyCoin(engine::Node* gold, engine::Node* coin, float scale, bool isPlayAudio, int count) {
    ScreenHub* hub = Instance();
    UIUtil::FlyCoin(gold, coin, hub ? hub->Anchor("GoldImage") : nullptr,
                    hub ? hub->Anchor("CoinImage") : nullptr, scale, isPlayAudio, count);
}

engine::Node* ScreenHub::Anchor(std::string_view name) {
    for (auto it = _anchors.rbegin(); it != _anchors.rend(); ++it) {
        // Both checks are needed: the flag may be gone, or still exist but already say false.
        auto alive = it->Owner.lock();
        if (it->Name == name && alive && *alive) return it->Node.Get();
    }
    return nullptr;
}
