// Around a level's end: which panel a loss opens, where a win takes the player, whether coins pay
// a price, what the tool offer shows, and how the level transition's plaques fall.
#include "game/screens/logic/LevelFlowRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace LevelFlowRules;

TEST(LevelFlowRules, ALossOffersTheReviveOncePerLevel) {
    EXPECT_EQ(AfterLoss(false), LostPanel::Revive);
    EXPECT_EQ(AfterLoss(true), LostPanel::Fail);
}

TEST(LevelFlowRules, AWinAnnouncesTheNextLevelAndStaysOnTheLast) {
    struct Case {
        int level, shown, kept;
    } cases[] = {{1, 2, 2}, {2, 3, 3}, {3, 4, 3}, {4, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " won");
        const WonLevel w = AfterWin(c.level);
        EXPECT_EQ(w.Shown, c.shown);
        EXPECT_EQ(w.Kept, c.kept);
    }
}

TEST(LevelFlowRules, ExactlyThePricePays) {
    struct Case {
        int coins, price;
        bool pays;
    } cases[] = {{100, 100, true}, {99, 100, false}, {101, 100, true},
                 {0, 0, true},     {0, 1, false},    {-5, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CanPay(c.coins, c.price), c.pays) << c.coins << " for " << c.price;
    EXPECT_EQ(NotEnoughCoinsTip, 10);
}

TEST(LevelFlowRules, TheToolOfferByKind) {
    struct Case {
        int kind, text;
        const char* picture;
        const char* anchor;
    } cases[] = {
        {0, 52, "Atlas/MainPanel/remove", "RemoveBtn/Image"},
        {1, 53, "Atlas/MainPanel/undo", "UndoBtn/Image"},
        {2, 54, "Atlas/MainPanel/refresh", "RefreshBtn/Image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const auto offer = OfferFor(c.kind);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->TipText, c.text);
        EXPECT_EQ(offer->Picture, c.picture);
        EXPECT_EQ(offer->ButtonAnchor, c.anchor);
    }
    // A kind from nowhere (a bad show argument) offers nothing rather than some tool.
    for (int bad : {-1, 3, 99})
        EXPECT_FALSE(OfferFor(bad)) << bad;
}

TEST(LevelFlowRules, ThePlaquesOfTheTransition) {
    // Six plaques for level 4: three passed, the one about to be played (lower, a little later),
    // two to come. Beyond the plaque count every plaque reads as passed.
    struct Case {
        int level, index;
        const char* picture;
        float dropTo, delay;
        std::string hidden;
    } cases[] = {
        {4, 0, "Atlas/PassLevel/paizi1", 98, 0, "Level1"},
        {4, 2, "Atlas/PassLevel/paizi1", 98, 0, "Level1"},
        {4, 3, "Atlas/PassLevel/paizi2", 45, 0.2f, "Level"},
        {4, 4, "Atlas/PassLevel/paizi3", 98, 0, "Level"},
        {4, 5, "Atlas/PassLevel/paizi3", 98, 0, "Level"},
        {1, 0, "Atlas/PassLevel/paizi2", 45, 0.2f, "Level"},
        {1, 1, "Atlas/PassLevel/paizi3", 98, 0, "Level"},
        {9, 5, "Atlas/PassLevel/paizi1", 98, 0, "Level1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", plaque " + std::to_string(c.index));
        const Plaque p = PlaqueFor(c.index, c.level);
        EXPECT_EQ(p.Picture, c.picture);
        EXPECT_FLOAT_EQ(p.DropTo, c.dropTo);
        EXPECT_FLOAT_EQ(p.Delay, c.delay);
        EXPECT_EQ(p.Hidden, c.hidden);
    }
    EXPECT_FLOAT_EQ(PlaqueStartY, 800);
    EXPECT_EQ(TransitionCaption(3), "Level <size=130>3</size>");
}

TEST(LevelFlowRules, TheLockedGoldPictureFollowsTheCountry) {
    EXPECT_EQ(LockedGoldPicture("IN"), "Atlas/PassLevelFailPanel/gold_lock_in");
    EXPECT_EQ(LockedGoldPicture("us"), "Atlas/PassLevelFailPanel/gold_lock_us");
    EXPECT_EQ(LockedGoldPicture("Br"), "Atlas/PassLevelFailPanel/gold_lock_br");
}

}  // namespace
