// What a cleared triple earns: at once the gold the service announced per triple (with gold
// icons from the box and, at the right count, the rating prompt), or, every FPOP1-th clear of a
// level from level 3 on, a special reward the service offers on the reward panel. Gold-hidden
// mode never comes here (the box skips it).
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>

class ScreenContext;
class SpecialRewardGetS2C;

class RemovalReward {
public:
    static constexpr const char* RatingPanel = "AppraisePanel";
    static constexpr const char* SpecialRewardSound = "Special_panels";
    static constexpr float WaitForMainScreenSeconds = 0.5f;  // how often a reward waits for the screen

    // The box's entry, while the triple's cells still sit in their slots: `middleSlot` is the
    // box slot object where the gold icons start. The box saves the record right after.
    static void Run(engine::Node* middleSlot);

    // The plain grant. `isSavedByBox`: the box's own save right after keeps it (else it saves).
    static void PlainGrant(ScreenContext& ctx, engine::Handle<engine::Node> from, bool isSavedByBox);
    // Asks the service; an offer opens the reward panel.
    static void AskSpecial(ScreenContext& ctx, engine::Handle<engine::Node> from);
    // The special reward's claim: doubled (after a video) the service confirms it and sets the
    // balance; plain, it is the plain grant.
    static void ClaimSpecial(ScreenContext& ctx, int coin, bool doubled, engine::Handle<engine::Node> from);
    // At start-up: doubled claims a killed game left unanswered are sent again, and what an
    // accepted one brings (its coins, the service's balance) is given then.
    static void ResumeKept();

private:
    static void ClaimAnswered(const std::shared_ptr<SpecialRewardGetS2C>& answer, int coin);
    // Runs `action` once the main screen is open (at once when it is): a board restored at
    // start-up clears its triple before there is a screen to show its reward on.
    static void WhenMainScreenOpen(ScreenContext& ctx, std::function<void()> action);
};
