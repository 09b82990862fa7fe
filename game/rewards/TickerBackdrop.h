// The winners ticker opened to all its lines is a modal list like every panel: the lines on a
// solid ground, over a dim that covers the whole screen. A tap on the dim closes the list, and
// so does any panel that opens meanwhile (a level won a moment before), so it never lies over
// one. Sits on the dim, which it makes as the ticker's first child.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

#include <functional>

namespace engine {
class Node;
}

class TickerBackdrop : public engine::ComponentT<TickerBackdrop> {
public:
    static constexpr int SortingOrder = 510;  // above the main screen, below pop tips
    static constexpr engine::Color Dim{0x1A / 255.f, 0x0E / 255.f, 0x05 / 255.f, 0xA6 / 255.f};
    static constexpr engine::Color Ground{0x4A / 255.f, 0x2E / 255.f, 0x14 / 255.f, 1};

    // Opens (shown) or closes the modal look of `ticker`; `bg` is its background picture and
    // `close` what closes the list again.
    static void Set(engine::Node& ticker, engine::Node* bg, bool shown, std::function<void()> close);

    void Update(float dt) override;

private:
    void Cover();  // the whole canvas, wherever the ticker sits

    std::function<void()> _close;
    engine::Handle<engine::Node> _bg;
    engine::SpritePtr _bgSprite;  // the background's own look, back when the list closes
    engine::Color _bgColor;
    bool _kept = false;
};
