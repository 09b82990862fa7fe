// The curtain of the main screen that the shuffle closes over the shelves: two halves, "Left"
// and "Right", sliding to the middle and back. Put on the curtain node by the main screen.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <functional>

class ScreenContext;

class Curtain : public engine::ComponentT<Curtain> {
public:
    static constexpr float OpenX = 1500, ClosedX = 340;  // local x of the halves
    static constexpr float Seconds = 1;
    // After the halves arrive, before the callback: a moment to look at the closed curtain.
    static constexpr float ClosedWait = 1.0f, OpenWait = 0.5f;

    // The one on `curtain`, put there the first time; nullptr without a curtain.
    static Curtain* On(engine::Node* curtain, ScreenContext& ctx);

    // Closes (isToCenter) or opens; `callback` runs a moment after the halves arrive, and at
    // once (on the next frame) when there are no halves to move.
    void Tween(bool isToCenter, std::function<void()> callback);

private:
    ScreenContext* _ctx = nullptr;
};
