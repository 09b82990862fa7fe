/*
 * Creates the game context on first use unless one was bound, and keeps lent anchors in a list
 * where a new entry replaces its namesake.
 */
#include "game/screens/ScreenHub.h"

#include "game/screens/GameScreenContext.h"

#include <algorithm>

ScreenContext& ScreenHub::Context() {
    if (!_context) _context = std::make_shared<GameScreenContext>();
    return *_context;
}

void ScreenHub::SetAnchor(const engine::Component& owner, std::string name, engine::Node* node) {
    std::erase_if(_anchors, [&](const Lent& l) { return l.Name == name || l.Owner.expired(); });
    _anchors.push_back({std::move(name), owner.Alive(), engine::Handle<engine::Node>(node)});
}

engine::Node* ScreenHub::Anchor(std::string_view name) {
    for (auto it = _anchors.rbegin(); it != _anchors.rend(); ++it) {
        // The flag must still exist and read true, which is stricter than the expiry test in
        // SetAnchor.
        auto alive = it->Owner.lock();
        if (it->Name == name && alive && *alive) return it->Node.Get();
    }
    return nullptr;
}
