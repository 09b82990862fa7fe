/*
 * Slides two curtain halves together or apart, then calls back after a short wait. On has to come
 * first, since Tween does nothing until the context is set.
 */
#include "game/screens/Curtain.h"

#include "game/screens/ScreenContext.h"

#include "engine/tween/Tween.h"

Curtain* Curtain::On(engine::Node* curtain, ScreenContext& ctx) {
    if (!curtain) return nullptr;
    auto* self = curtain->GetComponent<Curtain>();
    if (!self) self = curtain->AddComponent<Curtain>();
    self->_ctx = &ctx;
    return self;
}

void Curtain::Tween(bool isToCenter, std::function<void()> callback) {
    engine::Node* curtain = GetNode();
    engine::Node* left = curtain ? curtain->Find("Left") : nullptr;
    engine::Node* right = curtain ? curtain->Find("Right") : nullptr;
    ScreenContext* context = _ctx;
    if (!context) return;
    if (!left || !right) {
        if (callback) context->After(0, std::move(callback));
        return;
    }
    if (isToCenter) {
        curtain->SetActive(true);
        // Closing starts from fully open, wherever the halves were left.
        left->SetLocalPosition({-OpenX, left->LocalPosition().Y, 0});
        right->SetLocalPosition({OpenX, right->LocalPosition().Y, 0});
    }
    const float target = isToCenter ? ClosedX : OpenX;
    engine::Tweens::LocalMoveX(left, -target, Seconds);
    const float wait = isToCenter ? ClosedWait : OpenWait;
    // The halves mirror each other, -340 and 340 when closed; both take the same time, so the
    // right one's end stands for both.
    engine::Tweens::LocalMoveX(right, target, Seconds).OnComplete([context, wait, callback] {
        if (callback) context->After(wait, callback);
    });
}
