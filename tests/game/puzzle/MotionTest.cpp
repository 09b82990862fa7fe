// How cells are drawn moving while their nodes keep the board's steady motion: a flight drawn
// eased out with a lift and ending exactly at rest, the cell it uncovers lit at once, and a new
// board dropping into place without a tap ever missing.
#include "tests/game/puzzle/PuzzleFixture.h"

namespace puzzletest {
namespace {

class MotionTest : public PuzzleTest {
protected:
    static engine::Vec2 Drawn(const CellInfo& cell) {
        const engine::Image& image = *cell.CellImage;
        return cell.Cell->LocalToWorld(image.DrawOffset);
    }
};

TEST_F(MotionTest, AFlightIsDrawnAheadOfItsNodeWithALiftAndLandsAtRest) {
    StartAt(3);
    RunUntilSettled();
    // A top cell with a cell under it, on the right: it flies across to the first slot.
    CellInfo* flier = nullptr;
    for (CellInfo* c : Tappable())
        if (!c->DownCellInfos.empty() && c->DownCellInfos[0]->Cell->ActiveInHierarchy() &&
            (!flier || c->Cell->WorldPosition().X > flier->Cell->WorldPosition().X))
            flier = c;
    ASSERT_NE(flier, nullptr);
    CellInfo* under = flier->DownCellInfos[0];
    ASSERT_LT(under->CellImage->GetColor().R, 0.9f);
    const engine::Vec3 from = flier->Cell->WorldPosition();
    ASSERT_TRUE(Tap(flier));
    const engine::Vec3 to = flier->HeZiInfo->LandingPoint();
    const float length = engine::Vec3::Distance(from, to);
    bool lifted = false, grown = false;
    int frames = 0;
    while (flier->HeZiInfo && flier->HeZiInfo->IsFlying && frames++ < 120) {
        const engine::Vec3 node = flier->Cell->WorldPosition();
        const engine::Vec2 drawn = Drawn(*flier);
        // Ahead of the node on the way (eased out), never past the slot.
        const float nodeDone = 1 - engine::Vec3::Distance(node, to) / length;
        const float drawnDone =
            ((drawn.X - from.X) * (to.X - from.X) + (drawn.Y - from.Y) * (to.Y - from.Y)) / (length * length);
        EXPECT_GE(drawnDone, nodeDone - 1e-3f) << "frame " << frames;
        EXPECT_LE(drawnDone, 1 + 1e-3f) << "frame " << frames;
        // Above the straight line somewhere on the way, and drawn larger than at both ends
        // (picked up off the shelf).
        const float side =
            ((to.X - from.X) * (drawn.Y - from.Y) - (to.Y - from.Y) * (drawn.X - from.X)) / length;
        lifted = lifted || (to.X < from.X ? -side : side) > 0.2f;
        grown = grown || flier->CellImage->DrawScale > 1.02f;
        Loop().RunFrames(1, FrameDt);
    }
    EXPECT_TRUE(lifted);
    EXPECT_TRUE(grown);
    // The cell it left was lit before the flier landed.
    EXPECT_FLOAT_EQ(under->CellImage->GetColor().R, 1.f);
    ASSERT_TRUE(Loop().RunUntil([] { return !Flying(); }, 5, FrameDt));
    EXPECT_FALSE(flier->HasFlightLook());
    EXPECT_FLOAT_EQ(flier->CellImage->DrawScale, 1);
    EXPECT_EQ(flier->CellImage->DrawOffset.X, 0);
    EXPECT_EQ(flier->CellImage->DrawOffset.Y, 0);
}

// The Remove tool takes a cell out of the air: it is drawn where its node is from then on.
TEST_F(MotionTest, ACellTakenOutOfTheAirIsDrawnWhereItIs) {
    StartAt(1);
    SetKinds("ABCDEFGHIJKLMNO");
    ASSERT_TRUE(TapAndLand(Core().CellInfos[0].get()));
    CellInfo* flier = Core().CellInfos[1].get();
    ASSERT_TRUE(Tap(flier));
    Loop().RunFrames(2, FrameDt);
    ASSERT_TRUE(flier->HasFlightLook());
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());
    Loop().RunFrames(1, FrameDt);
    EXPECT_FALSE(flier->HasFlightLook());
    EXPECT_FLOAT_EQ(flier->CellImage->DrawScale, 1);
}

// A board dealt anew drops in, drawn small at first; a tap at a cell's place reaches it all the
// same, and once dealt every cell is drawn where its node is.
TEST_F(MotionTest, ANewBoardIsDealtInAndTapsReachItsCellsMeanwhile) {
    StartAt(1);
    Core().InitLevel(true);
    Loop().RunFrames(1, FrameDt);
    int small = 0;
    for (const auto& c : Core().CellInfos)
        small += c->CellImage->DrawScale < 0.5f;
    EXPECT_EQ(small, 15) << "every cell starts small";
    CellInfo* cell = Tappable().front();
    EXPECT_EQ(engine::EventSystem::Instance().HitTest(ScreenOf(*cell)), cell->Cell.Get());
    Loop().RunSeconds(2, FrameDt);
    for (const auto& c : Core().CellInfos) {
        EXPECT_FLOAT_EQ(c->CellImage->DrawScale, 1) << c->Index;
        EXPECT_EQ(c->CellImage->DrawOffset.Y, 0) << c->Index;
    }
}

}  // namespace
}  // namespace puzzletest
