/*
 * Checks the JSON text that stores a board: its exact form, the round trip, the defaults for
 * absent members and the refusal of bad input. SavedBoard::Write turns cells into a JSON array.
 * SavedBoard::Read parses it back, holds it against the Limits of the shelf and throws
 * SavedBoardError when something does not fit. The message says what is wrong, and callers can
 * show it.
 */
#include "game/rules/SavedBoard.h"

#include <gtest/gtest.h>

namespace {

// 15 groups, 8 box slots and 6 table slots, counted from 0, so indexes 15, 8 and 6 are the first
// refused.
const SavedBoard::Limits Shelf{15, 8, 6};

// The sample must pass Read's own checks: the one box cell and the one table cell both use slot 0,
// so neither row has a gap, and the inactive cell 1 holds no slot. Cell 3 has IsInZhuoZi set
// without a ZhuoZiInfo, which must survive as well.
std::vector<SavedCell> SampleBoard() {
    std::vector<SavedCell> cells(4);
    // The values are positional, in the order of the members in the stored text. The time needs
    // more than 32 bits.
    cells[0] = {0,
                0,
                7,
                SavedGroupInfo{2, 3, 0},
                1,
                true,
                SavedHeZiInfo{0, 1700000000123LL, 2, false, true, false, true},
                std::nullopt,
                false};
    cells[1] = {1, 1, 34, SavedGroupInfo{2, 3, 0}, 1, false, std::nullopt, std::nullopt, false};
    cells[2] = {2, 2, 1, SavedGroupInfo{4, 1, 14}, 2, true, std::nullopt, SavedZhuoZiInfo{0, true}, true};
    cells[3] = {3, 5, 12, SavedGroupInfo{4, 1, 14}, 0, true, std::nullopt, std::nullopt, true};
    return cells;
}

TEST(SavedBoardText, WritesEveryMemberInTheStoredOrder) {
    // One cell has only HeZiInfo and the other only ZhuoZiInfo, so each is written both as an
    // object and as null.
    const std::string text = SavedBoard::Write({SampleBoard()[0], SampleBoard()[2]});
    EXPECT_EQ(
        text,
        R"([{"Index":0,"Layer":0,"CellId":7,"GroupInfo":{"X":2,"Y":3,"Index":0},"GroupIndex":1,)"
        R"("IsActive":true,"HeZiInfo":{"Index":0,"CellTime":1700000000123,"SameCellCount":2,"IsNull":false,)"
        R"("IsToHeZi":true,"IsFlying":false,"IsMove":true},"ZhuoZiInfo":null,"IsInZhuoZi":false},)"
        R"({"Index":2,"Layer":2,"CellId":1,"GroupInfo":{"X":4,"Y":1,"Index":14},"GroupIndex":2,)"
        R"("IsActive":true,"HeZiInfo":null,"ZhuoZiInfo":{"Index":0,"IsRemove":true},"IsInZhuoZi":true}])");
}

TEST(SavedBoardText, ReadsBackWhatItWrote) {
    const auto cells = SampleBoard();
    EXPECT_EQ(SavedBoard::Read(SavedBoard::Write(cells), Shelf), cells);
    EXPECT_TRUE(SavedBoard::Read("[]", Shelf).empty());
}

// A null Layer or IsActive counts as absent, and the unknown member Extra is ignored. An empty
// HeZiInfo object is not null: it yields a box entry with Index 0.
TEST(SavedBoardText, MissingOrNullMembersKeepTheValuesOfANewCell) {
    const auto cells = SavedBoard::Read(
        R"([{"CellId":3,"GroupInfo":{"Index":2}},)"
        R"({"CellId":4,"GroupInfo":{"Index":1},"Layer":null,"IsActive":null,"HeZiInfo":{},"Extra":[1,2]}])",
        Shelf);
    ASSERT_EQ(cells.size(), 2u);
    SavedCell expected;
    expected.CellId = 3;
    expected.GroupInfo = SavedGroupInfo{0, 0, 2};
    EXPECT_EQ(cells[0], expected);
    EXPECT_TRUE(cells[0].IsActive);
    EXPECT_EQ(cells[1].Layer, 0);
    EXPECT_TRUE(cells[1].IsActive);
    ASSERT_TRUE(cells[1].HeZiInfo.has_value());
    EXPECT_EQ(cells[1].HeZiInfo->Index, 0);
}

TEST(SavedBoardText, UnreadableOrUnfittingBoardsFailNamingTheCell) {
    // The least a cell needs to be accepted, without its braces, so that a case can append the one
    // member that spoils it.
    const std::string ok = R"("CellId":3,"GroupInfo":{"Index":2})";
    struct Case {
        std::string text;
        const char* mustMention;
    };
    // Several rows sit just past a limit: 4294967296 is 2^32, and kinds 0 and 35 lie either side
    // of the accepted 1 to 34. Box slot 8 must be reported as no slot, not as a gap, although
    // slots 0 to 7 are empty too. Slot 1 held with slot 0 empty is the plain gap.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[{", "not valid JSON"},
        {R"({"Index":0})", "not a JSON array"},
        {"[1]", "cell 0: is not an object"},
        {"[{" + ok + R"(},{"CellId":"3","GroupInfo":{"Index":2}}])", "cell 1: CellId is not a whole number"},
        {"[{" + ok + R"(,"Layer":1.5}])", "Layer is not a whole number"},
        {"[{" + ok + R"(,"Index":4294967296}])", "Index is out of range"},
        {"[{" + ok + R"(,"IsActive":1}])", "IsActive is not true/false"},
        {"[{" + ok + R"(,"HeZiInfo":3}])", "HeZiInfo is not an object"},
        {"[{" + ok + R"(,"HeZiInfo":{"Index":"x"}}])", "HeZiInfo.Index is not a whole number"},
        {R"([{"CellId":0,"GroupInfo":{"Index":2}}])", "CellId 0 is not a goods kind"},
        {R"([{"CellId":35,"GroupInfo":{"Index":2}}])", "CellId 35"},
        {"[{" + ok + R"(,"GroupIndex":3}])", "GroupIndex 3"},
        {"[{" + ok + R"(,"Layer":-1}])", "Layer -1 is negative"},
        {R"([{"CellId":3}])", "GroupInfo is missing"},
        {R"([{"CellId":3,"GroupInfo":{"Index":15}}])",
         "GroupInfo.Index 15 is not a group of the shelf (15 groups)"},
        {"[{" + ok + R"(,"HeZiInfo":{"Index":8}}])", "HeZiInfo.Index 8 is not a box slot"},
        {"[{" + ok + R"(,"ZhuoZiInfo":{"Index":6}}])", "ZhuoZiInfo.Index 6 is not a table slot"},
        {"[{" + ok + R"(,"HeZiInfo":{"Index":0}},{)" + ok + R"(,"HeZiInfo":{"Index":0}}])",
         "cell 1: box slot 0 is held twice"},
        {"[{" + ok + R"(,"ZhuoZiInfo":{"Index":0}},{)" + ok + R"(,"ZhuoZiInfo":{"Index":0}}])",
         "table slot 0 is held twice"},
        {"[{" + ok + R"(,"IsActive":false,"HeZiInfo":{"Index":0}}])", "a gone cell holds a slot"},
        {"[{" + ok + R"(,"HeZiInfo":{"Index":0},"ZhuoZiInfo":{"Index":0}}])",
         "in a box slot and a table slot at once"},
        {"[{" + ok + R"(,"HeZiInfo":{"Index":1}}])", "the box cells leave a gap"},
        {"[{" + ok + R"(,"ZhuoZiInfo":{"Index":2}}])", "the table cells leave a gap"},
    };
    for (const auto& c : cases) {
        try {
            SavedBoard::Read(c.text, Shelf);
            // Reached only when Read returned, which is itself the failure.
            ADD_FAILURE() << "read without error: " << c.text;
        } catch (const SavedBoardError& e) {
            // A substring is enough, so the wording around it may change, but rows that begin with
            // "cell 1:" also pin which cell is blamed.
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << c.mustMention;
        }
    }
}

}  // namespace
