// MainLogicManager: level set-up. The slots found in the scene, a level laid out (the fixed
// boards of levels 1 and 2, the level table's board from level 3) or restored from the saved
// board, the shelf's groups, and the saved board's text.
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/MainLogicParts.h"

#include "engine/log/Log.h"
#include "game/player/UserManager.h"
#include "game/rules/BoardDeal.h"
#include "game/rules/LevelInfo.h"
#include "game/rules/ListUtil.h"
#include "game/rules/SavedBoard.h"
#include "game/tables/TableManager.h"

#include <charconv>
#include <stdexcept>

using namespace mainlogic;

namespace {

using Place = Board::Place;

// Succeeds only when the whole text is one number: "12" gives 12, while "", "3a" and " 3" fail. A
// failed parse may still have written value ("3a" leaves 3 in it), so callers must go by the
// result.
bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Ties the slot lists to the children of the box and the table, then starts the level. If one of
// the two is absent its list stays empty and the level is started all the same. The lists are
// filled before InitLevel because RestoreLevel reads the saved board against their sizes.
void MainLogicManager::Init() {
    TypeList = PuzzleRules::AllKinds();
    HeZiInfos.clear();
    ZhuoZiInfos.clear();
    engine::Node* heZi = Game ? Game->HeZi.Get() : nullptr;
    engine::Node* zhuoZi = Game ? Game->ZhuoZi.Get() : nullptr;
    if (!heZi || !zhuoZi) engine::Log::Error("MainLogicManager.Init: the scene has no box or no table");
    // Every later layout of the board moves the landing points and the cells' places with it.
    if (BoardLayout* layout = Game ? Game->Layout.Get() : nullptr)
        layout->Moved = [] { MainLogicManager::Instance().OnBoardMoved(); };
    // Slots are found by their place in the list, so their names must count 1, 2, ... in order.
    auto slotIndex = [](engine::Node& child, std::size_t place, const char* what) {
        int number = 0;
        // The name "3" on the third child gives number 3 and place 2, which agree. The name "1" on
        // the second child gives 0 against 1: the error is logged and the child still serves as
        // slot 2, so the index returned equals the place either way.
        if (!ParseInt(child.Name(), number) || number - 1 != static_cast<int>(place)) {
            engine::Log::Error(std::string(what) + " slot \"" + child.Name() + "\" should be named " +
                               std::to_string(place + 1) + "; it is used as slot " +
                               std::to_string(place + 1));
            return static_cast<std::int32_t>(place);
        }
        return static_cast<std::int32_t>(number - 1);
    };
    if (heZi) {
        for (std::size_t i = 0; i < heZi->ChildCount(); ++i) {
            auto slot = std::make_unique<::HeZiInfo>();
            slot->Index = slotIndex(*heZi->Child(i), i, "Box");
            slot->HeZiObject = heZi->Child(i);
            slot->Init();
            HeZiInfos.push_back(std::move(slot));
        }
    }
    if (zhuoZi) {
        for (std::size_t i = 0; i < zhuoZi->ChildCount(); ++i) {
            auto slot = std::make_unique<::ZhuoZiInfo>();
            slot->Index = slotIndex(*zhuoZi->Child(i), i, "Table");
            slot->SlotObject = zhuoZi->Child(i);
            slot->Init();
            ZhuoZiInfos.push_back(std::move(slot));
        }
    }
    if (HeZiInfos.size() > static_cast<std::size_t>(Board::MaxSlots) ||
        ZhuoZiInfos.size() > static_cast<std::size_t>(Board::MaxSlots))
        engine::Log::Error("MainLogicManager.Init: only the first " + std::to_string(Board::MaxSlots) +
                           " box and table slots are used");
    // Set before InitLevel, which saves the user data itself. The callback looks the manager up
    // when it is called and captures nothing.
    UserManager::Instance().BoardTextProvider = [] {
        return MainLogicManager::Instance().GetCellInfosText();
    };
    InitLevel(false);
}

// The shelf comes first: InitGroupInfos reads the groups of the shelf that SetHuoJia has just
// chosen, and both the restore and the level table check need the number of groups. A restored
// board ends the method early, so the steps below it apply to new boards alone.
void MainLogicManager::InitLevel(bool isRestart) {
    UserData& user = User();
    ShowLastSlot();
    if (Game) Game->SetHuoJia();
    InitGroupInfos();

    // The saved text is taken up only if it was saved for the level now in play; a restart gets a
    // new board.
    const bool mayRestore =
        !isRestart && user.CellInfosLevel == Level() && user.CellInfos && !user.CellInfos->empty();
    if (mayRestore && RestoreLevel()) return;

    // A new board. The level table is checked first so that a broken table fails before the
    // board in play is touched.
    const std::int32_t level = Level();
    if (level >= 3) {
        const auto& table = TableManager::Instance().LevelTable;
        if (!table)
            throw std::runtime_error("InitLevel: the level table is not loaded; level 3 has no board");
        LevelInfo::CheckRows(table->list, table->LayerCount, static_cast<std::int32_t>(GroupInfos.size()));
    }
    user.ClearData();
    ClearLevel();
    CellDic.clear();
    user.CellInfosLevel = level;
    if (level == 1 || level == 2) {
        // CellDic has to be filled before GetShuffleCellInfos, which makes its list from it. The
        // whole list goes into the single layer 0, so SetCellInfo ends up with a LayerCount of 1.
        CellDic = PuzzleRules::FixedBoardDeal(level, ListUtil::RandomList(TypeList, 3, Random()));
        std::vector<std::int32_t> kinds = GetShuffleCellInfos();
        if (level == 1) kinds = ListUtil::RandomList(kinds, -1, Random());
        SetCellInfo({{0, kinds}});
    } else {
        const auto& table = *TableManager::Instance().LevelTable;
        // Set first, since the deal on the next line takes the number of layers from it.
        LayerCount = table.LayerCount;
        StartBoard(::Board(BoardSettings(), BoardDeal::LevelTable(table.list, LayerCount, Random())), false);
    }
    SetGroupCellState();
    if (isRestart) DealIn();
    UserManager::Instance().SaveData();
    if (engine::Log::IsDevEnabled()) CheckCellInfo();
}

void MainLogicManager::DealIn() {
    // Group by group from the top left, each cell a moment after its left neighbour.
    for (const auto& cell : CellInfos) {
        if (!cell->IsActive || !cell->GroupInfo || !cell->Cell || !cell->Cell->ActiveSelf()) continue;
        // The cell at GroupIndex 1 on layer 0 of group 2 waits DealStart + 2 * DealGroupStep +
        // DealCellStep. Layer and place weigh the same, so place 0 on layer 1 of that group starts
        // at the same moment.
        const float delay = DealStart + DealGroupStep * static_cast<float>(cell->GroupInfo->Index) +
                            DealCellStep * static_cast<float>(cell->GroupIndex) +
                            DealCellStep * static_cast<float>(cell->Layer);
        cell->DealIn(delay);
    }
}

// Takes over the board and appends one view per cell, in board order, so that CellInfos[i] shows
// board cell i; GetCellInfosText and the loops here rely on that match. The old views must be gone
// before the call, which is why both ways of starting a level run ClearLevel first.
void MainLogicManager::StartBoard(::Board board, bool restored) {
    _board = std::move(board);
    CellInfos.reserve(Ix(_board.CellCount()));
    for (std::int32_t i = 0; i < _board.CellCount(); ++i)
        CellInfos.push_back(MakeView(i, true));
    SyncViews();
    if (restored) {
        // Restored cells go straight into their slots; a flight under way at the save is not resumed.
        for (auto& slot : HeZiInfos)
            if (slot->CellInfo) slot->InitLocalData();
        for (auto& slot : ZhuoZiInfos)
            if (slot->CellInfo) slot->InitLocalData();
    }
    // In a restored board the cells in the box or on the table are left out here; only those still
    // on the shelf get the covered or uncovered look.
    for (std::int32_t i = 0; i < _board.CellCount(); ++i)
        if (!restored || _board.At(i).Where == Place::Shelf)
            CellInfos[Ix(i)]->SetLook(!_board.IsCovered(i), false);
}

// Returns true when the saved board is in play, and false when InitLevel must lay out a new one,
// either because the text could not be read or because no saved cell is active. The text is read
// before ClearLevel, so an unreadable one leaves the board as it was.
bool MainLogicManager::RestoreLevel() {
    UserData& user = User();
    std::vector<SavedCell> saved;
    try {
        saved = SavedBoard::Read(*user.CellInfos, {static_cast<std::int32_t>(GroupInfos.size()),
                                                   static_cast<std::int32_t>(HeZiInfos.size()),
                                                   static_cast<std::int32_t>(ZhuoZiInfos.size())});
    } catch (const SavedBoardError& e) {
        engine::Log::Error(std::string("InitLevel: ") + e.what() + "; level " + std::to_string(Level()) +
                           " starts with a new board");
        return false;
    }
    ClearLevel();
    for (const SavedCell& s : saved)
        if (LayerCount < s.Layer) LayerCount = s.Layer + 1;
    StartBoard(::Board::FromSaved(BoardSettings(), saved), true);
    if (_board.ActiveCount() > 0) {
        // A board saved while the cell that completed a triple was still in the air comes back
        // with the three side by side; they are cleared now, as the landing would have done.
        ApplyClear(_board.ClearTriple(), false);
        SyncViews();
        SetGroupCellState();
        UserManager::Instance().SaveData();
        return true;
    }
    // Every saved cell is gone: the level was won before the next one was laid out.
    if (Level() <= 2) {
        // The shelf and its groups follow the raised level at once. InitLevel reads the level
        // again after this method returns, so a finished level 2 goes on as level 3, checked
        // against the new shelf's groups.
        user.Level += 1;
        if (Game) Game->SetHuoJia();
        InitGroupInfos();
    }
    return false;
}

// Old groups are set aside instead of destroyed, because the views of the board in play still
// point to them until ClearLevel drops both.
void MainLogicManager::InitGroupInfos() {
    for (auto& g : GroupInfos)
        _retiredGroups.push_back(std::move(g));
    GroupInfos.clear();
    engine::Node* groups = Game ? Game->HuoJiaGroups.Get() : nullptr;
    if (!groups) {
        engine::Log::Error("InitGroupInfos: the current shelf has no \"groups\" object");
        return;
    }
    for (std::size_t i = 0; i < groups->ChildCount(); ++i) {
        engine::Node* child = groups->Child(i);
        const std::string& name = child->Name();
        const auto underscore = name.find('_');
        // Children without an underscore are no groups and use up no Index, so an Index can be
        // lower than the child's place.
        if (underscore == std::string::npos) continue;
        for (std::size_t c = 0; c < child->ChildCount(); ++c)
            child->Child(c)->SetActive(false);
        auto group = std::make_unique<::GroupInfo>();
        const auto second = name.find('_', underscore + 1);
        // X is the text before the first underscore and Y the text up to the second, if there is
        // one: "2_10_b" gives X 2 and Y 10. A group with a bad name is reported but kept, so the
        // groups after it keep their Index.
        if (!ParseInt(std::string_view(name).substr(0, underscore), group->X) ||
            !ParseInt(std::string_view(name).substr(underscore + 1, second == std::string::npos
                                                                        ? std::string::npos
                                                                        : second - underscore - 1),
                      group->Y))
            engine::Log::Error("InitGroupInfos: group \"" + name + "\" is not named X_Y");
        group->Index = static_cast<std::int32_t>(GroupInfos.size());
        group->GroupObject = child;
        GroupInfos.push_back(std::move(group));
    }
}

void MainLogicManager::SetCellInfo(
    const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>& layerIds) {
    const std::int32_t level = Level();
    auto cells = BoardDeal::FixedBoardCells(level, layerIds, Random());
    const std::int32_t needed = BoardDeal::GroupsNeeded(cells);
    // Checked before StartBoard, so that no cell is placed in a group the shelf lacks: a board
    // that needs 10 groups on a shelf of 9 throws.
    if (needed > static_cast<std::int32_t>(GroupInfos.size()))
        throw std::runtime_error("SetCellInfo: the level " + std::to_string(level) + " shelf has " +
                                 std::to_string(GroupInfos.size()) + " groups; the board needs group " +
                                 std::to_string(needed));
    LayerCount = static_cast<std::int32_t>(layerIds.size());
    StartBoard(::Board(BoardSettings(), std::move(cells)), false);
}

// Each call draws from the shared random source, so although the method is const two calls may
// give different orders.
std::vector<std::int32_t> MainLogicManager::GetShuffleCellInfos() const {
    return PuzzleRules::ShuffleDeal(CellDic, Random());
}

// Reports the kinds whose cells do not divide into threes, for example four of one kind, where one
// would be left over. It only logs and changes nothing.
void MainLogicManager::CheckCellInfo() const {
    std::vector<std::int32_t> kinds;
    kinds.reserve(CellInfos.size());
    for (const auto& cell : CellInfos)
        kinds.push_back(cell->CellId);
    for (const auto& [kind, count] : PuzzleRules::KindsNotInTriples(kinds))
        engine::Log::Error("cellid:" + std::to_string(kind) + " count:" + std::to_string(count) +
                           "  not 3 bei！！！");
}

// The views go first, since they hold plain pointers to the groups released on the next line.
void MainLogicManager::ClearLevel() {
    ClearViews();
    _retiredGroups.clear();
    _board = ::Board();
}

// The board makes the change first and ApplyRefill then carries the result over to the views. A
// cell that is not on the board is ignored.
void MainLogicManager::RandomGenerateCell(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return;
    const auto refilled = _board.RefillUnder(index, Random());
    ApplyRefill(refilled.From, refilled.Under);
}

// The board supplies where each cell is, and the views and slots add what the board does not
// track. Entry i of both lists is the same cell; the double bound keeps the loop inside the
// shorter one.
std::string MainLogicManager::GetCellInfosText() const {
    std::vector<SavedCell> cells = _board.ToSaved();
    for (std::size_t i = 0; i < cells.size() && i < CellInfos.size(); ++i) {
        SavedCell& s = cells[i];
        const ::CellInfo& view = *CellInfos[i];
        if (const ::GroupInfo* g = view.GroupInfo)
            s.GroupInfo = SavedGroupInfo{g->X, g->Y, g->Index};
        else
            s.GroupInfo.reset();
        // Ix turns a negative index into a huge one, so this one comparison rejects indexes on
        // both sides of the range.
        if (s.HeZiInfo && Ix(s.HeZiInfo->Index) < HeZiInfos.size()) {
            const ::HeZiInfo& h = *HeZiInfos[Ix(s.HeZiInfo->Index)];
            s.HeZiInfo = SavedHeZiInfo{h.Index,    h.CellTime, h.SameCellCount, h.IsNull,
                                       h.IsToHeZi, h.IsFlying, h.IsMove};
        }
        // Only IsRemove comes from the live slot here; the rest of the table entry stays as the
        // board wrote it.
        if (s.ZhuoZiInfo && Ix(s.ZhuoZiInfo->Index) < ZhuoZiInfos.size())
            s.ZhuoZiInfo->IsRemove = ZhuoZiInfos[Ix(s.ZhuoZiInfo->Index)]->IsRemove;
    }
    return SavedBoard::Write(cells);
}
