// Laying out levels, the level-3 refill, and the saved board across a restart.
#include "tests/game/puzzle/PuzzleFixture.h"

#include "game/rules/LevelInfo.h"
#include "game/rules/SavedBoard.h"

#include <nlohmann/json.hpp>

namespace puzzletest {
namespace {

// Checks what the board holds after it is dealt, refilled, saved or restored, by driving the real
// managers through the fixture and reading their state back. A test typically calls StartAt, which
// deals a board or takes up the stored one, then plays taps and compares cells, groups and user
// counters. The managers are reached through singletons and keep their state between cases, so
// looped cases begin with Restart, while Reboot stands between saving a board and loading it
// again. ShelfStacks gives the shelf as piles of cells, and BoardState gives a pointer-free copy
// that can be compared across a reboot.
class LevelSetupTest : public PuzzleTest {
protected:
    // Groups the cells still on the shelf by group and position within the group, leaving out
    // cleared cells and those in the box or on the table. Cells are pushed in CellInfos order, and
    // the tests rely on that running from top to bottom: front() is the uncovered cell and back()
    // the deepest.
    static std::map<std::pair<int, int>, std::vector<CellInfo*>> ShelfStacks() {
        std::map<std::pair<int, int>, std::vector<CellInfo*>> stacks;
        for (const auto& c : Core().CellInfos)
            if (c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo)
                stacks[{c->GroupInfo->Index, c->GroupIndex}].push_back(c.get());
        return stacks;
    }
    // Counts the cells whose own node is switched on, which can be fewer than the stack holds
    // because deep cells are hidden.
    static int ShelfCount(const std::vector<CellInfo*>& stack) {
        return static_cast<int>(
            std::count_if(stack.begin(), stack.end(), [](CellInfo* c) { return c->Cell->ActiveSelf(); }));
    }
};

// Deals each level from a fresh start and checks counts, spots, drawing order, covering and the
// stored copy.
TEST_F(LevelSetupTest, EachLevelDealsItsBoardOnItsOwnShelf) {
    struct Case {
        int level;
        std::size_t cells;
        std::size_t groups;
        // Only the sizes are compared, not which kind has which size, so a random choice of kinds
        // still passes. Level 1 needs 3 + 6 + 6 = 15 cells. An empty set, as for level 3, skips
        // this check and the one-layer colour check.
        std::multiset<int> perKind;  // cells of each kind
        int layers;
    };
    const Case cases[] = {
        {1, 15, 5, {3, 6, 6}, 1},
        {2, 18, 9, {6, 6, 6}, 1},
        {3, 252, 15, {}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Restart();
        engine::Log::SetDevEnabled(true);
        engine::LogCapture log;
        // These values are set away from zero and false before the deal, so the checks after
        // StartAt prove a reset and not just untouched defaults.
        User().RemoveCount = 2;
        User().IsUndo = true;
        User().IsRevive = true;
        StartAt(c.level);
        EXPECT_FALSE(log.HasError("not 3 bei")) << "every kind is dealt in threes";
        EXPECT_EQ(Core().CellInfos.size(), c.cells);
        EXPECT_EQ(Core().GroupInfos.size(), c.groups);
        EXPECT_EQ(Core().LayerCount, c.layers);
        EXPECT_EQ(User().CellInfosLevel, c.level);
        EXPECT_EQ(User().RemoveCount, 0) << "a new board resets the tools";
        EXPECT_FALSE(User().IsUndo);
        EXPECT_FALSE(User().IsRevive);
        // Shelves count from 0 and levels from 1, so level 2 must show HuoJias[1] and hide the
        // other two.
        for (int shelf = 0; shelf < 3; ++shelf)
            EXPECT_EQ(Root->HuoJias[static_cast<std::size_t>(shelf)]->ActiveSelf(), shelf + 1 == c.level);
        std::map<int, int> kinds;
        std::set<std::tuple<int, int, int>> spots;
        for (const auto& cell : Core().CellInfos) {
            ++kinds[cell->CellId];
            // emplace reports false when the group, position and layer are already taken, which is
            // how a doubled spot is caught.
            EXPECT_TRUE(spots.emplace(cell->GroupInfo->Index, cell->GroupIndex, cell->Layer).second)
                << "two cells share a spot";
            EXPECT_EQ(cell->Cell->Parent(), cell->GroupInfo->GroupObject.Get());
            // Layer numbers grow downwards, so a cell in layer 3 gets order 397 and is drawn
            // behind one in layer 2 at 398.
            EXPECT_EQ(cell->CellCanvas->SortingOrder, 400 - cell->Layer);
        }
        for (const auto& [kind, n] : kinds)
            EXPECT_EQ(n % 3, 0) << "kind " << kind;
        std::set<int> groupsUsed;
        for (const auto& cell : Core().CellInfos)
            groupsUsed.insert(cell->GroupInfo->Index);
        EXPECT_EQ(groupsUsed.size(), c.groups) << "every group of the shelf gets cells";
        if (!c.perKind.empty()) {
            std::multiset<int> counts;
            for (const auto& [kind, n] : kinds)
                counts.insert(n);
            EXPECT_EQ(counts, c.perKind);
            for (const auto& cell : Core().CellInfos)
                EXPECT_FLOAT_EQ(cell->CellImage->GetColor().R, 1.f) << "one layer: all uncovered";
        }
        // Stacks show their first four cells only.
        for (const auto& [key, stack] : ShelfStacks()) {
            // A stack of six shows four cells and a stack of two shows both.
            EXPECT_EQ(ShelfCount(stack), std::min<int>(4, static_cast<int>(stack.size())));
            EXPECT_FLOAT_EQ(stack.front()->CellImage->GetColor().R, 1.f) << "the top of a stack is uncovered";
            for (std::size_t i = 1; i < stack.size(); ++i)
                EXPECT_LT(stack[i]->CellImage->GetColor().R, 0.5f);
        }
        // The new board is saved at once.
        const auto stored = UserData::FromText(*UserManager::Instance().Store().Get(UserManager::StoreKey));
        ASSERT_TRUE(stored.has_value());
        // Comparing the stored text with a fresh serialization shows that the deal itself wrote
        // the board, since the test has not called SaveData.
        EXPECT_EQ(stored->CellInfos, Core().GetCellInfosText());
        ExpectInvariants("fresh board");
        engine::Log::SetDevEnabled(false);
    }
}

TEST_F(LevelSetupTest, LevelOneCellsFillTheFirstFiveGroupsInOrder) {
    StartAt(1);
    for (std::size_t i = 0; i < 15; ++i) {
        // Integer division gives the group and the remainder gives the position: cell 7 lands in
        // group 7 / 3 = 2 at position 7 % 3 = 1, so its X is 1 * 105 - 105 = 0.
        EXPECT_EQ(Core().CellInfos[i]->GroupInfo->Index, static_cast<int>(i / 3));
        EXPECT_EQ(Core().CellInfos[i]->GroupIndex, static_cast<int>(i % 3));
        // Positions sit at -105, 0 and +105 in the group, 20 below the covered height.
        EXPECT_FLOAT_EQ(Core().CellInfos[i]->Cell->LocalPosition().X, static_cast<float>(i % 3) * 105 - 105);
        EXPECT_FLOAT_EQ(Core().CellInfos[i]->Cell->LocalPosition().Y, -CellInfo::MoveDistance);
    }
}

// Plays one stack until three of its original cells are left and checks whether that last tap adds
// three cells beneath it, depending on the group.
TEST_F(LevelSetupTest, ALevelThreeTapRefillsOnlyGroupsZeroOneAndFour) {
    struct Case {
        int group;
        std::size_t added;
    };
    const Case cases[] = {{0, 3}, {1, 3}, {4, 3}, {2, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        Restart();
        StartAt(3);
        std::vector<CellInfo*> stack;
        // The map is ordered by group and then position, so this takes the first position in the
        // group that is deep enough.
        for (const auto& [key, cells] : ShelfStacks())
            if (key.first == c.group && cells.size() >= 4) {
                stack = cells;
                break;
            }
        ASSERT_GE(stack.size(), 4u) << "no stack of four or more in this group";
        // Tap the stack down to four, then once more.
        std::size_t next = 0;
        // A stack of six is tapped twice here, leaving four. The count is read only afterwards, so
        // just the tap from four to three is measured.
        while (stack.size() - next > 4)
            ASSERT_TRUE(TapAndLand(stack[next++]));
        const std::size_t before = Core().CellInfos.size();
        ASSERT_TRUE(TapAndLand(stack[next++]));
        ASSERT_EQ(Core().CellInfos.size(), before + c.added);
        if (c.added == 0) continue;
        // The pointers in stack stay usable although CellInfos has grown, because the list holds
        // the cells through smart pointers and growing it does not move the cells themselves.
        CellInfo* deepest = stack.back();
        std::set<int> kinds;
        for (std::size_t j = 0; j < 3; ++j) {
            CellInfo* fresh = Core().CellInfos[before + j].get();
            EXPECT_EQ(fresh->Index, static_cast<int>(before + j));
            // The new cells continue the stack downwards: under a deepest layer of 5 they take
            // layers 6, 7 and 8.
            EXPECT_EQ(fresh->Layer, deepest->Layer + 1 + static_cast<int>(j));
            EXPECT_EQ(fresh->GroupInfo, deepest->GroupInfo);
            EXPECT_EQ(fresh->GroupIndex, deepest->GroupIndex);
            EXPECT_LT(fresh->CellImage->GetColor().R, 0.5f) << "under the stack, covered";
            kinds.insert(fresh->CellId);
        }
        EXPECT_EQ(kinds.size(), 3u) << "three different kinds";
        // This is a lower bound because another stack may reach deeper than this one.
        EXPECT_GE(Core().LayerCount, deepest->Layer + 3);
        // Three left on the shelf plus the first new one are shown; the other two stay hidden.
        EXPECT_TRUE(Core().CellInfos[before]->Cell->ActiveSelf());
        EXPECT_FALSE(Core().CellInfos[before + 1]->Cell->ActiveSelf());
        EXPECT_FALSE(Core().CellInfos[before + 2]->Cell->ActiveSelf());
        // The old bottom cell must be linked to the first new cell alone; the other two lie
        // further down.
        EXPECT_EQ(deepest->DownCellInfos.size(), 1u);
        EXPECT_EQ(deepest->DownCellInfos[0], Core().CellInfos[before].get());
        ExpectInvariants("after the refill");
    }
}

// A failed deal must throw before it touches the current board, so a game in progress survives a
// bad table.
TEST_F(LevelSetupTest, AMalformedLevelTableFailsNamingTheRowAndLeavesTheBoardInPlay) {
    StartAt(3);
    const auto cells = Core().CellInfos.size();
    // The first row is well formed and the second has the bad item, so the message has to name row
    // 2, counted from 1, and quote the item.
    LoadLevelTable(R"({"list": [{"layer": "1", "type": "1_3", "group": "1_3"},
                                {"layer": "2", "type": "2_3|3x3", "group": "2_3"}]})");
    try {
        Core().InitLevel(true);
        ADD_FAILURE() << "a broken table was dealt";
    } catch (const LevelFormatError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("level row 2"), std::string::npos) << what;
        EXPECT_NE(what.find("item \"3x3\" has no underscore"), std::string::npos) << what;
    }
    EXPECT_EQ(Core().CellInfos.size(), cells);
    // A cleared or torn-down cell would have lost its node, so this catches a board that kept its
    // cells but not their objects.
    for (const auto& c : Core().CellInfos)
        EXPECT_TRUE(c->Cell);
    // This table is well formed, so the error has to come from the range check: the level-3 shelf
    // has 15 groups and 16 lies outside it.
    LoadLevelTable(R"({"list": [{"layer": "1", "type": "1_3", "group": "16_3"}]})");
    EXPECT_THROW(Core().InitLevel(true), LevelFormatError) << "a group the shelf does not have";
}

// Covers the offer button's motion first, then the eighth slot before and after the purchase.
TEST_F(LevelSetupTest, TheExtraSlotIsOfferedUntilBoughtAndTheButtonBouncesInPlace) {
    StartAt(1);
    engine::Node* button = Root->HeZiAdd1->GetNode();
    engine::Node* lastSlot = Core().HeZiInfos.back()->HeZiObject.Get();
    EXPECT_FALSE(lastSlot->ActiveSelf()) << "seven slots at first";
    const float rest = button->LocalPosition().Y;
    Root->SetHeZiAdd();
    // The second call has to come mid-bounce. If it took the current height as its new base, the
    // lowest point measured below would end up above rest.
    Loop().RunSeconds(0.3);
    Root->SetHeZiAdd();  // a second call, as the purchase flow makes, does not lift the base
    // The limits start on the wrong sides of the rest height so that the first sampled frame
    // replaces both.
    float low = rest + 100, high = rest - 100;
    for (int i = 0; i < 240; ++i) {
        Loop().RunFrames(1);
        low = std::min(low, button->LocalPosition().Y);
        high = std::max(high, button->LocalPosition().Y);
    }
    EXPECT_TRUE(button->Parent()->ActiveSelf());
    EXPECT_NEAR(low, rest, 0.5f);
    EXPECT_NEAR(high, rest + 30, 0.5f);

    // Four cells in the box show the eighth slot and the offer once.
    SetKinds("ABCDEFGHIJKLMNO");
    // The kinds are all different, so no triple clears and the box count equals the number of
    // taps.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
    Core().SetHeZiAddState();
    EXPECT_EQ(User().CurrentLevelHeZiCellCount, 4);
    EXPECT_TRUE(lastSlot->ActiveSelf());

    // Raising HeZiCount stands for the purchase. With seven slots the seventh cell would end the
    // level; with eight it is the eighth that does.
    User().HeZiCount = 8;
    Root->SetHeZiAdd();
    EXPECT_FALSE(button->Parent()->ActiveSelf()) << "bought: no more offer";
    ASSERT_TRUE(TapAndLand(Core().CellInfos[4].get()));
    ASSERT_TRUE(TapAndLand(Core().CellInfos[5].get()));
    ASSERT_TRUE(TapAndLand(Core().CellInfos[6].get()));
    EXPECT_FALSE(Core().IsFail()) << "seven cells in eight slots";
    ASSERT_TRUE(TapAndLand(Core().CellInfos[7].get()));
    EXPECT_EQ(BoxText(), "ABCDEFGH");
    EXPECT_TRUE(Core().IsFail());
}

// ----------------------------------------------------------------------------- saved board

struct CellState {
    std::int32_t Index, CellId, Layer, Group, Position;
    bool Active, InZhuoZi;
    int Box, Table;
    bool operator==(const CellState&) const = default;
};

// Keeps CellInfos order, so two boards are equal only if their cells also come in the same
// sequence.
std::vector<CellState> BoardState() {
    std::vector<CellState> out;
    for (const auto& c : MainLogicManager::Instance().CellInfos)
        out.push_back({c->Index, c->CellId, c->Layer, c->GroupInfo ? c->GroupInfo->Index : -1, c->GroupIndex,
                       c->IsActive, c->IsInZhuoZi, c->HeZiInfo ? c->HeZiInfo->Index : -1,
                       c->ZhuoZiInfo ? c->ZhuoZiInfo->Index : -1});
    return out;
}

// Plays until the board has cells in the box, on the table and cleared, saves it, reboots, and
// expects the same state, visibility and counters back.
TEST_F(LevelSetupTest, ABoardPlayedForAWhileComesBackAfterARestart) {
    StartAt(3);
    for (int n = 0; n < 24; ++n) {
        CellInfo* next = Choose();
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(TapAndLand(next));
        // Halfway through, the tool moves cells from the box to the table, so that later taps run
        // with both in use.
        if (n == 12) {
            ASSERT_TRUE(Core().HeZiRemoveCellInfo());
        }
        // A full box refuses taps, so going on would fail the TapAndLand assertion.
        if (Core().IsFail()) break;
    }
    RunUntilSettled();
    // Leave something in the box and on the table (whatever the deal made the player do).
    if (!Core().ZhuoZiInfos[0]->CellInfo) {
        // The tool needs something in the box to move, so an empty box gets one cell first.
        if (Core().HeZiCellCount() == 0) {
            ASSERT_TRUE(TapAndLand(Choose()));
        }
        RunUntilSettled();
        ASSERT_TRUE(Core().HeZiRemoveCellInfo());
        RunUntilSettled();
    }
    // Moving cells to the table may have emptied the box, so it is checked again after the table
    // has been filled.
    if (Core().HeZiCellCount() == 0) {
        ASSERT_TRUE(TapAndLand(Choose()));
    }
    RunUntilSettled();
    const auto before = BoardState();
    ASSERT_GT(Core().HeZiCellCount(), 0);
    ASSERT_NE(Core().ZhuoZiInfos[0]->CellInfo, nullptr);
    // At least one cleared cell is required, otherwise the restore of inactive cells would go
    // untested.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const CellState& s) { return !s.Active; }));
    // Cleared cells have no node, so the node is tested before its state is read; such cells count
    // as not shown.
    const auto shownBefore = [] {
        std::vector<bool> shown;
        for (const auto& c : Core().CellInfos)
            shown.push_back(c->Cell && c->Cell->ActiveSelf());
        return shown;
    }();
    const int removeTimes = User().TotalRemoveTimes;
    // Saved only once everything has settled, so the stored text describes the same board as the
    // copies taken above.
    UserManager::Instance().SaveData();

    Reboot();
    // Capture starts before StartAt because errors from reading the stored board are logged during
    // that call.
    engine::LogCapture log;
    StartAt(3);
    EXPECT_EQ(BoardErrors(log), std::vector<std::string>{});
    EXPECT_EQ(BoardState(), before);
    std::vector<bool> shownAfter;
    for (const auto& c : Core().CellInfos)
        shownAfter.push_back(c->Cell && c->Cell->ActiveSelf());
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_EQ(User().TotalRemoveTimes, removeTimes);
    for (const auto& s : Core().HeZiInfos) {
        if (!s->CellInfo) continue;
        EXPECT_EQ(s->CellInfo->Cell->Parent(), s->HeZiObject.Get());
        EXPECT_LT(engine::Vec3::Distance(s->CellInfo->Cell->WorldPosition(), s->LandingPoint()), 0.001f);
        EXPECT_EQ(s->CellTime, 0) << "restored slots start with no time";
    }
    for (const auto& z : Core().ZhuoZiInfos) {
        if (!z->CellInfo) continue;
        EXPECT_EQ(z->CellInfo->Cell->Parent(), z->SlotObject.Get());
        EXPECT_LT(engine::Vec3::Distance(z->CellInfo->Cell->WorldPosition(), z->SlotObject->WorldPosition()),
                  0.001f);
    }
    ExpectInvariants("restored");
    // And it plays on.
    for (int n = 0; n < 5 && !Core().IsFail(); ++n)
        ASSERT_TRUE(TapAndLand(Choose()));
    RunUntilSettled();
    ExpectInvariants("played after the restore");
}

// Finishing level 1 leads to 2 and 2 to 3, while level 3 is followed by another level-3 board.
TEST_F(LevelSetupTest, ABoardWithEveryCellGoneStartsTheNextBoard) {
    struct Case {
        int savedLevel;
        int expectLevel;
        std::size_t expectCells;
    };
    const Case cases[] = {{1, 2, 18}, {2, 3, 252}, {3, 3, 252}};
    for (const auto& c : cases) {
        SCOPED_TRACE("saved at level " + std::to_string(c.savedLevel));
        Restart();
        StartAt(c.savedLevel);
        // The record as a won level leaves it: every cell of the saved board gone.
        UserManager::Instance().SaveData();
        auto& store = UserManager::Instance().Store();
        // The board is JSON text held as a string inside the JSON record, so it is parsed twice
        // here and dumped twice on the way back.
        auto record = nlohmann::json::parse(*store.Get(UserManager::StoreKey));
        auto board = nlohmann::json::parse(record.at("CellInfos").get<std::string>());
        for (auto& cell : board)
            cell["IsActive"] = false;
        record["CellInfos"] = board.dump();
        store.Set(UserManager::StoreKey, record.dump());
        // The edited record has to be saved before Reboot so that the next start reads it.
        store.Save();
        Reboot();
        StartAt(c.savedLevel);
        EXPECT_EQ(User().Level, c.expectLevel);
        EXPECT_EQ(User().CellInfosLevel, c.expectLevel);
        EXPECT_EQ(Core().CellInfos.size(), c.expectCells);
        EXPECT_TRUE(Root->HuoJias[static_cast<std::size_t>(c.expectLevel - 1)]->ActiveSelf());
        for (const auto& cell : Core().CellInfos)
            EXPECT_TRUE(cell->IsActive);
    }
}

// Shows the two conditions that make a stored board unfit: a different level, and the flag passed
// to InitLevel for a replay.
TEST_F(LevelSetupTest, ASavedBoardIsIgnoredForAnotherLevelOrAReplay) {
    StartAt(1);
    // Saved at level 1, started at level 2: a new board of level 2.
    UserManager::Instance().SaveData();
    Reboot();
    StartAt(2);
    EXPECT_EQ(Core().CellInfos.size(), 18u);
    // A replay deals anew even though the saved board fits.
    const auto before = BoardState();
    // A nonzero count makes the reset by the replay visible.
    User().UndoCount = 3;
    Core().InitLevel(true);
    // BoardState holds values only, so this fails unless the new deal differs in kinds or places;
    // recreated cell objects alone would not satisfy it.
    EXPECT_NE(BoardState(), before);
    EXPECT_EQ(User().UndoCount, 0);
}

// A bad stored text must neither stop the start nor stay in the user data.
TEST_F(LevelSetupTest, AnUnreadableSavedBoardDealsANewBoardWithOneErrorLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* mentions;
    };
    // Level 1 has groups 0 to 4, so group 7 is out of range. In the last text the two cells have
    // different positions, which leaves the shared box slot as the conflict.
    const Case cases[] = {
        {"not JSON", "[{\"Index\":0,", "not valid JSON"},
        {"a kind that does not exist", R"([{"CellId":99,"GroupInfo":{"Index":0}}])", "CellId 99"},
        {"a group beyond the shelf", R"([{"CellId":1,"GroupInfo":{"Index":7}}])", "GroupInfo.Index 7"},
        {"a box slot held twice",
         R"([{"CellId":1,"GroupInfo":{"Index":0},"HeZiInfo":{"Index":0}},{"CellId":2,"GroupInfo":{"Index":0},"GroupIndex":1,"HeZiInfo":{"Index":0}}])",
         "box slot 0 is held twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        User().CellInfos = c.text;
        // The level has to match the one being started, or the text would be passed over as
        // another level's board and never read.
        User().CellInfosLevel = 1;
        engine::LogCapture log;
        StartAt(1);
        const auto errors = BoardErrors(log);
        // Asserted, not merely expected, because the next lines read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("new board"), std::string::npos) << errors[0];
        EXPECT_EQ(Core().CellInfos.size(), 15u);
        EXPECT_NE(*User().CellInfos, c.text) << "the new board replaced the unreadable one";
    }
}

// A triple normally clears when its last cell lands, but a restored cell has no flight to finish,
// so the restore has to clear it.
TEST_F(LevelSetupTest, ATripleSavedWhileItsLastCellFlewIsClearedOnRestore) {
    StartAt(1);
    SetKinds("AABCDEFGHIJKLMN");
    ASSERT_TRUE(TapAndLand(Core().CellInfos[0].get()));
    ASSERT_TRUE(TapAndLand(Core().CellInfos[1].get()));
    ASSERT_TRUE(TapAndLand(Core().CellInfos[3].get()));
    // The box holds A A C at this point. Turning cell 2 from B into A makes it the third A, so its
    // tap gives A A A C with that A still in the air.
    Core().SetCellId(Core().CellInfos[2].get(), 1);
    ASSERT_TRUE(Tap(Core().CellInfos[2].get()));
    ASSERT_TRUE(Flying());
    UserManager::Instance().SaveData();  // the app is paused mid-flight
    Reboot();
    StartAt(1);
    // Checked before settling: the clear and the move of C to the first slot are already done when
    // StartAt returns.
    EXPECT_EQ(BoxText(), "C.......");
    EXPECT_EQ(User().TotalRemoveTimes, 1);
    RunUntilSettled();
    ExpectInvariants("restored after the pause");
}

}  // namespace
}  // namespace puzzletest
