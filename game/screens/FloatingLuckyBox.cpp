/*
 * Runs a repeating cycle of wait and crossing. Reset puts both nodes back and starts a timer, the
 * timer calls Cross, and the end of the crossing calls Reset with the configured interval. The
 * carrier moves sideways and the box up and down inside it. _cycle ties timers and crossings to
 * the Reset that started them.
 */
#include "game/screens/FloatingLuckyBox.h"

#include "game/player/ConfigS2CData.h"
#include "game/screens/ScreenContext.h"

FloatingLuckyBox* FloatingLuckyBox::On(engine::Node* box, ScreenContext& ctx) {
    engine::Node* carrier = box ? box->Parent() : nullptr;
    if (!carrier) return nullptr;
    auto* self = carrier->GetComponent<FloatingLuckyBox>();
    if (!self) self = carrier->AddComponent<FloatingLuckyBox>();
    self->_box = box;
    self->_ctx = &ctx;
    return self;
}

void FloatingLuckyBox::Reset(float delayTime) {
    // Stopped before the nodes are moved, so neither tween goes on pulling them away from the
    // start position.
    _cross.Kill();
    _bob.Kill();
    engine::Node* box = _box.Get();
    engine::Node* carrier = GetNode();
    if (!box || !carrier || !_ctx) return;
    carrier->SetLocalPosition({StartX, 0, 0});
    box->SetLocalPosition({0, 0, 0});
    // Only the newest wait may start a crossing: a refresh during a wait replaces the wait.
    const int cycle = ++_cycle;
    engine::Handle<FloatingLuckyBox> self(this);
    // Two Resets in one wait take _cycle from 1 to 2; the first timer still fires, finds 1 against
    // 2 and does nothing.
    _ctx->After(delayTime, [self, cycle] {
        if (self && cycle == self->_cycle) self->Cross();
    });
}

void FloatingLuckyBox::Cross() {
    engine::Node* box = _box.Get();
    engine::Node* carrier = GetNode();
    if (!box || !carrier || !_ctx) return;
    const int cycle = _cycle;
    engine::Handle<FloatingLuckyBox> self(this);
    _cross = engine::Tweens::LocalMoveX(carrier, EndX, CrossSeconds)
                 .SetDelay(StartDelay)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([self, cycle] {
                     if (self && cycle == self->_cycle)
                         self->Reset(static_cast<float>(self->_ctx->Config().LuckBoxTimeInterval));
                 });
    // The bobbing starts with the crossing.
    _bob = engine::Tweens::LocalMoveY(box, BobY, BobSeconds)
               .SetDelay(StartDelay)
               .SetEase(engine::Ease::Linear)
               .SetLoops(BobLoops, engine::LoopType::Yoyo);
}
