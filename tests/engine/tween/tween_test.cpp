/*
 * Checks the easing curves against hand-computed values, then runs tweens on scene nodes through
 * the frame loop with fixed steps, so elapsed time is simply frames times step. The tween tests
 * share the engine's core state, which the fixture starts and resets around each one. A tween
 * changes its node only as frames run or when it is killed with completion, so each test creates,
 * steps and then reads the node.
 */
#include "engine/scene/CoreState.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

TEST(Ease, MatchesPennerFormulas) {
    const float pi = std::numbers::pi_v<float>;
    // Values are the formulas worked out at T. OutBounce at 0.5 lies in its second arc: 7.5625 *
    // (0.5 - 0.5455)^2 + 0.75 is about 0.7656.
    struct Case {
        Ease E;
        float T, Expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InExpo, 0.5f, std::pow(2.f, -5.f)},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.f, -5.f)},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBack, 0.5f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1},
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1 - 0.03125f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Evaluate(c.E, c.T), c.Expected, 1e-5) << static_cast<int>(c.E) << " at " << c.T;
    // Whatever its shape, a curve must start at 0 and end at 1, or a tween would jump at its ends.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-5);
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-5);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::CoreState::Start(); }
    void TearDown() override { engine::CoreState::Reset(); }
    Node* Make() { return FrameLoop::Instance().Scene()->CreateChild("T"); }
};

TEST_F(TweenTest, MovesWithDelayAndCompletesOnce) {
    Node* n = Make();
    int done = 0;
    Tweens::LocalMoveY(n, 100, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++done; });
    FrameLoop::Instance().RunFrames(4, 0.25f);  // 1.0 s: half a second into the move
    EXPECT_NEAR(n->LocalPosition().Y, 50, 1e-3);
    FrameLoop::Instance().RunFrames(10, 0.25f);
    EXPECT_FLOAT_EQ(n->LocalPosition().Y, 100);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, YoyoEndlessAndRelative) {
    Node* n = Make();
    n->SetLocalY(10);
    // Relative makes 30 an offset from the starting 10, so the top is 40. Each leg lasts 0.8 s: at
    // 1.2 s the way back is half done, 40 - 15 = 25.
    auto h = Tweens::LocalMoveY(n, 30, 0.8f).SetRelative().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    FrameLoop::Instance().RunFrames(8, 0.1f);  // 0.8 s: at the top
    EXPECT_NEAR(n->LocalPosition().Y, 40, 1e-3);
    FrameLoop::Instance().RunFrames(4, 0.1f);  // halfway back
    EXPECT_NEAR(n->LocalPosition().Y, 25, 1e-3);
    FrameLoop::Instance().RunFrames(100, 0.1f);
    EXPECT_TRUE(h.IsActive());
    h.Kill();
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
    Node* n = Make();
    bool completed = false, updated = false;
    Tweens::Scale(n, 2.f, 1).OnComplete([&] { completed = true; });
    FrameLoop::Instance().Step(0.1f);
    Tweens::LocalMoveX(n, 5, 1).OnUpdate([&] { updated = true; });
    n->Destroy();
    // Cleared after Destroy so that only calls from the frames below count.
    updated = false;
    FrameLoop::Instance().RunFrames(30, 0.1f);  // the node is freed after the first of these frames
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updated);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Node* n = Make();
    int done = 0;
    auto h = Tweens::LocalMoveX(n, 70, 1).OnComplete([&] { ++done; });
    // No frame has run yet, so both the final position and the callback come from this call alone.
    h.Kill(true);
    EXPECT_FLOAT_EQ(n->LocalPosition().X, 70);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::Kill(n), 0);
}
