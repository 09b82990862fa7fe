// A tap on a covered cell: it wobbles in place and comes to rest exactly as it was; nothing of
// the board changes.
#include "PuzzleFixture.h"

#include <algorithm>
#include <cmath>

namespace puzzletest {
namespace {

class NudgeTest : public PuzzleTest {};

TEST_F(NudgeTest, ACoveredCellWobblesInPlaceAndComesBackToRest) {
    StartAt(3);
    CellInfo* covered = nullptr;
    for (const auto& c : Core().CellInfos)
        if (c->IsActive && c->Cell && c->Cell->ActiveInHierarchy() && !c->IsUncovered()) {
            covered = c.get();
            break;
        }
    ASSERT_NE(covered, nullptr);
    const engine::Vec3 at = covered->Cell->LocalPosition();
    const std::string box = BoxText();
    // The visible edge of the covered cell, above the cell that covers it.
    engine::Vec2 edge = ScreenOf(*covered);
    edge.Y -= 48;
    ASSERT_EQ(engine::EventSystem::Instance().HitTest(edge), covered->Cell.Get());
    engine::EventSystem::Instance().Tap(edge);
    Loop().RunFrames(2, FrameDt);
    float most = 0;
    for (int i = 0; i < 12; ++i) {
        Loop().RunFrames(1, FrameDt);
        most = std::max(most, std::fabs(covered->Cell->LocalRotationZ()));
    }
    EXPECT_GT(most, 2.f) << "no wobble";
    Loop().RunSeconds(0.5, FrameDt);
    EXPECT_EQ(covered->Cell->LocalRotationZ(), 0.f);
    EXPECT_EQ(covered->Cell->LocalPosition().X, at.X);
    EXPECT_EQ(covered->Cell->LocalPosition().Y, at.Y);
    EXPECT_EQ(covered->HeZiInfo, nullptr);
    EXPECT_EQ(BoxText(), box);
}

}  // namespace
}  // namespace puzzletest
