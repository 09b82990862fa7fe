// The lucky box of the main screen: after a wait it floats across the screen on its carrier,
// bobbing, then waits again for the configured interval. Put on the carrier (the box button's
// parent) by the main screen; a tap on the box starts the wait over.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"

class ScreenContext;

class FloatingLuckyBox : public engine::ComponentT<FloatingLuckyBox> {
public:
    static constexpr float StartX = -900, EndX = 900;  // the carrier's local x
    static constexpr float StartDelay = 5, CrossSeconds = 20;
    static constexpr float BobY = -100, BobSeconds = 2.25f;
    static constexpr int BobLoops = 10;

    // The one on the carrier of `box`, put there the first time; nullptr without a carrier.
    static FloatingLuckyBox* On(engine::Node* box, ScreenContext& ctx);

    // Back to the start, crossing again after `delayTime` seconds (and the start delay).
    void Reset(float delayTime);
    void Cross();  // the crossing and the bobbing, after the start delay

private:
    engine::Handle<engine::Node> _box;
    ScreenContext* _ctx = nullptr;
    engine::TweenHandle _cross, _bob;
    int _cycle = 0;  // a wait belongs to the cycle it was started in
};
