// The tutorial as a state machine: where a landed cell, the step's own timer and a tap take the
// step number (UserData.GuideIndex), what each step shows, and where the hint bubble goes.
#include "game/screens/logic/GuideRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace GuideRules;

// The guide's state as the player meets it, driven the way the guide panel drives the rules.
struct Guide {
    int Index = 0;
    bool HideGold = false;
    bool Open = true;
    bool WithdrawalOpened = false;

    // A guided cell lands in the box: the box moves the tutorial on (steps 0 to 2 only).
    void Land() {
        ASSERT_TRUE(Open && StepFor(Index).PointsAt == Target::Cell) << "no cell is guided at step " << Index;
        ++Index;
    }
    // The step's own timer runs out (the panel starts it when it draws a step with AutoSeconds).
    void Wait() {
        ASSERT_TRUE(Open && StepFor(Index).AutoSeconds > 0) << "step " << Index << " has no timer";
        if (Index == 3) {
            Index = AfterResultPause(Index, HideGold);
            Open = StepFor(Index).Open;
        } else {
            Tap();  // the Undo step ends as if tapped
        }
    }
    void Tap() {
        const GuideRules::Tap t = OnTap(Index);
        Index = t.NewIndex;
        if (t.Close) Open = false;
        if (t.OpenWithdrawal) WithdrawalOpened = true;
        if (t.Redraw) Open = StepFor(Index).Open;
    }
};

TEST(GuideRules, TheTutorialAsPlayed) {
    struct Case {
        const char* name;
        int start;
        bool hideGold;
        std::string events;  // L: a guided cell lands, W: the step's timer runs out, T: a tap
        int endIndex;
        bool open;
        bool withdrawal;
    } cases[] = {
        {"level 1: three cells, the pause, the withdrawal button", 0, false, "LLLWT", 5, false, true},
        {"taps on the first steps change nothing", 0, false, "TLTLTLT", 3, true, false},
        {"gold hidden: the pause skips the withdrawal step", 0, true, "LLLW", 5, true, false},
        {"gold hidden: then the Undo step as on level 2", 0, true, "LLLWT", 6, false, false},
        {"resumed at step 1 after a restart", 1, false, "LL", 3, true, false},
        {"level 2: a tap on the Undo step ends the guide", 5, false, "T", 6, false, false},
        {"level 2: the Undo step ends by itself", 5, false, "W", 6, false, false},
        {"a step number past the tutorial shows no guide", 6, false, "", 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Guide g{c.start, c.hideGold, StepFor(c.start).Open};
        for (char e : c.events) {
            if (e == 'L') g.Land();
            if (e == 'W') g.Wait();
            if (e == 'T') g.Tap();
        }
        EXPECT_EQ(g.Index, c.endIndex);
        EXPECT_EQ(g.Open, c.open);
        EXPECT_EQ(g.WithdrawalOpened, c.withdrawal);
    }
}

TEST(GuideRules, WhatEachStepShows) {
    struct Case {
        int index;
        int text;
        Target pointsAt;
        bool hand, button, fullScreenTap;
        float autoSeconds;
    } cases[] = {
        {0, 56, Target::Cell, true, false, false, 0},
        {1, 57, Target::Cell, true, false, false, 0},
        {2, 57, Target::Cell, true, false, false, 0},
        {3, 58, Target::None, false, false, false, 2},
        {4, 59, Target::WithdrawButton, true, true, false, 0},
        {5, 60, Target::UndoButton, false, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.index));
        const Step s = StepFor(c.index);
        EXPECT_TRUE(s.Open);
        EXPECT_EQ(s.TextId, c.text);
        EXPECT_EQ(s.PointsAt, c.pointsAt);
        EXPECT_EQ(s.ShowHand, c.hand);
        EXPECT_EQ(s.ShowButton, c.button);
        EXPECT_EQ(s.FullScreenTap, c.fullScreenTap);
        EXPECT_FLOAT_EQ(s.AutoSeconds, c.autoSeconds);
    }
    // The result step keeps the window where the cell steps left it.
    EXPECT_FLOAT_EQ(StepFor(3).WindowHeight, 0);
    for (int closed : {-1, 6, 7, 100})
        EXPECT_FALSE(StepFor(closed).Open) << closed;
}

TEST(GuideRules, TheBubbleSitsOppositeThePointer) {
    struct Case {
        Point pointer, bubble;
    } cases[] = {
        {{120, 300}, {-120, -260}},  // upper half: below, mirrored across
        {{-80, -400}, {80, 260}},    // lower half: above
        {{0, 0}, {0, -260}},         // the middle counts as the upper half
        {{40, -0.5f}, {-40, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pointer at " + std::to_string(c.pointer.X) + ", " + std::to_string(c.pointer.Y));
        const Point b = BubbleFor(c.pointer);
        EXPECT_FLOAT_EQ(b.X, c.bubble.X);
        EXPECT_FLOAT_EQ(b.Y, c.bubble.Y);
    }
}

}  // namespace
