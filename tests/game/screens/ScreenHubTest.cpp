// The screens' hub: state kept for as long as its scene, and the one way to the screens' context.
#include "ScreenFixture.h"

#include "game/rewards/PMDLines.h"
#include "game/rewards/RewardState.h"
#include "game/screens/ScreenHub.h"

namespace screentest {
namespace {

class ScreenHubTest : public ScreenFixture {};

TEST_F(ScreenHubTest, WhatTheScreensKeepLastsAsLongAsTheScene) {
    StartGame(false);
    ScreenHub* hub = ScreenHub::Instance();
    ASSERT_NE(hub, nullptr);
    RewardState& state = ScreenHub::Scoped<RewardState>();
    state.LastVTime = 42;
    EXPECT_EQ(&hub->Keep<RewardState>(), &state) << "one of each kind per scene";
    EXPECT_NE(static_cast<void*>(&ScreenHub::Scoped<PMDLines>()), static_cast<void*>(&state));
    EXPECT_EQ(&ScreenHub::Current(), &hub->Context());

    EndGame();
    StartGame(false);
    EXPECT_EQ(ScreenHub::Scoped<RewardState>().LastVTime, 0) << "a new scene starts without the old one's";
}

}  // namespace
}  // namespace screentest
