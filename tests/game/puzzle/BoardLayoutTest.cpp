// The board laid out for the screen's shape: the template measures the layout counts on, and a
// level in play laid out again (the window changed shape) with cells resting, flying and
// coming back.
#include "tests/game/puzzle/PuzzleFixture.h"

#include "game/rules/PlayfieldLayout.h"

namespace puzzletest {
namespace {

using L = PlayfieldLayout;

class BoardLayoutTest : public PuzzleTest {
protected:
    engine::Node* Board() const { return Root->HeZi->Parent()->Parent(); }
    engine::Node* Part(const std::string& path) const { return Board()->Find(path); }
    static float Lower(const engine::Node& n) { return n.AnchoredPosition().Y - n.Size().Y * n.Pivot().Y; }
    static float Upper(const engine::Node& n) { return Lower(n) + n.Size().Y; }
};

// The layout places the parts by their measures: the template and the layout agree on them.
TEST_F(BoardLayoutTest, TheBoardTemplateHasTheMeasuresTheLayoutCountsOn) {
    engine::Node* box = Part("Bottom/HeZiBack");
    engine::Node* table = Part("Bottom/ZhuoZiBack");
    ASSERT_TRUE(box && table);
    const float boxLower = Lower(*box);
    EXPECT_FLOAT_EQ(box->Size().Y, L::BoxHeight);
    EXPECT_FLOAT_EQ(table->AnchoredPosition().Y - boxLower, L::TableCentre);
    EXPECT_GE(Lower(*table), Upper(*box)) << "the table's row is clear of the box";
    EXPECT_LE(Upper(*table) - boxLower, L::ShelvesBottom);
    float tallest = 0;
    for (const char* shelf : {"HuoJia1", "HuoJia2", "HuoJia3"}) {
        SCOPED_TRACE(shelf);
        engine::Node* cabinet = Part(std::string(shelf) + "/Cabinet");
        engine::Node* groups = Part(std::string(shelf) + "/groups");
        ASSERT_TRUE(cabinet && groups);
        tallest = std::max(tallest, cabinet->Size().Y);
        // Every group's cells (covered ones peek 20 above, uncovered ones drop 20) lie inside the
        // cabinet, the first row at least the top frame below its upper edge.
        for (std::size_t i = 0; i < groups->ChildCount(); ++i) {
            const float y = groups->Child(i)->AnchoredPosition().Y;
            EXPECT_LE(y + 113 / 2.f, Upper(*cabinet) - L::ShelfTopFrame + 0.01f);
            EXPECT_GE(y - CellInfo::MoveDistance - 113 / 2.f, Lower(*cabinet));
        }
    }
    EXPECT_FLOAT_EQ(tallest, L::TallestShelf);
}

// A window that changes shape in the middle of a level: the board moves and scales, and what
// is in the box, in the air and on its way back ends where the new layout puts it.
TEST_F(BoardLayoutTest, ALevelLaidOutAgainKeepsItsCellsInTheirPlaces) {
    StartAt(1);
    SetKinds("AABCDEFGHIJKLMN");
    ASSERT_TRUE(TapAndLand(Core().CellInfos[2].get()));  // B rests in the box
    ASSERT_TRUE(Tap(Core().CellInfos[0].get()));         // A is in the air
    const float before = Root->HeZi->LossyScale().X;
    Loop().SetScreenSize(1080, 2400);
    Loop().RunFrames(1);
    EXPECT_GT(Root->HeZi->LossyScale().X, before) << "the tall screen draws the board larger";
    RunUntilSettled();
    EXPECT_EQ(BoxText(), "BA......");
    for (int slot : {0, 1}) {
        const HeZiInfo& s = *Core().HeZiInfos[static_cast<std::size_t>(slot)];
        EXPECT_LT(engine::Vec3::Distance(s.CellInfo->Cell->WorldPosition(), s.LandingPoint()), 1e-3f)
            << "slot " << slot;
        // Nine tenths of a cell on the shelf, as at any other size.
        EXPECT_NEAR(s.CellInfo->Cell->LossyScale().X,
                    0.9f * s.CellInfo->GroupInfo->GroupObject->LossyScale().X, 1e-5f);
    }
    // Back the other way: the undone cell returns to its place on the shelf as drawn now.
    Loop().SetScreenSize(1080, 1920);
    Loop().RunFrames(1);
    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    EXPECT_EQ(BoxText(), "B.......");
    CellInfo* back = Core().CellInfos[0].get();
    ASSERT_EQ(back->HeZiInfo, nullptr);
    ASSERT_EQ(back->Cell->Parent(), back->GroupInfo->GroupObject.Get());
    EXPECT_NEAR(back->Cell->LocalPosition().X, back->SourceLocalPos.X, 0.02f);
    EXPECT_NEAR(back->Cell->LocalPosition().Y, -CellInfo::MoveDistance, 0.02f);
    // And a tap still reaches it where it is drawn.
    EXPECT_TRUE(TapAndLand(back));
}

}  // namespace
}  // namespace puzzletest
