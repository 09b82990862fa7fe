// The main screen's decisions: what a tool button shows and what a tap on it does, when the
// withdrawal hint shows, how a coin gain reads, and which screens count as tall.
#include "game/screens/logic/MainScreenRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {
using namespace MainScreenRules;

TEST(MainScreenRules, AToolTapUsesAHeldToolOncePerLevel) {
    struct Case {
        const char* name;
        bool usedThisLevel;
        int count;
        ToolTap tap;
    } cases[] = {
        {"held and not used yet", false, 1, ToolTap::Use},
        {"several held", false, 5, ToolTap::Use},
        {"none held: the offer opens", false, 0, ToolTap::GetMore},
        {"a count below zero is none held", false, -2, ToolTap::GetMore},
        {"used this level, even with tools left", true, 4, ToolTap::AlreadyUsed},
        {"used this level and none left: still the tip, not the offer", true, 0, ToolTap::AlreadyUsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnToolTap(c.usedThisLevel, c.count), c.tap);
    }
    EXPECT_EQ(ToolAlreadyUsedTip, 85);
}

TEST(MainScreenRules, AToolButtonShowsAddOrItsCount) {
    struct Case {
        int count;
        bool add, countShown;
        std::string text;
    } cases[] = {
        {0, true, false, "0"}, {-1, true, false, "-1"}, {1, false, true, "1"}, {12, false, true, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        const ToolButton b = ToolButtonFor(c.count);
        EXPECT_EQ(b.ShowAdd, c.add);
        EXPECT_EQ(b.ShowCount, c.countShown);
        EXPECT_NE(b.ShowAdd, b.ShowCount);  // never both, never neither
        EXPECT_EQ(b.Count, c.text);
    }
}

TEST(MainScreenRules, TheWithdrawalHintWaitsForTheFullBoard) {
    for (int level : {1, 2})
        EXPECT_FALSE(ShowsGoldTip(level)) << level;
    for (int level : {3, 4})
        EXPECT_TRUE(ShowsGoldTip(level)) << level;
}

TEST(MainScreenRules, ACoinGainReadsAsAPlainNumber) {
    struct Case {
        double add;
        std::string text;
    } cases[] = {
        {50, "+50"},   {1, "+1"},         {0, "+0"},           {2.5, "+2.5"},
        {0.1, "+0.1"}, {10000, "+10000"}, {100000, "+100000"}, {2500000, "+2500000"}};  // never "+1e+05"
    for (const Case& c : cases)
        EXPECT_EQ(CoinGainText(c.add), c.text) << c.add;
    // Not a number or an endless one: nothing but the sign rather than a text from nowhere.
    EXPECT_EQ(CoinGainText(std::numeric_limits<double>::quiet_NaN()), "+");
    EXPECT_EQ(CoinGainText(std::numeric_limits<double>::infinity()), "+");
}

TEST(MainScreenRules, TallScreensStartAtTwiceTheWidth) {
    struct Case {
        float width, height;
        bool tall;
    } cases[] = {
        {1080, 1920, false},                       // 9:16
        {1080, 2159, false}, {1080, 2160, true},   // 1:2 exactly
        {1080, 2400, true},                        // 9:20
        {1440, 3200, true},  {1920, 1080, false},  // a landscape window
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTallScreen(c.height / c.width), c.tall) << c.width << "x" << c.height;
}

}  // namespace
