// Headless play through the pointer input with the frame loop running: levels 1 and 2 are won,
// and level 3 takes 300 taps without a broken board.
#include "tests/game/puzzle/PuzzleFixture.h"

namespace puzzletest {
namespace {

class PlayTest : public PuzzleTest {
protected:
    // Taps until the level is won; returns the taps made.
    int PlayToWin(int maxTaps) {
        int taps = 0;
        while (!Core().IsSuccess() && taps < maxTaps) {
            CellInfo* next = Choose();
            if (!next) break;
            if (!TapAndLand(next)) {
                ADD_FAILURE() << "a tap on an uncovered cell was refused";
                break;
            }
            ++taps;
            RunUntilSettled();
            ExpectInvariants("tap " + std::to_string(taps));
            if (Core().IsFail()) {
                ADD_FAILURE() << "lost with box " << BoxText();
                break;
            }
        }
        return taps;
    }
};

TEST_F(PlayTest, LevelsOneAndTwoAreWonByTappingAndTheTutorialMovesOn) {
    StartAt(1);
    EXPECT_TRUE(UserManager::Instance().IsGuiding());
    EXPECT_EQ(PlayToWin(40), 15);
    ASSERT_TRUE(Core().IsSuccess());
    EXPECT_EQ(User().TotalRemoveTimes, 5);
    EXPECT_EQ(User().GuideIndex, 5) << "the first steps of the tutorial follow the landings";
    EXPECT_EQ(Host->Count("RefreshGuidePanel"), 5);
    Loop().RunSeconds(1.6);
    EXPECT_EQ(Host->Count("PassLevelSuccessPanel"), 1);

    // The level-won flow raises the level and deals the next board.
    User().Level = 2;
    Core().InitLevel(true);
    Loop().RunFrames(1);
    EXPECT_EQ(Core().CellInfos.size(), 18u);
    EXPECT_EQ(PlayToWin(40), 18);
    ASSERT_TRUE(Core().IsSuccess());
    EXPECT_EQ(User().GuideIndex, 6);
    Loop().RunSeconds(1.6);
    EXPECT_EQ(Host->Count("PassLevelSuccessPanel"), 2);
}

TEST_F(PlayTest, ThreeHundredLevelThreeTapsKeepTheBoardWhole) {
    FrameDt = 1.f / 30;  // a slower phone: half the frames, the same flights
    StartAt(3);
    int taps = 0, revives = 0, replays = 0;
    while (taps < 300) {
        if (Core().IsFail()) {
            // What a player would do: move cells to the table (the revive), else play again.
            if (Core().HeZiRemoveCellInfo()) {
                ++revives;
            } else {
                Core().InitLevel(true);
                ++replays;
            }
            RunUntilSettled();
            ExpectInvariants("after a revive or replay");
            continue;
        }
        CellInfo* next = Choose();
        ASSERT_NE(next, nullptr) << "nothing left to tap after " << taps << " taps";
        ASSERT_TRUE(TapAndLand(next)) << "tap " << taps << " refused, box " << BoxText();
        ++taps;
        RunUntilSettled();
        ExpectInvariants("tap " + std::to_string(taps));
        if (HasFatalFailure() || ::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(taps, 300);
    EXPECT_GT(User().TotalRemoveTimes, 30);
    RecordProperty("revives", revives);
    RecordProperty("replays", replays);
    std::cout << "level 3: 300 taps, " << User().TotalRemoveTimes << " triples, " << revives << " revives, "
              << replays << " replays, " << Core().CellInfos.size() << " cells on the board list\n";
}

}  // namespace
}  // namespace puzzletest
