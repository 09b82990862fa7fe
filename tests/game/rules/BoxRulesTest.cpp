/*
 * Checks the slot arithmetic of the box on plain vectors of kinds, without a board. The rules
 * change nothing themselves: they answer with a plan, a list of moves or a choice of slots, and
 * the helpers here carry it out. An insertion runs from PlanInsert through the shift and placement
 * to FindTriple, and after a triple is emptied PlanCloseGaps says how the rest moves left. The
 * choice for the table is tested apart from that path, on cells that also carry a time.
 */
#include "game/rules/BoxRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Boxes are written as letters, one per slot, '.' for an empty slot: "ABBC....".
std::vector<std::int32_t> Box(const std::string& text) {
    // The length of the text is the number of slots, so boxes are written with all eight
    // characters even when only seven slots are usable.
    std::vector<std::int32_t> slots;
    for (char c : text)
        slots.push_back(c == '.' ? BoxRules::Empty : c - 'A' + 1);
    return slots;
}

std::string Text(const std::vector<std::int32_t>& slots) {
    std::string text;
    for (auto k : slots)
        text += k == BoxRules::Empty ? '.' : static_cast<char>('A' + k - 1);
    return text;
}

// Carries out an insertion plan the way the box does: shift, then place.
std::vector<std::int32_t> Insert(std::vector<std::int32_t> slots, const BoxRules::InsertPlan& plan,
                                 int kind) {
    // Runs from right to left so that no cell is overwritten before it has moved. For B into
    // "ABC....." the target is 2: C moves from slot 2 to 3, then B takes slot 2. A target past the
    // last cell needs no shift.
    for (int i = plan.LastFilled; i >= plan.Target; --i) {
        slots[static_cast<std::size_t>(i + 1)] = slots[static_cast<std::size_t>(i)];
        slots[static_cast<std::size_t>(i)] = BoxRules::Empty;
    }
    slots[static_cast<std::size_t>(plan.Target)] = kind;
    return slots;
}

// Clears one triple at most and does not search again after closing up. A box without a triple
// comes back unchanged.
std::vector<std::int32_t> ClearTripleAndCloseGaps(std::vector<std::int32_t> slots) {
    const int at = BoxRules::FindTriple(slots);
    if (at < 0) return slots;
    for (int i = at; i < at + 3; ++i)
        slots[static_cast<std::size_t>(i)] = BoxRules::Empty;
    // The moves are carried out in the order given, since a later one may land in a slot that an
    // earlier one emptied.
    for (const auto& [from, to] : BoxRules::PlanCloseGaps(slots)) {
        slots[static_cast<std::size_t>(to)] = slots[static_cast<std::size_t>(from)];
        slots[static_cast<std::size_t>(from)] = BoxRules::Empty;
    }
    return slots;
}

TEST(BoxRulesInsert, ACellGoesRightAfterItsKindAndClearsOnlyWhenThreeStandTogether) {
    struct Case {
        const char* box;
        char tapped;
        int usable;
        // A negative target marks a refusal; the three expectations after it are then not read.
        int target;
        const char* afterInsert;
        int triple;
        const char* afterClear;
    };
    // "ABACA..." ends with four As but no three side by side, so nothing clears. A full box is
    // refused even when the tapped kind would complete a triple, as with B into "AABBCCDD".
    const Case cases[] = {
        {"ABC.....", 'B', 7, 2, "ABBC....", -1, "ABBC...."},
        {"ABB.....", 'B', 7, 3, "ABBB....", 1, "A......."},
        {"AACD....", 'A', 7, 2, "AAACD...", 0, "CD......"},
        {"ABC.....", 'D', 7, 3, "ABCD....", -1, "ABCD...."},
        {"........", 'A', 7, 0, "A.......", -1, "A......."},
        {"ABACA...", 'A', 7, 5, "ABACAA..", -1, "ABACAA.."},  // after the last A, not the first
        {"ABCDEF..", 'A', 7, 1, "AABCDEF.", -1, "AABCDEF."},  // fills the seventh slot
        {"ABCDEFG.", 'A', 8, 1, "AABCDEFG", -1, "AABCDEFG"},  // the bought eighth slot
        {"AABBCCD.", 'D', 8, 7, "AABBCCDD", -1, "AABBCCDD"},
        {"AABBCCDD", 'B', 8, -1, nullptr, 0, nullptr},
        {"ABCDEFG.", 'A', 7, -1, nullptr, 0, nullptr},  // seven usable slots full: refused
        {"ABCDEFG.", 'H', 7, -1, nullptr, 0, nullptr},
        {"A.......", 'A', 0, -1, nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto box = Box(c.box);
        const auto plan = BoxRules::PlanInsert(box, c.usable, c.tapped - 'A' + 1);
        SCOPED_TRACE(std::string(c.box) + " + " + c.tapped);
        if (c.target < 0) {
            EXPECT_FALSE(plan.Accepted);
            continue;
        }
        ASSERT_TRUE(plan.Accepted);
        EXPECT_EQ(plan.Target, c.target);
        const auto after = Insert(box, plan, c.tapped - 'A' + 1);
        EXPECT_EQ(Text(after), c.afterInsert);
        EXPECT_EQ(BoxRules::FindTriple(after), c.triple);
        EXPECT_EQ(Text(ClearTripleAndCloseGaps(after)), c.afterClear);
    }
}

// Counting stops at the first empty slot, so "AB.D...." gives 2 although three cells are in it.
TEST(BoxRulesInsert, FullUsableSlotsAreTheFailedBox) {
    EXPECT_EQ(BoxRules::FilledFromLeft(Box("ABCDEFG.")), 7);
    EXPECT_EQ(BoxRules::FilledFromLeft(Box("........")), 0);
    EXPECT_EQ(BoxRules::FilledFromLeft(Box("AB.D....")), 2);
}

TEST(BoxRulesTriple, SearchesEverySlotAndNeedsThreeSideBySide) {
    struct Case {
        const char* box;
        int triple;
    };
    // A gap breaks a run, as in "AA.A....". "BCDEFAAA" needs the search to reach the last possible
    // start, slot 5, and four alike report the leftmost start.
    const Case cases[] = {
        {"ABABAB..", -1}, {"AA.A....", -1}, {"BCDEFAAA", 5}, {"AAAAB...", 0}, {"........", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(BoxRules::FindTriple(Box(c.box)), c.triple) << c.box;
}

TEST(BoxRulesCloseGaps, CellsAfterTheFirstGapMoveLeftInOrder) {
    using Moves = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Each move is {from, to}. A stands before the first gap and stays; C goes from 4 to 1 and D
    // from 5 to 2. Empty slots at the right end are no gap and give no moves.
    EXPECT_EQ(BoxRules::PlanCloseGaps(Box("A...CD..")), (Moves{{4, 1}, {5, 2}}));
    EXPECT_EQ(BoxRules::PlanCloseGaps(Box("...A.B.C")), (Moves{{3, 0}, {5, 1}, {7, 2}}));
    EXPECT_EQ(BoxRules::PlanCloseGaps(Box("ABC.....")), Moves{});
    EXPECT_EQ(BoxRules::PlanCloseGaps(Box("ABCDEFGH")), Moves{});
}

TEST(BoxRulesRemoveTool, FewestOfAKindFirstThenNewestAndReturnedLeftToRight) {
    using Cell = BoxRules::BoxCell;
    struct Case {
        const char* name;
        std::vector<Cell> box;
        std::vector<std::int32_t> chosen;
    };
    // Each box cell is {slot, kind, time}. In the first case slots 3 and 2 are chosen as singles,
    // then slot 1 because 400 is newer than 100; the answer is sorted by slot, giving 1, 2, 3.
    const Case cases[] = {
        // A A B C, C newest: C, B, then the newer A.
        {"A2 B1 C1", {{0, 1, 100}, {1, 1, 400}, {2, 2, 200}, {3, 3, 500}}, {1, 2, 3}},
        {"A2 B1 C1, older A newer", {{0, 1, 450}, {1, 1, 400}, {2, 2, 200}, {3, 3, 500}}, {0, 2, 3}},
        // Singles beat pairs whatever their age; among singles the newest two win.
        {"A B C D singles", {{0, 1, 10}, {1, 2, 40}, {2, 3, 30}, {3, 4, 20}}, {1, 2, 3}},
        {"two cells", {{0, 5, 1}, {1, 6, 2}}, {0, 1}},
        {"pairs only", {{0, 1, 1}, {1, 1, 2}, {2, 2, 3}, {3, 2, 9}}, {1, 2, 3}},
        {"same time keeps left to right", {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}}, {0, 1, 2}},
        {"empty box", {}, {}},
    };
    for (const auto& c : cases) {
        const auto choice = BoxRules::ChooseForTable(c.box);
        EXPECT_EQ(choice.Slots, c.chosen) << c.name;
        ASSERT_EQ(choice.SameCounts.size(), c.box.size()) << c.name;
    }
    // SameCounts pairs every slot with the number of cells of its kind in the box: 2 for both As,
    // 1 for B and for C.
    const auto counts = BoxRules::ChooseForTable(cases[0].box).SameCounts;
    EXPECT_EQ(counts, (std::vector<std::pair<std::int32_t, std::int64_t>>{{0, 2}, {1, 2}, {2, 1}, {3, 1}}));
}

}  // namespace
