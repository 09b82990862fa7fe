#include "game/rewards/logic/MarqueeRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {
using namespace MarqueeRules;

// The choice of the next line for each reading position and store size, as the winners ticker
// (advancing) and a strip (not advancing) make it.
TEST(MarqueeRules, TheNextLineIsTheUnreadOneAndTheStoreIsRefilledWhenFewAreLeft) {
    struct Case {
        int index, count;
        bool advance;
        bool refill;
        int line;  // -2: drawn at random
        int next;
    };
    const Case cases[] = {
        {10, 14, true, true, 10, 11},   // 14 < 10 + 5: ask for more, still show line 10
        {10, 14, false, true, 10, 10},  // a strip shows the same line and leaves the position
        {0, 20, true, false, 0, 1},    {15, 20, true, false, 15, 16},  // exactly five unread: enough
        {16, 20, true, true, 16, 17},  {35, 61, true, false, 35, 36},
        {5, 31, true, false, 5, 6},    // after a cut of 30 from 61 lines at position 35
        {14, 14, true, true, -2, 14},  // read to the end: an older line, the position stays
        {3, 1, true, true, 0, 3},      // one line held: that line
        {0, 0, true, true, -1, 0},     // nothing held: the line stays as it is
        {-4, 6, true, false, 0, 1},    // a position below 0 reads from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count) +
                     (c.advance ? " ticker" : " strip"));
        int drawnFrom = 0;
        LineChoice choice = ChooseLine(c.index, c.count, c.advance, [&](int n) {
            drawnFrom = n;
            return n - 1;
        });
        EXPECT_EQ(choice.Refill, c.refill);
        EXPECT_EQ(choice.NextIndex, c.next);
        if (c.line == -2) {
            EXPECT_EQ(drawnFrom, c.count - 1) << "all but the newest line";
            EXPECT_EQ(choice.Line, c.count - 2);
        } else {
            EXPECT_EQ(choice.Line, c.line);
        }
    }
}

// Whatever the draw returns, the chosen line is one the store holds.
TEST(MarqueeRules, ADrawnLineNeverRunsPastTheStore) {
    for (int count = 1; count <= 8; ++count)
        for (int drawn : {-5, 0, 3, 99}) {
            LineChoice choice = ChooseLine(count + 2, count, true, [&](int) { return drawn; });
            EXPECT_GE(choice.Line, 0);
            EXPECT_LT(choice.Line, std::max(count - 1, 1)) << count << " " << drawn;
        }
}

TEST(MarqueeRules, LineTextsTakeTheirFormsColourAndTheLevelsRow) {
    EXPECT_EQ(LineTextId(1), 71);
    EXPECT_EQ(LineTextId(2), 71);
    EXPECT_EQ(LineTextId(3), 108);
    EXPECT_EQ(LineTextId(40), 108);
    const std::string text = "<color=#C>{0}</color> got <color=#C>{2}</color> #D #";
    EXPECT_EQ(Colored(text, ColorOf(Form::Ticker)),
              "<color=#FFEA8F>{0}</color> got <color=#FFEA8F>{2}</color> #D #");
    EXPECT_EQ(Colored(text, ColorOf(Form::Strip)),
              "<color=#E53E06>{0}</color> got <color=#E53E06>{2}</color> #D #");
    EXPECT_EQ(Colored("#C#C", ColorOf(Form::List)), "#FFCC05#FFCC05");
    EXPECT_EQ(HeadPath("us", 3), "Atlas/Pays/pay_us3");
}

// A strip: each line stands 1.5 s, then both scroll up 90 units in 0.6 s; the line that left
// the window goes below, and the other sits exactly in the window.
TEST(MarqueeRules, AStripLineStandsThenScrollsOutWhileTheOtherComesIn) {
    Band band = Band::Of(2, StripStep);
    const float dt = 1.f / 60;
    int frames = 0, wrapped = -1;
    float firstMove = -1;
    while (wrapped < 0 && frames < 1000) {
        wrapped = band.Advance(dt);
        ++frames;
        if (firstMove < 0 && band.Y[0] > 0) firstMove = static_cast<float>(frames) * dt;
    }
    EXPECT_EQ(wrapped, 0);
    EXPECT_NEAR(firstMove, StopTime, dt * 1.5f);
    EXPECT_NEAR(static_cast<float>(frames) * dt, StopTime + StripStep / ScrollSpeed, dt * 1.5f);
    EXPECT_EQ(band.Y, (std::vector<float>{-90, 0}));
    EXPECT_FLOAT_EQ(band.StopRemain, StopTime);
    // The next turn is the other line's.
    for (wrapped = -1; wrapped < 0;)
        wrapped = band.Advance(dt);
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(band.Y, (std::vector<float>{0, -90}));
}

// The winners ticker: one line wraps at a time, the band always fills 0 .. -1540 in steps of 110,
// and a long frame (a hitch) stops at the next stop instead of skipping a line.
TEST(MarqueeRules, TheTickerBandKeepsItsSpacingAndWrapsOneLineAtATime) {
    Band band = Band::Of(TickerLines, TickerStep);
    EXPECT_FLOAT_EQ(band.Bottom(), -1540);
    std::vector<int> order;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const int w = band.Advance(frame % 97 == 0 ? 2.5f : 1.f / 60);
        if (w < 0) continue;
        order.push_back(w);
        std::set<float> heights(band.Y.begin(), band.Y.end());
        ASSERT_EQ(heights.size(), static_cast<std::size_t>(TickerLines));
        for (float y : band.Y) {
            EXPECT_EQ(y, std::round(y / TickerStep) * TickerStep);
            EXPECT_GE(y, -1540);
            EXPECT_LE(y, 0);
        }
    }
    ASSERT_GE(order.size(), 16u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(i % TickerLines)) << "the top line wraps, in turn";
}

TEST(MarqueeRules, ARefillIsAskedAgainOnlyOnceAnsweredOrLongWaitedFor) {
    RefillGate gate;
    EXPECT_TRUE(gate.MayAsk(0));
    gate.Asked(10);
    EXPECT_FALSE(gate.MayAsk(10));
    EXPECT_FALSE(gate.MayAsk(14.9));
    EXPECT_TRUE(gate.MayAsk(15));  // no answer came (a failure calls nothing back)
    gate.Asked(15);
    gate.Answered();
    EXPECT_TRUE(gate.MayAsk(15.1));
}

}  // namespace
