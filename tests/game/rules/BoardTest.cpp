// The pure board: covers and taps, the box, the level-3 refill, the tools and the saved form.
#include "game/rules/Board.h"
#include "game/rules/BoardDeal.h"
#include "tests/game/rules/BoardInvariants.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Cell = Board::Cell;
using Place = Board::Place;

// A cell on the shelf; kinds are letters ('A' is kind 1).
Cell C(char kind, std::int32_t group, std::int32_t position, std::int32_t layer = 0) {
    // Kinds count from 1, so 'C' becomes kind 3. Index is not set here; Make numbers the cells by
    // their place in the vector.
    Cell c;
    c.Kind = kind - 'A' + 1;
    c.Group = group;
    c.Position = position;
    c.Layer = layer;
    return c;
}

// One cell per group position, in order (group i / 3, position i % 3), all on layer 0.
std::vector<Cell> Row(const std::string& kinds) {
    // Every cell gets a spot of its own, so none covers another and a test may tap them in any
    // order. "ABCDEFGH" fills groups 0 and 1 and two positions of group 2.
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        cells.push_back(C(kinds[i], static_cast<std::int32_t>(i / 3), static_cast<std::int32_t>(i % 3)));
    return cells;
}

// Numbers the cells in vector order, so the numbers that tests pass to Tap, Insert and At are
// positions in the vector they wrote. Reordering a test's cells therefore changes what its taps
// mean.
Board Make(std::vector<Cell> cells, std::int32_t level = 1, std::int32_t groups = 8) {
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i].Index = static_cast<std::int32_t>(i);
    Board::Settings s;
    s.Level = level;
    s.GroupCount = groups;
    return Board(s, std::move(cells));
}

// Gives one character per table slot, left to right, with '.' for an empty one. The slots hold
// cell indices, so each goes through At to reach its kind: kind 3 prints as 'C'.
std::string TableLetters(const Board& b) {
    std::string text;
    for (std::int32_t cell : b.Table())
        text += cell == Board::None ? '.' : static_cast<char>('A' + b.At(cell).Kind - 1);
    return text;
}

// Shared by the tests that do not seed a generator of their own. Its draws carry over from test to
// test, so a result may depend on which tests ran before; expectations should not name an exact
// random kind.
PuzzleRandom g_random{1};

// Tap inserts and lands a cell in one call, so nothing is left in the air between taps. Times rise
// by 10, which makes later taps newer for Remove, but each call starts again at 1010, so cells
// tapped in two calls can share a time. A failed assertion returns from this helper, not from the
// calling test.
void TapAll(Board& b, const std::vector<int>& cells) {
    std::int64_t time = 1000;
    for (int i : cells)
        ASSERT_TRUE(b.Tap(i, time += 10, g_random).Accepted()) << "tap " << i;
}

// Layer 0 is the top of a stack, and covering needs the same group and the same position. D on
// layer 1 and E on layer 2 are therefore free, although A lies on a higher layer than both.
TEST(Board, OnlyTheTopOfAStackAndTableCellsCanBeTapped) {
    // A stack of three in group 0 position 0, a single cell beside it, one in another group.
    Board b = Make({C('A', 0, 0, 0), C('B', 0, 0, 1), C('C', 0, 0, 2), C('D', 0, 1, 1), C('E', 1, 0, 2)});
    EXPECT_EQ(b.CanTap(0), Board::Refusal::None);
    EXPECT_EQ(b.CanTap(1), Board::Refusal::Covered);
    EXPECT_EQ(b.CanTap(2), Board::Refusal::Covered);
    EXPECT_EQ(b.CanTap(3), Board::Refusal::None) << "another position does not cover";
    EXPECT_EQ(b.CanTap(4), Board::Refusal::None) << "another group does not cover";
    EXPECT_EQ(b.Above(1), 0);
    EXPECT_EQ(b.Below(1), 2);
    // The board has five cells, so 99 is no cell at all; such an index is refused like a cell that
    // is gone.
    EXPECT_EQ(b.CanTap(99), Board::Refusal::Gone);

    // Insert alone leaves the cell in the air, where Tap would also land it. The split shows the
    // state in between: cell 0 already counts as in the box and cell 1 is free of its cover, but
    // taps stay blocked until Land.
    const auto insert = b.Insert(0, 1, g_random);
    ASSERT_TRUE(insert.Accepted());
    EXPECT_EQ(b.CanTap(0), Board::Refusal::InBox);
    EXPECT_FALSE(b.IsCovered(1)) << "a cell in the box covers nothing";
    EXPECT_EQ(b.CanTap(1), Board::Refusal::Flying) << "no tap while a cell is in the air";
    const auto land = b.Land(insert.Slot);
    EXPECT_EQ(land.Uncovered, 1);
    EXPECT_EQ(b.CanTap(1), Board::Refusal::None);
    // Cell 0 keeps its group, position and layer while it is in the box, which is what lets an
    // undo put it back on the same stack.
    EXPECT_EQ(b.Below(0), 1) << "a box cell would cover the top of its stack again";
    EXPECT_EQ(BoardFault(b), "");
}

// The last tap of each case is split into Insert and Land, because a triple is found at insertion
// but cleared at landing. In "AACDA" the final A goes to slot 2 and gives AAACD with the triple at
// slot 0; landing clears it and C and D close up to the left.
TEST(Board, TappedCellsGoNextToTheirKindAndThreeAlikeVanishOnLanding) {
    struct Case {
        const char* kinds;
        std::vector<int> taps;
        const char* marked;  // TripleAt right after the last insertion, as a slot or '-'
        const char* box;     // once landed
        bool cleared;
    };
    const Case cases[] = {
        {"ABCB", {0, 1, 2, 3}, "-", "ABBC....", false},
        {"ABBB", {0, 1, 2, 3}, "1", "A.......", true},
        {"AACDA", {0, 1, 2, 3, 4}, "0", "CD......", true},
        {"AB", {0, 1}, "-", "AB......", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds);
        Board b = Make(Row(c.kinds));
        TapAll(b, std::vector<int>(c.taps.begin(), c.taps.end() - 1));
        const auto insert = b.Insert(c.taps.back(), 5000, g_random);
        ASSERT_TRUE(insert.Accepted());
        EXPECT_EQ(insert.TripleAt < 0 ? std::string("-") : std::to_string(insert.TripleAt), c.marked);
        EXPECT_EQ(b.At(c.taps.back()).Where, Place::Box) << "nothing vanishes before the landing";
        const auto land = b.Land(insert.Slot);
        EXPECT_EQ(BoxLetters(b), c.box);
        EXPECT_EQ(land.Cleared.At >= 0, c.cleared);
        EXPECT_EQ(BoardFault(b), "");
    }
}

// In the winning board the three Bs clear on the fifth tap, leaving two As in the box, and cell 2
// completes them with the shelf empty. In the losing board seven different kinds fill the seven
// usable slots while H is still on the shelf.
TEST(Board, TheLastTripleWinsAndASeventhCellWithoutOneLoses) {
    Board win = Make(Row("AAABBB"));
    TapAll(win, {0, 1, 3, 4, 5});
    const auto last = win.Tap(2, 9000, g_random);
    EXPECT_TRUE(last.Land.Won);
    EXPECT_FALSE(last.Land.Lost);
    EXPECT_TRUE(win.IsSuccess());

    Board lose = Make(Row("ABCDEFGH"));
    TapAll(lose, {0, 1, 2, 3, 4, 5});
    const auto seventh = lose.Tap(6, 9000, g_random);
    EXPECT_TRUE(seventh.Land.Lost);
    EXPECT_TRUE(lose.IsFail());
    EXPECT_EQ(lose.CanTap(7), Board::Refusal::BoxFull);
    EXPECT_EQ(lose.Insert(7, 9100, g_random).Refused, Board::Refusal::BoxFull);
    lose.SetUsableSlots(8);  // the extra slot bought
    // The fail state follows the number of usable slots: seven cells in eight slots is no longer a
    // full box, so play goes on and H is accepted.
    EXPECT_FALSE(lose.IsFail());
    EXPECT_TRUE(lose.Tap(7, 9200, g_random).Accepted());
}

TEST(Board, ATableCellTappedIntoTheBoxClosesTheTableGap) {
    Board b = Make(Row("ABCDEF"));
    TapAll(b, {0, 1, 2});
    ASSERT_TRUE(b.Remove().Accepted());
    ASSERT_EQ(TableLetters(b), "ABC...");
    const auto tap = b.Tap(1, 9000, g_random);
    ASSERT_TRUE(tap.Accepted());
    // B leaves table slot 1, and C moves from slot 2 to slot 1 to close the gap. A move is written
    // as {from, to}.
    EXPECT_EQ(tap.Insert.FromTable, 1);
    ASSERT_EQ(tap.Insert.TableShifted.size(), 1u);
    EXPECT_EQ(tap.Insert.TableShifted[0], (Board::Move{2, 1}));
    EXPECT_EQ(TableLetters(b), "AC....");
    EXPECT_EQ(BoxLetters(b), "B.......");
    EXPECT_TRUE(b.At(1).IsInZhuoZi) << "an undo sends it back to the table";
    EXPECT_EQ(BoardFault(b), "");
}

// Each case taps the top of a four-high stack, leaving three. On level 3 with six groups, groups
// 0, 1 and 4 refill and groups 2 and 3 do not; level 2 does not refill even in group 0.
TEST(Board, TheLevelThreeRefillAddsThreeKindsUnderAStackLeftWithThree) {
    struct Case {
        std::int32_t level;
        std::int32_t group;
        bool refills;
    };
    const Case cases[] = {{3, 0, true},  {3, 1, true},  {3, 4, true},
                          {3, 2, false}, {3, 3, false}, {2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " group " + std::to_string(c.group));
        std::vector<Cell> cells;
        for (std::int32_t layer = 0; layer < 4; ++layer)
            cells.push_back(C(static_cast<char>('A' + layer), c.group, 1, layer));
        Board b = Make(cells, c.level, 6);
        const auto tap = b.Tap(0, 1, g_random);
        ASSERT_TRUE(tap.Accepted());
        if (!c.refills) {
            EXPECT_EQ(tap.Insert.RefillFrom, Board::None);
            EXPECT_EQ(b.CellCount(), 4);
            continue;
        }
        // The new cells are appended as indices 4 to 6, after the four existing ones, and lie
        // under cell 3, the old bottom. Their layers go on from 4, so the stack order still
        // follows the layer numbers.
        ASSERT_EQ(tap.Insert.RefillFrom, 4);
        EXPECT_EQ(tap.Insert.RefillUnder, 3);
        std::set<std::int32_t> kinds;
        for (std::int32_t j = 0; j < 3; ++j) {
            const auto& fresh = b.At(4 + j);
            EXPECT_EQ(fresh.Index, 4 + j);
            EXPECT_EQ(fresh.Layer, 4 + j);
            EXPECT_EQ(fresh.Group, c.group);
            EXPECT_EQ(fresh.Position, 1);
            EXPECT_TRUE(b.IsCovered(4 + j));
            kinds.insert(fresh.Kind);
        }
        EXPECT_EQ(kinds.size(), 3u);
        // Three old cells and three new ones; the tapped cell 0 is in the box and no longer counts
        // as part of the stack.
        EXPECT_EQ(b.Stack(b.StackOf(1)).size(), 6u);
        EXPECT_TRUE(b.IsShown(4)) << "three left and the first new one show";
        EXPECT_FALSE(b.IsShown(5));
        EXPECT_EQ(BoardFault(b), "");
    }
    // A cell tapped from the table never refills its old stack.
    std::vector<Cell> cells = {C('Z', 0, 0, 0)};
    // Five cells this time: tapping Z leaves four, which is no refill, and tapping cell 1 leaves
    // three, which is one. Z has to reach the table in between, so that its second tap comes from
    // there.
    for (std::int32_t layer = 1; layer < 5; ++layer)
        cells.push_back(C(static_cast<char>('A' + layer), 0, 0, layer));
    Board b = Make(cells, 3, 6);
    TapAll(b, {0});
    ASSERT_TRUE(b.Remove().Accepted());
    TapAll(b, {1});
    EXPECT_EQ(b.CellCount(), 5 + 3) << "the shelf tap refilled";
    EXPECT_EQ(b.Tap(0, 99, g_random).Insert.RefillFrom, Board::None);
}

// Undo goes by slot, not by time. Cell 1 was tapped last, but as a B it was placed beside the
// other B, so A is still the rightmost cell and is the one sent back.
TEST(Board, UndoSendsTheRightmostCellBackAndItCoversItsStackAgain) {
    // Box B B A: the rightmost cell is A, tapped before the second B.
    Board b = Make({C('A', 0, 0, 0), C('B', 0, 0, 1), C('C', 0, 0, 2), C('B', 1, 0, 0)});
    TapAll(b, {3, 0, 1});
    ASSERT_EQ(BoxLetters(b), "BBA.....");
    const auto undo = b.Undo();
    ASSERT_TRUE(undo.Accepted());
    EXPECT_EQ(undo.Cell, 0);
    // A return is in two steps like an insertion: Undo starts it and EndReturn finishes it. Taps
    // are refused in between, even on cell 2, which nothing covers until A is back.
    EXPECT_EQ(b.CanTap(2), Board::Refusal::Flying);
    const auto back = b.EndReturn(undo.Slot);
    EXPECT_EQ(back.Covered, 2);
    EXPECT_EQ(BoxLetters(b), "BB......");
    // The cell under A's spot went to the box: the next shelf cell is under A now, and only A
    // can be tapped in that stack.
    EXPECT_TRUE(b.IsCovered(2));
    EXPECT_EQ(b.CanTap(0), Board::Refusal::None);
    // Cell 1, once directly under A, is in the box, so Below skips to the next cell still on the
    // shelf.
    EXPECT_EQ(b.Below(0), 2);
    EXPECT_EQ(BoardFault(b), "");
}

TEST(Board, UndoRefusals) {
    Board empty = Make(Row("AB"));
    EXPECT_EQ(empty.Undo().Refused, Board::UndoRefusal::Empty);

    // A cell from the table goes back to the table; with the table full it cannot.
    // Cells 2 and 4 are of one kind.
    Board b = Make(Row("ABCDCSTU"));
    TapAll(b, {0, 1, 2});
    ASSERT_TRUE(b.Remove().Accepted());  // table A B C
    TapAll(b, {3});
    ASSERT_TRUE(b.Remove().Accepted());  // table A B C D
    // Tapping cell 2 last does two things. It brings the table down from four cells to three, so
    // the next Remove has room, and it puts cell 2 to the right of cell 4, so the undo picks the C
    // that must go back to the table.
    TapAll(b, {4, 5, 6, 7, 2});          // the table's C joins the shelf's C
    ASSERT_TRUE(b.Remove().Accepted());  // the singles S T U go; the table is full
    ASSERT_EQ(TableLetters(b), "ABDSTU");
    ASSERT_EQ(BoxLetters(b), "CC......");
    EXPECT_EQ(b.Undo().Refused, Board::UndoRefusal::NoTableSlot);
    // A refused undo leaves the box as it was.
    EXPECT_EQ(BoxLetters(b), "CC......");

    Board back = Make(Row("ABCD"));
    TapAll(back, {0, 1, 2});
    ASSERT_TRUE(back.Remove().Accepted());
    TapAll(back, {1});
    // Tapping B closed the table to A C, so B's old slot 1 is taken and it returns to slot 2. The
    // cell gives up its place in the box as soon as Undo starts, which is why both calls before
    // EndReturn are refused.
    const auto undo = back.Undo();
    ASSERT_TRUE(undo.Accepted());
    EXPECT_EQ(undo.ToTable, 2) << "the first free table slot";
    EXPECT_EQ(back.Undo().Refused, Board::UndoRefusal::Returning) << "it is already on its way";
    EXPECT_EQ(back.Remove().Result, Board::RemoveResult::BoxEmpty) << "a cell on its way back is not taken";
    const auto end = back.EndReturn(undo.Slot);
    EXPECT_EQ(end.ToTable, 2);
    EXPECT_EQ(TableLetters(back), "ACB...");
    EXPECT_EQ(BoardFault(back), "");
}

// The cell is still flying to the box when Undo turns it back. A Land call for the old slot can
// still come in afterwards; it has to report no cell, and EndReturn is what ends the flight.
TEST(Board, AnUndoInTheAirTurnsTheCellRound) {
    Board b = Make({C('A', 0, 0, 0), C('B', 0, 0, 1)});
    const auto insert = b.Insert(0, 1, g_random);
    const auto undo = b.Undo();
    ASSERT_TRUE(undo.Accepted());
    EXPECT_TRUE(undo.WasArriving);
    EXPECT_EQ(b.Land(insert.Slot).Cell, Board::None) << "it no longer lands";
    b.EndReturn(undo.Slot);
    EXPECT_EQ(b.CanTap(0), Board::Refusal::None);
    EXPECT_TRUE(b.IsCovered(1));
}

// Singles go before pairs, and the newest go first among equals. In "DEFGDH" the box is D D E F G
// H: the singles are E, F, G and H, and the three newest, F, G and H, leave. In "AABC" the singles
// B and C leave with the newer A. The chosen cells keep their box order on the table.
TEST(Board, RemoveTakesTheFewestOfAKindThenTheNewest) {
    struct Case {
        const char* kinds;
        std::vector<int> taps;
        const char* table;
        const char* box;
    };
    const Case cases[] = {
        {"AABC", {0, 1, 2, 3}, "ABC...", "A......."},
        {"DEFGDH", {0, 1, 2, 3, 4, 5}, "FGH...", "DDE....."},  // shifted cells keep their age
        {"AB", {0, 1}, "AB....", "........"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds);
        Board b = Make(Row(c.kinds));
        TapAll(b, c.taps);
        EXPECT_TRUE(b.Remove().Accepted());
        EXPECT_EQ(TableLetters(b), c.table);
        EXPECT_EQ(BoxLetters(b), c.box);
        EXPECT_EQ(BoardFault(b), "");
    }
    // With four on the table it is refused; three leave room for three more.
    Board b = Make(Row("ABCDEFG"));
    EXPECT_EQ(b.Remove().Result, Board::RemoveResult::BoxEmpty);
    TapAll(b, {0, 1, 2});
    ASSERT_TRUE(b.Remove().Accepted());
    TapAll(b, {3, 4, 5});
    ASSERT_TRUE(b.Remove().Accepted());
    TapAll(b, {6});
    EXPECT_EQ(b.Remove().Result, Board::RemoveResult::TableFull);
}

// Land is not called for this cell, so Remove has to do its work: it reports cell 1 as uncovered
// and ends the flight, or taps would stay blocked.
TEST(Board, ACellTakenToTheTableInTheAirUncoversItsStack) {
    Board b = Make({C('A', 0, 0, 0), C('B', 0, 0, 1)});
    b.Insert(0, 1, g_random);
    const auto removed = b.Remove();
    ASSERT_TRUE(removed.Accepted());
    ASSERT_EQ(removed.Uncovered.size(), 1u);
    EXPECT_EQ(removed.Uncovered[0], 1);
    EXPECT_TRUE(b.IsCanClickCell());
    EXPECT_EQ(b.CanTap(1), Board::Refusal::None);
    EXPECT_EQ(BoardFault(b), "");
}

// The shelf has 6 x 3 x 3 = 54 cells plus Z, 55 in all. Cells 0 and 3 are the tops of two stacks
// in group 0, and tapping them puts an A and a D in the box, which the shuffle must leave alone.
TEST(Board, RefreshShufflesKindsWithinEachLayerOfTheShelf) {
    std::vector<Cell> cells;
    for (std::int32_t g = 0; g < 6; ++g)
        for (std::int32_t p = 0; p < 3; ++p)
            for (std::int32_t layer = 0; layer < 3; ++layer)
                cells.push_back(C(static_cast<char>('A' + (g * 7 + p * 3 + layer * 5) % 20), g, p, layer));
    cells.push_back(C('Z', 7, 0, 5));  // alone in its layer: keeps its kind
    Board b = Make(cells, 1, 8);
    TapAll(b, {0, 3});
    // Collects the kinds on the shelf for each layer. A multiset keeps duplicates, so equality
    // before and after shows that kinds only changed places within their layer and none was added
    // or lost.
    const auto perLayer = [](const Board& board) {
        std::map<std::int32_t, std::multiset<std::int32_t>> m;
        for (const auto& c : board.Cells())
            if (c.Where == Place::Shelf) m[c.Layer].insert(c.Kind);
        return m;
    };
    const Board before = b;
    // A generator of its own keeps this shuffle apart from the draws other tests make on g_random,
    // which matters for the count of changed cells below.
    PuzzleRandom random(5);
    const auto out = b.Refresh(random);
    ASSERT_TRUE(out.Accepted);
    EXPECT_EQ(perLayer(b), perLayer(before));
    EXPECT_EQ(BoxLetters(b), BoxLetters(before)) << "the box is not shuffled";
    EXPECT_EQ(b.At(b.CellCount() - 1).Kind, 'Z' - 'A' + 1);
    int changed = 0;
    for (std::int32_t i = 0; i < b.CellCount(); ++i) {
        EXPECT_EQ(b.At(i).Where, before.At(i).Where);
        EXPECT_EQ(b.IsCovered(i), before.IsCovered(i));
        changed += b.At(i).Kind != before.At(i).Kind ? 1 : 0;
    }
    EXPECT_GT(changed, b.CellCount() / 2);
    // Of the 55 cells, two are in the box and Z has no partner to swap with, so 52 are redrawn.
    // Covered cells are among them.
    EXPECT_EQ(out.Redrawn.size(), static_cast<std::size_t>(b.CellCount() - 2 - 1));

    // With both cells in the box the shelf is empty, and there is nothing left to shuffle.
    Board bare = Make(Row("AB"));
    TapAll(bare, {0, 1});
    EXPECT_FALSE(bare.CanRefresh());
    EXPECT_FALSE(bare.Refresh(random).Accepted);
}

TEST(Board, TheSavedFormReadsBackToTheSameBoard) {
    // Two layers of three full groups take 2 x 9 = 18 cells, matching the 6 + 6 + 6 that the types
    // deal. The taps and the removal then spread cells over shelf, table and box, so the round
    // trip covers each place.
    Board b = Make(BoardDeal::LevelTable({{"1|2", "1_6|2_6|3_6", "1_3|2_3|3_3"}}, 2, g_random), 3, 3);
    TapAll(b, {0, 1, 2});
    ASSERT_TRUE(b.Remove().Accepted());
    TapAll(b, {3});
    const std::string text = SavedBoard::Write(b.ToSaved());
    // The settings are handed over separately from the text, so a caller has to supply the same
    // ones to get the same board.
    const Board back = Board::FromSaved(b.GetSettings(), SavedBoard::Read(text, {3, 8, 6}));
    ASSERT_EQ(back.CellCount(), b.CellCount());
    for (std::int32_t i = 0; i < b.CellCount(); ++i)
        EXPECT_EQ(back.At(i), b.At(i)) << "cell " << i;
    EXPECT_EQ(back.Table(), b.Table());
    EXPECT_EQ(back.BoxKinds(), b.BoxKinds());
    EXPECT_EQ(BoardFault(back), "");
}

// The triple is normally cleared by Land, but the restored board has no flight left to land. The
// three As stand in the box until ClearTriple is called, so whoever restores a board must make
// that call.
TEST(Board, AStandingTripleOfABoardSavedInTheAirIsCleared) {
    Board b = Make(Row("AAAB"));
    TapAll(b, {0, 1});
    b.Insert(2, 50, g_random);  // saved while the third A flies
    Board restored = Board::FromSaved(b.GetSettings(), b.ToSaved());
    EXPECT_EQ(BoxLetters(restored), "AAA.....");
    const auto clear = restored.ClearTriple();
    EXPECT_EQ(clear.At, 0);
    EXPECT_EQ(BoxLetters(restored), "........");
    EXPECT_EQ(BoardFault(restored), "");
}

// Level 1 fills five groups completely, in order, 15 cells in all; the three pairs in deal add up
// to the same 15. Level 2 spreads 18 cells over nine groups, so not every spot is used and the
// test checks for doubles. The deal argument may be left out, as the second call does.
TEST(Board, TheFixedBoardsOfLevelsOneAndTwo) {
    PuzzleRandom random(11);
    std::vector<std::pair<std::int32_t, std::int32_t>> deal;
    const auto one = BoardDeal::FixedBoard(1, random, &deal);
    ASSERT_EQ(one.size(), 15u);
    ASSERT_EQ(deal.size(), 3u);
    EXPECT_EQ(deal[0].second + deal[1].second + deal[2].second, 15);
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].Group, static_cast<std::int32_t>(i / 3));
        EXPECT_EQ(one[i].Position, static_cast<std::int32_t>(i % 3));
    }
    const auto two = BoardDeal::FixedBoard(2, random);
    EXPECT_EQ(two.size(), 18u);
    EXPECT_EQ(BoardDeal::GroupsNeeded(two), 9);
    std::set<std::pair<std::int32_t, std::int32_t>> spots;
    for (const auto& c : two)
        spots.emplace(c.Group, c.Position);
    EXPECT_EQ(spots.size(), 18u) << "no two cells on one spot";
}

}  // namespace
