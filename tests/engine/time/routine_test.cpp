/*
 * Drives coroutine routines, the cross-thread queue and the scaled clock by stepping the frame
 * loop by hand, so each test knows exactly which frame it is in. Routines handed to the scheduler
 * report through pointers to the test's locals, which must outlive them. The fixture starts and
 * resets the shared core state around each test, so frame counts and clocks begin at zero.
 */
#include "engine/scene/CoreState.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {
struct Owner : ComponentT<Owner> {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::CoreState::Start(); }
    void TearDown() override { engine::CoreState::Reset(); }
};

Routine After(double seconds, std::vector<int>* out, int tag) {
    co_await WaitSeconds{seconds};
    out->push_back(tag);
}

Routine Steps(std::vector<std::uint64_t>* frames) {
    frames->push_back(Time::FrameCount());
    co_await NextFrame{};
    frames->push_back(Time::FrameCount());
    co_await NextFrame{};
    frames->push_back(Time::FrameCount());
}

Routine UntilFlag(bool* flag, int* resumedAt) {
    auto wait = WaitUntil([flag] { return *flag; });
    co_await wait;
    *resumedAt = static_cast<int>(Time::FrameCount());
}
}  // namespace

TEST_F(RoutineTest, ZeroDelayRunsOnALaterFrameAndDeadlinesKeepOrder) {
    std::vector<int> order;
    Scheduler::Instance().Start(After(0, &order, 0), {});
    EXPECT_TRUE(order.empty());  // never inside the start call
    // Started longest first, so the final 1, 2 comes from the deadlines and not from the order of
    // the calls.
    Scheduler::Instance().Start(After(2, &order, 2), {});
    Scheduler::Instance().Start(After(1, &order, 1), {});
    FrameLoop::Instance().Step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{0}));
    FrameLoop::Instance().RunSeconds(3, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    std::vector<std::uint64_t> frames;
    Scheduler::Instance().Start(Steps(&frames), {});
    FrameLoop::Instance().RunFrames(5);
    // The first entry is 0 because the body runs inside Start up to its first wait; the two waits
    // then take frames 1 and 2, and the other three frames add nothing.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(RoutineTest, WaitUntilTestsOncePerFrame) {
    bool flag = false;
    int at = -1;
    Scheduler::Instance().Start(UntilFlag(&flag, &at), {});
    FrameLoop::Instance().RunFrames(3);
    EXPECT_EQ(at, -1);
    flag = true;
    FrameLoop::Instance().RunFrames(1);
    // Three frames saw false, so the fourth is the first to see the flag.
    EXPECT_EQ(at, 4);
}

TEST_F(RoutineTest, RoutineStopsWithItsOwner) {
    Node* n = FrameLoop::Instance().Scene()->CreateChild("Owner");
    auto* owner = n->AddComponent<Owner>();
    std::vector<int> order;
    owner->StartRoutine(After(1, &order, 7));
    n->Destroy();
    // Runs past the 1 s deadline, so a routine that had survived would have pushed its 7.
    FrameLoop::Instance().RunSeconds(2);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Scheduler::Instance().Count(), 0u);
}

TEST_F(RoutineTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    int ran = 0;
    std::thread t([&] { MainThreadQueue::Instance().Post([&] { ++ran; }); });
    t.join();
    EXPECT_EQ(ran, 0);
    FrameLoop::Instance().Step(0.016f);
    EXPECT_EQ(ran, 1);
}

TEST_F(RoutineTest, TimeScaleSlowsGameTimeNotRealTime) {
    Time::SetTimeScale(0.5f);
    FrameLoop::Instance().RunFrames(10, 0.1f);
    // Ten frames of 0.1 s are 1.0 s of real time, and half of that in game time.
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-6);
}
