// The three tools and the table, on real boards.
#include "tests/game/puzzle/PuzzleFixture.h"

namespace puzzletest {
namespace {

// Checks what taking cells out of the box, undoing and reshuffling do to a dealt board, and which
// cell the guide picks. A typical case deals a level, overwrites the kinds of some cells so that
// the outcome is known, fills the box with taps through the pointer input, then calls the tool
// directly on the puzzle core. Results are read first as letter strings of box and table, then as
// links, parents, colours and positions of single cells. Kinds can be set only after the deal,
// which creates the cells, and positions are compared only after the motion has had time to end.
class ToolsTest : public PuzzleTest {
protected:
    // The index is not checked, so it must be below the number of dealt cells; a level 1 board has
    // 15, indices 0 to 14.
    static CellInfo* At(int i) { return Core().CellInfos[static_cast<std::size_t>(i)].get(); }
    // Table counterpart of BoxText with the same letters, so a table of six slots holding kinds 1
    // and 2 reads "AB....".
    static std::string TableText() {
        std::string text;
        for (const auto& z : Core().ZhuoZiInfos)
            text += z->CellInfo ? static_cast<char>('A' + z->CellInfo->CellId - 1) : '.';
        return text;
    }
    // Gives nullptr for an empty slot, and the answer goes stale once the table closes a gap, so
    // callers fetch the cells they need before tapping.
    static CellInfo* OnTable(int slot) {
        return Core().ZhuoZiInfos[static_cast<std::size_t>(slot)]->CellInfo;
    }
    // The top cell of a shown stack of three: it, the cell under it, and the one under that.
    static CellInfo* TopOfAShownStackOfThree() {
        // Tappable yields only bright, shown cells, so each candidate is already uncovered. The
        // two cells below must also be active, because a stack can hold more cells than it shows.
        for (auto* c : Tappable()) {
            if (c->DownCellInfos.empty() || !c->DownCellInfos[0]->Cell->ActiveSelf()) continue;
            CellInfo* under = c->DownCellInfos[0];
            if (!under->DownCellInfos.empty() && under->DownCellInfos[0]->Cell->ActiveSelf()) return c;
        }
        return nullptr;
    }
};

TEST_F(ToolsTest, RemoveTakesTheFewestOfAKindThenTheNewestAndLaysThemOutLeftToRight) {
    struct Case {
        const char* name;
        const char* kinds;
        std::vector<int> taps;
        const char* boxBefore;
        const char* table;
        const char* boxAfter;
        std::vector<int> tableCells;  // cell indices on table slots 0, 1, ...
    };
    // In the first row the box holds A twice and B and C once. The singles B and C go first, then
    // the newer A, cell 1, makes up the three. They keep their box order on the table, hence cells
    // 1, 2, 3, and cell 0 stays behind.
    const Case cases[] = {
        {"A A B C, C newest", "AABCDEFGHIJKLMN", {0, 1, 2, 3}, "AABC....", "ABC...", "A.......", {1, 2, 3}},
        // E, F, G slid right when the second D came in; they keep their age, so the newest
        // singles are H, G and F.
        {"shifted cells keep their age",
         "DEFGDHIJKLMNOPQ",
         {0, 1, 2, 3, 4, 5},
         "DDEFGH..",
         "FGH...",
         "DDE.....",
         {2, 3, 5}},
        {"two cells", "ABCDEFGHIJKLMNO", {0, 1}, "AB......", "AB....", "........", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs an untouched board, box and table. This also replaces the singletons and
        // the host, so nothing fetched before it may be used after it.
        Restart();
        StartAt(1);
        SetKinds(c.kinds);
        for (int i : c.taps)
            ASSERT_TRUE(TapAndLand(At(i)));
        // TapAndLand waits only for the flight; cells pushed aside by an insertion may still be
        // sliding.
        RunUntilSettled();
        ASSERT_EQ(BoxText(), c.boxBefore);
        ASSERT_TRUE(Core().HeZiRemoveCellInfo());
        EXPECT_EQ(BoxText(), c.boxAfter) << "the box closes its gaps at once";
        EXPECT_EQ(TableText(), c.table);
        // The slot contents above are already final when the tool returns, but the cell objects
        // still have to arrive, so parent, position and scale are checked only after this wait.
        RunUntilSettled();
        for (std::size_t j = 0; j < c.tableCells.size(); ++j) {
            CellInfo* cell = OnTable(static_cast<int>(j));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->Index, c.tableCells[j]) << "table slot " << j;
            EXPECT_TRUE(cell->IsInZhuoZi);
            EXPECT_EQ(cell->HeZiInfo, nullptr);
            engine::Node* slot = Core().ZhuoZiInfos[j]->SlotObject.Get();
            EXPECT_EQ(cell->Cell->Parent(), slot);
            // World positions are compared because a cell that kept an offset under the right
            // parent would pass the parent check alone.
            EXPECT_LT(engine::Vec3::Distance(cell->Cell->WorldPosition(), slot->WorldPosition()), 0.001f);
            // Six tenths of its shelf size, however large the board is drawn.
            const float shelf = cell->GroupInfo->GroupObject->LossyScale().X;
            EXPECT_NEAR(cell->Cell->LossyScale().X, 0.6f * shelf, 1e-5f);
        }
        ExpectInvariants(c.name);
    }
}

TEST_F(ToolsTest, RemoveIsRefusedWithFourOnTheTableAndSaysSoOnlyForAnEmptyBox) {
    StartAt(1);
    EXPECT_FALSE(Core().HeZiRemoveCellInfo());
    EXPECT_EQ(Host->Count("PopTip 67"), 1);

    // Fifteen different kinds, so no triple can clear and the box holds exactly what was tapped.
    SetKinds("ABCDEFGHIJKLMNO");
    for (int i : {0, 1, 2})
        ASSERT_TRUE(TapAndLand(At(i)));
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());
    RunUntilSettled();
    for (int i : {3, 4, 5})
        ASSERT_TRUE(TapAndLand(At(i)));
    // Three cells on a table of six leave exactly three free slots, so this second removal fills
    // it to the last one.
    ASSERT_TRUE(Core().HeZiRemoveCellInfo()) << "three on the table still leaves room for three";
    RunUntilSettled();
    EXPECT_EQ(TableText(), "ABCDEF");
    // With an empty box the call would be refused for that reason and show tip 67; one cell in the
    // box leaves the full table as the cause.
    ASSERT_TRUE(TapAndLand(At(6)));
    // Counted after the tap, whose own host calls must not matter, and over all calls rather than
    // one name, so that a message of any kind would show up.
    const auto calls = Host->Calls.size();
    EXPECT_FALSE(Core().HeZiRemoveCellInfo());
    EXPECT_EQ(Host->Calls.size(), calls) << "refused without a message";
    EXPECT_EQ(BoxText(), "G.......");
}

TEST_F(ToolsTest, ATableCellTappedIntoTheBoxClosesTheTableGap) {
    StartAt(1);
    SetKinds("ABCDEFGHIJKLMNO");
    for (int i : {0, 1, 2})
        ASSERT_TRUE(TapAndLand(At(i)));
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());
    RunUntilSettled();
    ASSERT_EQ(TableText(), "ABC...");
    // Both cells are fetched before the tap, since afterwards slot 1 holds the former third cell
    // and slot 2 is empty.
    CellInfo* second = OnTable(1);
    CellInfo* third = OnTable(2);
    ASSERT_TRUE(TapAndLand(second));
    RunUntilSettled();
    EXPECT_EQ(TableText(), "AC....");
    EXPECT_EQ(BoxText(), "B.......");
    EXPECT_TRUE(second->IsInZhuoZi) << "an undo would send it back to the table";
    // Closing the gap has to move the object as well as the link: C goes from slot 2 to slot 1 and
    // must hang under that slot's node and sit on it.
    EXPECT_EQ(third->Cell->Parent(), Core().ZhuoZiInfos[1]->SlotObject.Get());
    EXPECT_LT(engine::Vec3::Distance(third->Cell->WorldPosition(),
                                     Core().ZhuoZiInfos[1]->SlotObject->WorldPosition()),
              0.001f);
    ExpectInvariants("after a table tap");
}

TEST_F(ToolsTest, UndoSendsTheRightmostCellBackAndCoversTheStackAgain) {
    StartAt(3);
    // A shown stack of at least two cells: its top cell and the one under it.
    CellInfo* top = nullptr;
    for (auto* c : Tappable())
        if (!c->DownCellInfos.empty() && c->DownCellInfos[0]->Cell->ActiveSelf()) {
            top = c;
            break;
        }
    ASSERT_NE(top, nullptr);
    CellInfo* under = top->DownCellInfos[0];
    // Taken while the cell is still on the shelf, as the reference for the flight back.
    const engine::Vec3 shelfSpot = top->Cell->WorldPosition();
    // A covered cell is dark and sits at local height 0; an uncovered one is white and lies
    // MoveDistance lower. The checks after the tap and after the undo follow these two states.
    EXPECT_LT(under->CellImage->GetColor().R, 0.5f);
    EXPECT_FLOAT_EQ(under->Cell->LocalPosition().Y, 0.f);

    ASSERT_TRUE(TapAndLand(top));
    // The settled check looks at box and table slots only, so the brightening and shift of a shelf
    // cell need time of their own.
    Loop().RunSeconds(0.2);
    EXPECT_FLOAT_EQ(under->CellImage->GetColor().R, 1.f) << "uncovered once the top cell landed";
    EXPECT_NEAR(under->Cell->LocalPosition().Y, -CellInfo::MoveDistance, 1e-3f);

    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    Loop().RunSeconds(0.2);
    EXPECT_EQ(top->HeZiInfo, nullptr);
    EXPECT_EQ(BoxText(), "........");
    EXPECT_EQ(top->Cell->Parent(), top->GroupInfo->GroupObject.Get());
    EXPECT_LT(engine::Vec3::Distance(top->Cell->WorldPosition(), shelfSpot), 1e-3f) << "back on its spot";
    EXPECT_NEAR(top->Cell->LocalScale().X, top->SourceScale.X, 1e-5f);
    EXPECT_FLOAT_EQ(top->CellImage->GetColor().R, 1.f);
    EXPECT_LT(under->CellImage->GetColor().R, 0.5f) << "covered again";
    EXPECT_NEAR(under->Cell->LocalPosition().Y, 0.f, 1e-3f);
    ExpectInvariants("after the undo");
    ASSERT_TRUE(TapAndLand(top)) << "the returned cell can be tapped again";
}

TEST_F(ToolsTest, AnUndoOverACellThatWentOnToTheTableCoversTheShelfAndNotTheTable) {
    StartAt(3);
    CellInfo* top = TopOfAShownStackOfThree();
    ASSERT_NE(top, nullptr);
    CellInfo* under = top->DownCellInfos[0];
    CellInfo* deeper = under->DownCellInfos[0];
    // Three more cells from other stacks, all of kinds nothing else in the box has.
    std::vector<CellInfo*> others;
    // A stack is identified by its group and its index within the group together; comparing the
    // group alone would also drop the other stacks of the same group.
    for (auto* c : Tappable())
        if (c->GroupInfo != top->GroupInfo || c->GroupIndex != top->GroupIndex)
            if (others.size() < 3) others.push_back(c);
    ASSERT_EQ(others.size(), 3u);
    // Tapped in the order below, the first four give A, AB, ABC and then AABC, because the second
    // A is inserted beside the first. The cell under the top one then adds D at the end.
    for (auto [cell, kind] : {std::pair{others[0], 1}, {top, 1}, {others[1], 2}, {others[2], 3}, {under, 4}})
        Core().SetCellId(cell, kind);
    for (CellInfo* c : {others[0], others[1], others[2], top})
        ASSERT_TRUE(TapAndLand(c));
    // This tap must come after the top cell has landed, as the cell is covered until then.
    ASSERT_TRUE(TapAndLand(under));
    RunUntilSettled();
    ASSERT_EQ(BoxText(), "AABCD...");
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());  // the singles B, C and D go to the table
    RunUntilSettled();
    // The singles are laid out in box order, B, C, D on slots 0, 1, 2, so D, the cell from under
    // the top one, is on slot 2.
    ASSERT_EQ(under->ZhuoZiInfo, Core().ZhuoZiInfos[2].get());
    ASSERT_EQ(top->HeZiInfo, Core().HeZiInfos[1].get()) << "the top cell is the rightmost";

    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    Loop().RunSeconds(0.2);
    EXPECT_EQ(top->HeZiInfo, nullptr);
    EXPECT_FLOAT_EQ(under->CellImage->GetColor().R, 1.f) << "a table cell is never covered";
    EXPECT_LT(deeper->CellImage->GetColor().R, 0.5f) << "the top cell is over it again";
    // The middle cell is on the table and no longer counts as lying above, so the returned cell is
    // linked directly to the one two places down.
    EXPECT_EQ(deeper->UpCellInfos, std::vector<CellInfo*>{top});
    ExpectInvariants("after the undo");
    ASSERT_TRUE(TapAndLand(under)) << "the table cell can still be tapped";
    EXPECT_EQ(BoxText(), "AD......");
}

TEST_F(ToolsTest, AnUndoOntoAStackWhoseNextCellIsInTheBoxCoversTheCellBelowAgain) {
    StartAt(3);
    CellInfo* top = TopOfAShownStackOfThree();
    ASSERT_NE(top, nullptr);
    CellInfo* under = top->DownCellInfos[0];
    CellInfo* deeper = under->DownCellInfos[0];
    CellInfo* other = nullptr;
    // There is no break, so the last match is kept; any cell from another stack will do.
    for (auto* c : Tappable())
        if (c->GroupInfo != top->GroupInfo || c->GroupIndex != top->GroupIndex) other = c;
    ASSERT_NE(other, nullptr);
    // The box ends B B A: the top cell A is the rightmost although the cell under it came later.
    for (auto [cell, kind] : {std::pair{other, 2}, {top, 1}, {under, 2}})
        Core().SetCellId(cell, kind);
    for (CellInfo* c : {other, top, under})
        ASSERT_TRUE(TapAndLand(c));
    RunUntilSettled();
    ASSERT_EQ(BoxText(), "BBA.....");
    // Both cells above it are in the box, so it must be white here; otherwise the dark colour
    // expected after the undo would prove nothing.
    ASSERT_FLOAT_EQ(deeper->CellImage->GetColor().R, 1.f);

    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    Loop().RunSeconds(0.2);
    EXPECT_LT(deeper->CellImage->GetColor().R, 0.5f) << "the returned cell lies over it";
    EXPECT_EQ(deeper->UpCellInfos, std::vector<CellInfo*>{top});
    // Called directly because a pointer tap at this spot could reach the returned cell lying on
    // top. The refusal must come from the core itself, and without tip 65.
    Core().OnCellTap(deeper);  // its button, were it reached under the top cell
    EXPECT_EQ(deeper->HeZiInfo, nullptr) << "a covered cell cannot be tapped";
    EXPECT_EQ(Host->Count("PopTip 65"), 0);
    ExpectInvariants("after the undo");
    EXPECT_TRUE(TapAndLand(top));
}

namespace {
// Back on top of its stack, exactly where an uncovered cell sits: 20 group units below a
// covered one, at its own place in the group.
void ExpectBackOnItsShelf(CellInfo* cell) {
    // The local coordinates below mean something only relative to the group, so the parent is
    // checked first. A failure here leaves this helper but not the calling test.
    ASSERT_EQ(cell->Cell->Parent(), cell->GroupInfo->GroupObject.Get());
    EXPECT_NEAR(cell->Cell->LocalPosition().X, cell->SourceLocalPos.X, 0.02f);
    EXPECT_NEAR(cell->Cell->LocalPosition().Y, -CellInfo::MoveDistance, 0.02f);
}
}  // namespace

TEST_F(ToolsTest, UndoTakesTheRightmostCellWhichNeedNotBeTheLastTapped) {
    StartAt(1);
    // Cells 0, 1, 2 are A, B, A. The second A is inserted before B, giving AAB, so the undo
    // returns cell 1 although cell 2 was tapped last.
    SetKinds("ABACDEFGHIJKLMN");
    for (int i : {0, 1, 2})
        ASSERT_TRUE(TapAndLand(At(i)));
    ASSERT_EQ(BoxText(), "AAB.....");
    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    EXPECT_EQ(BoxText(), "AA......");
    EXPECT_EQ(At(1)->HeZiInfo, nullptr);
    ExpectBackOnItsShelf(At(1));
}

TEST_F(ToolsTest, AnUndoOfACellStillSlidingAfterAClearFliesAllTheWayBack) {
    StartAt(1);
    // Four taps give AACD. Cell 4 is the third A, so the triple clears and C and D slide left to
    // slots 0 and 1.
    SetKinds("AACDAEFGHIJKLMN");
    for (int i : {0, 1, 2, 3})
        ASSERT_TRUE(TapAndLand(At(i)));
    RunUntilSettled();
    ASSERT_TRUE(Tap(At(4)));
    // Waits only until nothing is flying. Waiting until settled would also finish the slide that
    // this case has to interrupt.
    ASSERT_TRUE(Loop().RunUntil([] { return !Flying(); }, 5));
    ASSERT_TRUE(Core().HeZiInfos[1]->IsMove) << "D is still sliding left";
    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    RunUntilSettled();
    EXPECT_EQ(BoxText(), "C.......");
    EXPECT_EQ(At(3)->HeZiInfo, nullptr);
    ExpectBackOnItsShelf(At(3));
}

TEST_F(ToolsTest, UndoIsRefusedForAnEmptyBoxAndForATableCellWithNoTableSlotLeft) {
    StartAt(1);
    EXPECT_FALSE(Core().HeZiUndoCellInfo());
    EXPECT_EQ(Host->Count("PopTip 66"), 1);

    // Cells 2 and 4 are of one kind; the others are all different.
    SetKinds("ABCDCSTUIJKLMNO");
    for (int i : {0, 1, 2})
        ASSERT_TRUE(TapAndLand(At(i)));
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());  // table A B C
    RunUntilSettled();
    ASSERT_TRUE(TapAndLand(At(3)));
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());  // table A B C D
    RunUntilSettled();
    for (int i : {4, 5, 6, 7})
        ASSERT_TRUE(TapAndLand(At(i)));
    // Slot 2 empties and D closes up, leaving ABD on the table. That frees three slots, just
    // enough for S, T and U to fill it again.
    ASSERT_TRUE(TapAndLand(OnTable(2)));  // the table's C joins the shelf's C
    RunUntilSettled();
    ASSERT_EQ(BoxText(), "CCSTU...");
    ASSERT_EQ(TableText(), "ABD...");
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());  // the singles S T U go; the table is full
    RunUntilSettled();
    ASSERT_EQ(TableText(), "ABDSTU");
    ASSERT_EQ(BoxText(), "CC......");
    CellInfo* fromTable = At(2);
    ASSERT_EQ(fromTable->HeZiInfo, Core().HeZiInfos[1].get()) << "the cell from the table is the rightmost";

    // This cell came from the table and would have to return there, but all six slots are taken,
    // so the undo must be refused and leave the box as it was.
    EXPECT_FALSE(Core().HeZiUndoCellInfo());
    EXPECT_EQ(Host->Count("PopTip 66"), 2);
    // Gives a flight started by mistake time to show itself before the box, the flying flag and
    // the table link are checked.
    Loop().RunSeconds(0.5);
    EXPECT_EQ(BoxText(), "CC......");
    EXPECT_FALSE(Core().HeZiInfos[1]->IsFlying);
    EXPECT_EQ(fromTable->ZhuoZiInfo, nullptr);
    ExpectInvariants("after the refused undo");
}

TEST_F(ToolsTest, RefreshShufflesKindsWithinEachLayerBehindTheCurtain) {
    StartAt(3);
    // Four taps can clear one triple at most, so at least one cell stays in the box to show that
    // the shuffle leaves it alone.
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(TapAndLand(Choose()));
    RunUntilSettled();
    const std::string box = BoxText();
    struct Seen {
        std::int32_t Kind, Layer, Group, Position;
        bool Shown, White;
    };
    auto snapshot = [] {
        std::vector<Seen> out;
        for (const auto& c : Core().CellInfos) {
            // Only shelf cells take part in the shuffle. The list order is kept, so the same
            // position in two snapshots should mean the same cell, which the layer, group and
            // position checks confirm.
            if (!c->IsActive || c->HeZiInfo || c->ZhuoZiInfo) continue;
            out.push_back({c->CellId, c->Layer, c->GroupInfo->Index, c->GroupIndex, c->Cell->ActiveSelf(),
                           c->CellImage->GetColor().R > 0.9f});
        }
        return out;
    };
    // Counts kinds per layer regardless of order: a layer holding kinds 1, 1, 2 may become 2, 1, 1
    // but may not trade a kind with another layer.
    auto perLayer = [](const std::vector<Seen>& cells) {
        std::map<std::int32_t, std::multiset<std::int32_t>> m;
        for (const auto& s : cells)
            m[s.Layer].insert(s.Kind);
        return m;
    };
    const auto before = snapshot();
    int callbacks = 0;
    ASSERT_TRUE(Core().RefreshCellInfo([&] { ++callbacks; }));
    EXPECT_EQ(Host->Count("Curtain close"), 1);
    EXPECT_EQ(Host->Count("Curtain open"), 0);
    EXPECT_EQ(snapshot()[0].Kind, before[0].Kind) << "nothing changes before the curtain is closed";
    // The recording host takes 0.5 seconds for each curtain movement, so 1.1 seconds cover
    // closing, shuffling and opening.
    Loop().RunSeconds(1.1);
    EXPECT_EQ(Host->Count("Curtain open"), 1);
    EXPECT_EQ(callbacks, 1);
    const auto after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(perLayer(after), perLayer(before));
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Layer, before[i].Layer);
        EXPECT_EQ(after[i].Group, before[i].Group);
        EXPECT_EQ(after[i].Position, before[i].Position);
        EXPECT_EQ(after[i].Shown, before[i].Shown);
        EXPECT_EQ(after[i].White, before[i].White);
        changed += after[i].Kind != before[i].Kind ? 1 : 0;
    }
    // A shuffle may leave some cells with their old kind, so only more than half must change: at
    // least 23 of 45, for example. The fixture seeds the generator, which keeps the result
    // repeatable.
    EXPECT_GT(changed, static_cast<int>(after.size()) / 2);
    EXPECT_EQ(BoxText(), box) << "the box is not shuffled";
    for (const auto& c : Core().CellInfos) {
        // Cells in the box are included too; those without a picture are skipped, since missing
        // art is not a failure here.
        if (c->IsActive && c->CellImage && c->CellImage->GetSprite()) {
            EXPECT_EQ(c->CellImage->GetSprite()->Name(), "Atlas/Cells/cell_" + std::to_string(c->CellId));
        }
    }
}

TEST_F(ToolsTest, RefreshIsRefusedWithNoCellOnTheShelves) {
    StartAt(1);
    // The first twelve taps clear A to D as triples and the next two leave EE in the box. The
    // removal puts both on the table, and cell 14 then enters the box alone, so the shelves are
    // empty without the last triple having formed.
    SetKinds("AAABBBCCCDDDEEE");
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(TapAndLand(At(i)));
    ASSERT_TRUE(Core().HeZiRemoveCellInfo());
    ASSERT_TRUE(TapAndLand(At(14)));
    RunUntilSettled();
    // Whatever is left sits in the box or on the table.
    EXPECT_FALSE(Core().RefreshCellInfo([] {}));
    EXPECT_EQ(Host->Count("Curtain close"), 0);
}

TEST_F(ToolsTest, TheGuidePointsAtTheFirstCellOfTheFirstCellsKindStillOnTheBoard) {
    // Asked before any level is dealt, when there is no first cell to take a kind from.
    EXPECT_EQ(Core().GetGuideCellInfo(), nullptr);
    StartAt(1);
    SetKinds("BABACDDDCEEEAFF");
    EXPECT_EQ(Core().GetGuideCellInfo(), At(0));
    ASSERT_TRUE(TapAndLand(At(0)));
    // Cell 0 is in the box but still sets the kind, B. Cell 1 is an A and is passed over, so the
    // guide moves on to cell 2.
    EXPECT_EQ(Core().GetGuideCellInfo(), At(2));
}

}  // namespace
}  // namespace puzzletest
