// The tutorial's window and the hint bubble's tail, as plain numbers.
#include "game/screens/logic/GuideRules.h"

#include <gtest/gtest.h>

namespace {

namespace G = GuideRules;

TEST(GuideRules, TheWindowHoldsItsTargetWithALittleRoom) {
    const float room = 2 * (G::WindowMargin + G::WindowFeather);
    // Centred on the target: its width and the room.
    EXPECT_FLOAT_EQ(G::FittedWidth(-92, 92, 0), 184 + room);
    // Kept centred off the target (the withdrawal step's window stays in the middle): as wide
    // as its farther side needs, on both sides.
    EXPECT_FLOAT_EQ(G::FittedWidth(-138, -34, 0), 2 * 138 + room);
    EXPECT_FLOAT_EQ(G::FittedWidth(34, 138, 0), 2 * 138 + room);
    // One corner radius whatever the width.
    for (float width : {130.f, 320.f, 1020.f})
        EXPECT_FLOAT_EQ(width / G::CornerDivisor(width), G::WindowCorner);
}

TEST(GuideRules, TheTailLeavesTheBubbleOnThePointersSideAndPointsAtIt) {
    const G::Point size{700, 150}, tail{60, 40};
    struct Case {
        const char* What;
        G::Point Bubble, Pointer;
        bool Above;  // the tail on the bubble's top edge
        float X;     // where along the edge
        float MinDegrees, MaxDegrees;
    };
    const Case cases[] = {
        {"straight below", {0, 260}, {0, -40}, false, 0, -0.01f, 0.01f},
        {"straight above", {0, -260}, {0, 40}, true, 0, 179.99f, 180.01f},
        {"below, a little left", {100, 260}, {40, -40}, false, -60, -0.01f, 0.01f},
        // Far to the side: slid to the corner, and turned towards the pointer (never more than
        // the most it may turn).
        {"below, far right", {-400, 260}, {400, 200}, false, 296, 1, G::TailMaxTurn},
        {"above, far left", {400, -260}, {-400, -100}, true, -296, 180, 180 + G::TailMaxTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const G::Tail t = G::TailFor(c.Bubble, size, c.Pointer, tail);
        EXPECT_EQ(t.Y > 0, c.Above);
        EXPECT_NEAR(std::abs(t.Y), size.Y / 2 + tail.Y / 2 - 6, 1e-3) << "on the edge, over its ring";
        EXPECT_NEAR(t.X, c.X, 1e-3);
        EXPECT_GE(t.Degrees, c.MinDegrees);
        EXPECT_LE(t.Degrees, c.MaxDegrees);
    }
}

}  // namespace
