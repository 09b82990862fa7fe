#include "game/puzzle/MainLogicManager.h"

#include "engine/log/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/TimeUtils.h"
#include "game/player/UserManager.h"
#include "game/rules/BoardDeal.h"
#include "game/rules/BoxRules.h"
#include "game/rules/LevelInfo.h"
#include "game/rules/ListUtil.h"
#include "game/rules/SavedBoard.h"
#include "game/tables/TableManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

using Place = Board::Place;

bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::size_t Ix(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

// Empties a box slot: the flight and slide flags belong to the cell that left.
void EmptyBoxSlot(HeZiInfo& slot) {
    slot.CellInfo = nullptr;
    slot.IsFlying = false;
    slot.IsMove = false;
}

// Every random draw of a level comes from the one process-wide source.
PuzzleRandom& Random() {
    return ListUtil::Generator();
}

}  // namespace

PuzzleHost& MainLogicManager::Host() {
    if (!_host) _host = std::make_shared<PuzzleHost>();
    return *_host;
}

UserData& MainLogicManager::User() const {
    auto& users = UserManager::Instance();
    if (!users.UserData) {
        engine::Log::Error("MainLogicManager: no player record yet; the board uses a fresh one");
        users.UserData.emplace();
    }
    return *users.UserData;
}

std::int32_t MainLogicManager::Level() const {
    return User().Level;
}
std::int32_t MainLogicManager::HeZiCount() const {
    return User().HeZiCount;
}

std::int32_t MainLogicManager::HeZiCellCount() const {
    return _board.HeZiCellCount();
}

Board::Settings MainLogicManager::BoardSettings() const {
    Board::Settings s;
    s.Level = Level();
    s.GroupCount = static_cast<std::int32_t>(GroupInfos.size());
    s.BoxSlots = std::min(static_cast<std::int32_t>(HeZiInfos.size()), Board::MaxSlots);
    s.TableSlots = std::min(static_cast<std::int32_t>(ZhuoZiInfos.size()), Board::MaxSlots);
    s.UsableSlots = HeZiCount();
    return s;
}

std::int32_t MainLogicManager::IndexOf(const ::CellInfo* cell) const {
    for (std::size_t i = 0; i < CellInfos.size(); ++i)
        if (CellInfos[i].get() == cell) return static_cast<std::int32_t>(i);
    return Board::None;
}

// ------------------------------------------------------------------ the views

std::unique_ptr<::CellInfo> MainLogicManager::MakeView(std::int32_t index, bool isShow) {
    const Board::Cell& c = _board.At(index);
    auto view = std::make_unique<::CellInfo>();
    view->Index = c.Index;
    view->Layer = c.Layer;
    view->CellId = c.Kind;
    view->GroupInfo = GroupInfos[Ix(c.Group)].get();
    view->GroupIndex = c.Position;
    view->IsActive = c.Where != Place::Gone;
    view->IsInZhuoZi = c.IsInZhuoZi;
    view->Init(Game ? Game->CellGo.Get() : nullptr, isShow);
    ::CellInfo* self = view.get();
    view->CellAddListener(Host(), [self] { MainLogicManager::Instance().OnCellTap(self); });
    if (LayerCount < c.Layer) LayerCount = c.Layer;
    return view;
}

void MainLogicManager::SyncViews() {
    const auto& box = _board.Box();
    for (std::size_t s = 0; s < HeZiInfos.size(); ++s) {
        ::HeZiInfo& view = *HeZiInfos[s];
        const Board::BoxSlot* slot = s < box.size() ? &box[s] : nullptr;
        if (!slot || slot->Cell == Board::None) {
            EmptyBoxSlot(view);
            continue;
        }
        view.CellInfo = CellInfos[Ix(slot->Cell)].get();
        view.CellTime = slot->CellTime;
        view.IsFlying = slot->Move != Board::Flight::None;
        if (view.IsFlying) view.IsToHeZi = slot->Move == Board::Flight::In;
    }
    const auto& table = _board.Table();
    for (std::size_t t = 0; t < ZhuoZiInfos.size(); ++t) {
        ::ZhuoZiInfo& view = *ZhuoZiInfos[t];
        const std::int32_t cell = t < table.size() ? table[t] : Board::None;
        view.CellInfo = cell == Board::None ? nullptr : CellInfos[Ix(cell)].get();
        if (!view.CellInfo) view.IsRemove = false;
    }
    for (std::int32_t i = 0; i < _board.CellCount(); ++i) {
        const Board::Cell& c = _board.At(i);
        ::CellInfo& view = *CellInfos[Ix(i)];
        view.CellId = c.Kind;
        view.IsActive = c.Where != Place::Gone;
        view.IsInZhuoZi = c.IsInZhuoZi;
        view.HeZiInfo = nullptr;
        view.ZhuoZiInfo = nullptr;
        view.UpCellInfos.clear();
        view.DownCellInfos.clear();
        if (c.Where == Place::Table) view.ZhuoZiInfo = ZhuoZiInfos[Ix(c.Slot)].get();
        if (c.Where == Place::Box) {
            // A cell flying back to the table already belongs to its table slot.
            const std::int32_t toTable = box[Ix(c.Slot)].ReturnTable;
            if (toTable != Board::None)
                view.ZhuoZiInfo = ZhuoZiInfos[Ix(toTable)].get();
            else
                view.HeZiInfo = HeZiInfos[Ix(c.Slot)].get();
            if (const std::int32_t below = _board.Below(i); below != Board::None)
                view.DownCellInfos.push_back(CellInfos[Ix(below)].get());
        }
    }
    for (std::int32_t s = 0; s < _board.StackCount(); ++s) {
        const auto& stack = _board.Stack(s);
        for (std::size_t k = 0; k < stack.size(); ++k) {
            ::CellInfo& view = *CellInfos[Ix(stack[k])];
            if (k > 0) view.DownCellInfos.push_back(CellInfos[Ix(stack[k - 1])].get());
            if (k + 1 < stack.size()) view.UpCellInfos.push_back(CellInfos[Ix(stack[k + 1])].get());
        }
    }
}

void MainLogicManager::MoveBoxView(std::int32_t from, std::int32_t to) {
    ::HeZiInfo& source = *HeZiInfos[Ix(from)];
    ::HeZiInfo& target = *HeZiInfos[Ix(to)];
    ::CellInfo* cell = source.CellInfo;
    target.CellInfo = cell;
    target.CellTime = source.CellTime;
    target.IsFlying = source.IsFlying;
    target.IsToHeZi = source.IsToHeZi;
    target.IsNull = source.IsNull;
    // It slides to its new slot, unless it is flying back out of the box.
    target.IsMove = !(source.IsFlying && !source.IsToHeZi);
    if (cell)
        if (engine::Node* node = cell->Cell.Get())
            if (engine::Node* slot = target.HeZiObject.Get()) node->SetParent(slot, true);
    EmptyBoxSlot(source);
    source.IsNull = true;
}

// ------------------------------------------------------------------ level set-up

void MainLogicManager::Init() {
    TypeList = PuzzleRules::AllKinds();
    HeZiInfos.clear();
    ZhuoZiInfos.clear();
    engine::Node* heZi = Game ? Game->HeZi.Get() : nullptr;
    engine::Node* zhuoZi = Game ? Game->ZhuoZi.Get() : nullptr;
    if (!heZi || !zhuoZi) engine::Log::Error("MainLogicManager.Init: the scene has no box or no table");
    // Slots are found by their place in the list, so their names must count 1, 2, ... in order.
    auto slotIndex = [](engine::Node& child, std::size_t place, const char* what) {
        int number = 0;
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
    UserManager::Instance().BoardTextProvider = [] {
        return MainLogicManager::Instance().GetCellInfosText();
    };
    InitLevel(false);
}

void MainLogicManager::InitLevel(bool isRestart) {
    UserData& user = User();
    ShowLastSlot();
    if (Game) Game->SetHuoJia();
    InitGroupInfos();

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
        CellDic = PuzzleRules::FixedBoardDeal(level, ListUtil::RandomList(TypeList, 3, Random()));
        std::vector<std::int32_t> kinds = GetShuffleCellInfos();
        if (level == 1) kinds = ListUtil::RandomList(kinds, -1, Random());
        SetCellInfo({{0, kinds}});
    } else {
        const auto& table = *TableManager::Instance().LevelTable;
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
        const float delay = DealStart + DealGroupStep * static_cast<float>(cell->GroupInfo->Index) +
                            DealCellStep * static_cast<float>(cell->GroupIndex) +
                            DealCellStep * static_cast<float>(cell->Layer);
        cell->DealIn(delay);
    }
}

void MainLogicManager::CelebrateClear() {
    // A wave of bursts over the emptied shelf while the level's end waits to be told.
    if (!Game || !Game->HuoJiaGroups) return;
    std::vector<engine::Handle<engine::Node>> groups;
    for (const auto& group : GroupInfos)
        if (group->GroupObject) groups.emplace_back(group->GroupObject.Get());
    std::weak_ptr<PuzzleHost> host = _host;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const float delay = ClearWaveStart + ClearWaveStep * static_cast<float>(i);
        TimeUtils::Instance().DelayCallback(delay, [host, group = groups[i]] {
            auto h = host.lock();
            if (!h || !group) return;
            if (engine::Node* burst = h->InstanceTemplate(RemoveAnimationPath, group.Get())) {
                burst->SetLocalPosition({0, 0, 0});
                burst->SetLocalScale(ClearBurstScale);
            }
        });
    }
}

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
    for (std::int32_t i = 0; i < _board.CellCount(); ++i)
        if (!restored || _board.At(i).Where == Place::Shelf)
            CellInfos[Ix(i)]->SetLook(!_board.IsCovered(i), false);
}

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
        user.Level += 1;
        if (Game) Game->SetHuoJia();
        InitGroupInfos();
    }
    return false;
}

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
        if (underscore == std::string::npos) continue;
        for (std::size_t c = 0; c < child->ChildCount(); ++c)
            child->Child(c)->SetActive(false);
        auto group = std::make_unique<::GroupInfo>();
        const auto second = name.find('_', underscore + 1);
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
    if (needed > static_cast<std::int32_t>(GroupInfos.size()))
        throw std::runtime_error("SetCellInfo: the level " + std::to_string(level) + " shelf has " +
                                 std::to_string(GroupInfos.size()) + " groups; the board needs group " +
                                 std::to_string(needed));
    LayerCount = static_cast<std::int32_t>(layerIds.size());
    StartBoard(::Board(BoardSettings(), std::move(cells)), false);
}

std::vector<std::int32_t> MainLogicManager::GetShuffleCellInfos() const {
    return PuzzleRules::ShuffleDeal(CellDic, Random());
}

void MainLogicManager::CheckCellInfo() const {
    std::vector<std::int32_t> kinds;
    kinds.reserve(CellInfos.size());
    for (const auto& cell : CellInfos)
        kinds.push_back(cell->CellId);
    for (const auto& [kind, count] : PuzzleRules::KindsNotInTriples(kinds))
        engine::Log::Error("cellid:" + std::to_string(kind) + " count:" + std::to_string(count) +
                           "  not 3 bei！！！");
}

void MainLogicManager::ClearLevel() {
    for (auto& cell : CellInfos)
        cell->Destroy();
    for (auto& slot : HeZiInfos) {
        EmptyBoxSlot(*slot);
        slot->IsNull = true;
    }
    for (auto& slot : ZhuoZiInfos) {
        slot->Destroy();
        slot->IsRemove = false;
    }
    CellInfos.clear();
    _retiredGroups.clear();
    _board = ::Board();
}

void MainLogicManager::SetGroupCellState() {
    for (std::int32_t s = 0; s < _board.StackCount(); ++s)
        ShowStack(s);
}

void MainLogicManager::SetShowLayer(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index != Board::None) ShowStack(_board.StackOf(index));
}

void MainLogicManager::ShowStack(std::int32_t stack) {
    for (std::int32_t c : _board.Stack(stack))
        if (engine::Node* node = CellInfos[Ix(c)]->Cell.Get()) node->SetActive(_board.IsShown(c));
}

void MainLogicManager::ApplyRefill(std::int32_t from, std::int32_t under) {
    if (from != Board::None)
        for (std::int32_t i = from; i < _board.CellCount(); ++i)
            CellInfos.push_back(MakeView(i, false));
    SyncViews();
    if (from == Board::None) return;
    CellInfos[Ix(under)]->SetLook(!_board.IsCovered(under), false);
    for (std::int32_t i = from; i < _board.CellCount(); ++i)
        CellInfos[Ix(i)]->SetLook(!_board.IsCovered(i), false);
}

void MainLogicManager::RandomGenerateCell(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return;
    const auto refilled = _board.RefillUnder(index, Random());
    ApplyRefill(refilled.From, refilled.Under);
}

std::string MainLogicManager::GetCellInfosText() const {
    std::vector<SavedCell> cells = _board.ToSaved();
    for (std::size_t i = 0; i < cells.size() && i < CellInfos.size(); ++i) {
        SavedCell& s = cells[i];
        const ::CellInfo& view = *CellInfos[i];
        if (const ::GroupInfo* g = view.GroupInfo)
            s.GroupInfo = SavedGroupInfo{g->X, g->Y, g->Index};
        else
            s.GroupInfo.reset();
        if (s.HeZiInfo && Ix(s.HeZiInfo->Index) < HeZiInfos.size()) {
            const ::HeZiInfo& h = *HeZiInfos[Ix(s.HeZiInfo->Index)];
            s.HeZiInfo = SavedHeZiInfo{h.Index,    h.CellTime, h.SameCellCount, h.IsNull,
                                       h.IsToHeZi, h.IsFlying, h.IsMove};
        }
        if (s.ZhuoZiInfo && Ix(s.ZhuoZiInfo->Index) < ZhuoZiInfos.size())
            s.ZhuoZiInfo->IsRemove = ZhuoZiInfos[Ix(s.ZhuoZiInfo->Index)]->IsRemove;
    }
    return SavedBoard::Write(cells);
}

// ------------------------------------------------------------------ the box

bool MainLogicManager::IsCanClickCell() const {
    return _board.IsCanClickCell();
}

void MainLogicManager::OnCellTap(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return;
    _board.SetUsableSlots(HeZiCount());
    const auto refusal = _board.CanTap(index);
    if (refusal == Board::Refusal::Covered) cell->Nudge();
    if (refusal != Board::Refusal::None && refusal != Board::Refusal::BoxFull) return;
    if (!HeZiAddCellInfo(cell)) Host().ShowPopTip(65);
}

bool MainLogicManager::HeZiAddCellInfo(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return false;
    _board.SetUsableSlots(HeZiCount());
    const auto out = _board.Insert(index, TimeUtils::Instance().Time(), Random());
    if (!out.Accepted()) return false;
    for (const auto& move : out.Shifted)
        MoveBoxView(move.From, move.To);
    if (out.FromTable != Board::None) {
        ::ZhuoZiInfo& left = *ZhuoZiInfos[Ix(out.FromTable)];
        left.CellInfo = nullptr;
        left.IsRemove = false;
        for (const auto& move : out.TableShifted) {
            ::ZhuoZiInfo& from = *ZhuoZiInfos[Ix(move.From)];
            ::ZhuoZiInfo& to = *ZhuoZiInfos[Ix(move.To)];
            to.CellInfo = from.CellInfo;
            if (to.CellInfo)
                if (engine::Node* node = to.CellInfo->Cell.Get())
                    if (engine::Node* slot = to.SlotObject.Get()) node->SetParent(slot, true);
            from.CellInfo = nullptr;
            from.IsRemove = false;
            to.IsRemove = true;
        }
    }
    ::HeZiInfo& slot = *HeZiInfos[Ix(out.Slot)];
    slot.CellInfo = cell;
    slot.IsNull = false;
    slot.IsToHeZi = true;
    slot.IsFlying = true;
    slot.IsMove = false;
    if (out.TripleAt != Board::None)
        for (std::int32_t s = out.TripleAt; s < out.TripleAt + 3; ++s)
            HeZiInfos[Ix(s)]->IsNull = true;
    ApplyRefill(out.RefillFrom, out.RefillUnder);  // new cells' views, then every view in step
    SetShowLayer(cell);
    // The cell it leaves lights up as it goes; the landing uncovers it for taps (and drops it).
    for (::CellInfo* below : cell->DownCellInfos)
        below->Brighten();
    return true;
}

bool MainLogicManager::Remove(bool isTag) {
    const std::int32_t at = BoxRules::FindTriple(_board.BoxKinds());
    if (at < 0) return false;
    if (isTag) {
        for (std::int32_t s = at; s < at + 3; ++s)
            HeZiInfos[Ix(s)]->IsNull = true;
        return true;
    }
    ApplyClear(_board.ClearTriple(), true);
    SyncViews();
    return true;
}

void MainLogicManager::ApplyClear(const ::Board::Clear& clear, bool withEffects) {
    if (clear.At == Board::None) return;
    UserData& user = User();
    user.TotalRemoveTimes += 1;
    user.CurrentLevelRemoveTimes += 1;
    std::array<::HeZiInfo*, 3> slots{HeZiInfos[Ix(clear.At)].get(), HeZiInfos[Ix(clear.At) + 1].get(),
                                     HeZiInfos[Ix(clear.At) + 2].get()};
    if (withEffects) {
        for (auto* s : slots) {
            engine::Node* vanish = Host().InstanceTemplate(RemoveAnimationPath, s->HeZiObject.Get());
            if (!vanish) continue;
            vanish->SetLocalPosition({0, 25, 0});
            engine::Handle<engine::Node> handle(vanish);
            TimeUtils::Instance().DelayCallback(2.f, [handle] {
                if (engine::Node* n = handle.Get()) n->Destroy();
            });
        }
    }
    // The reward sees the three slots with their cells still in place. A triple cleared while a
    // saved board is restored (its last cell was in the air when the board was saved) earns it
    // too, once, without the effects.
    if (!Host().IsHideGold()) Host().RemovalReward(slots);
    for (auto* s : slots) {
        s->Remove();
        s->IsFlying = false;
        s->IsMove = false;
    }
    for (const auto& move : clear.Closed)
        MoveBoxView(move.From, move.To);
    if (withEffects) AudioManager::Instance().Combo();
}

void MainLogicManager::HeZiCellMove() {
    for (const auto& move : _board.CloseGaps())
        MoveBoxView(move.From, move.To);
    SyncViews();
}

bool MainLogicManager::IsSuccess() const {
    return _board.IsSuccess();
}

bool MainLogicManager::IsFail() const {
    const std::int32_t usable = HeZiCount();
    if (usable <= 0) return true;
    const std::size_t n = std::min(static_cast<std::size_t>(usable), HeZiInfos.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!HeZiInfos[i]->CellInfo) return false;
    return true;
}

void MainLogicManager::ShowLastSlot(bool isPopIn) {
    if (HeZiInfos.empty()) return;
    const UserData& user = User();
    engine::Node* last = HeZiInfos.back()->HeZiObject.Get();
    if (!last) return;
    const bool shown = user.CurrentLevelHeZiCellCount > 3 || user.HeZiCount > 7;
    const bool appears = shown && !last->ActiveSelf();
    last->SetActive(shown);
    if (!appears || !isPopIn) return;
    // A slot just bought grows into its place where the offer stood.
    last->SetLocalScale(0.4f);
    engine::Tweens::Scale(last, 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetTarget(last);
}

void MainLogicManager::SetHeZiAddState() {
    UserData& user = User();
    if (user.HeZiCount > 7 || user.CurrentLevelHeZiCellCount > 3) return;
    user.CurrentLevelHeZiCellCount = HeZiCellCount();
    if (user.CurrentLevelHeZiCellCount > 3) {
        if (!HeZiInfos.empty())
            if (engine::Node* last = HeZiInfos.back()->HeZiObject.Get()) last->SetActive(true);
        if (Game) Game->SetHeZiAdd();
    }
}

void MainLogicManager::OnCellLanded(::HeZiInfo& slot) {
    auto& users = UserManager::Instance();
    if (users.IsGuiding()) {
        User().GuideIndex += 1;
        Host().RefreshGuidePanel();
    }
    _board.SetUsableSlots(HeZiCount());
    const auto out = _board.Land(slot.Index);
    if (out.Cell == Board::None) return;
    if (out.Uncovered != Board::None) CellInfos[Ix(out.Uncovered)]->SetLook(true, true);
    ApplyClear(out.Cleared, true);
    SyncViews();
    if (out.Cleared.At != Board::None) Host().RefreshTaskRedPoint();
    if (out.Won) {
        CelebrateClear();
        Host().SetMask(true, 2.f, "");
        std::weak_ptr<PuzzleHost> host = _host;
        TimeUtils::Instance().DelayCallback(1.5f, [host] {
            if (auto h = host.lock()) h->ShowPassLevelSuccessPanel();
        });
    } else if (out.Lost) {
        // The full box is kept at once, also while the revive is on offer: a game killed now
        // starts again on the lost level with the same offer, as after a plain quit.
        if (!User().IsRevive)
            Host().ShowRevivePanel();
        else
            Host().ShowPassLevelFailPanel();
    }
    users.SaveData();
}

void MainLogicManager::OnCellReturned(::HeZiInfo& slot) {
    const auto out = _board.EndReturn(slot.Index);
    if (out.Cell == Board::None) return;
    EmptyBoxSlot(slot);
    SyncViews();
    // The shelf cell it lies over again turns grey; back on top of its stack, the stack shows
    // its first four cells again.
    if (out.Covered != Board::None) CellInfos[Ix(out.Covered)]->SetLook(false, true);
    if (out.ToTable == Board::None) SetShowLayer(CellInfos[Ix(out.Cell)].get());
}

void MainLogicManager::update(float deltaTime) {
    for (std::size_t i = 0; i < HeZiInfos.size(); ++i) {
        const auto end = HeZiInfos[i]->Fly(deltaTime);
        if (end == ::HeZiInfo::FlightEnd::Landed)
            OnCellLanded(*HeZiInfos[i]);
        else if (end == ::HeZiInfo::FlightEnd::Returned)
            OnCellReturned(*HeZiInfos[i]);
        HeZiInfos[i]->Move(deltaTime);
    }
    for (std::size_t i = 0; i < ZhuoZiInfos.size(); ++i)
        if (ZhuoZiInfos[i]->update(deltaTime)) UserManager::Instance().RealTimeSaveData();
    // A cell taken out of the air (the Remove tool) is drawn where its node is again.
    for (const auto& cell : CellInfos)
        if (cell->HasFlightLook() && !(cell->HeZiInfo && cell->HeZiInfo->IsFlying)) cell->EndFlightLook();
}

// ------------------------------------------------------------------ the tools

bool MainLogicManager::HeZiUndoCellInfo() {
    _board.SetUsableSlots(HeZiCount());
    const auto out = _board.Undo();
    if (!out.Accepted()) {
        Host().ShowPopTip(66);
        return false;
    }
    ::HeZiInfo& slot = *HeZiInfos[Ix(out.Slot)];
    slot.IsToHeZi = false;
    slot.IsFlying = true;
    slot.IsMove = false;  // a slide still under way would pull against the flight back forever
    SyncViews();
    return true;
}

bool MainLogicManager::HeZiRemoveCellInfo() {
    _board.SetUsableSlots(HeZiCount());
    const auto out = _board.Remove();
    if (out.Result == Board::RemoveResult::TableFull) return false;
    if (out.Result == Board::RemoveResult::BoxEmpty) {
        Host().ShowPopTip(67);
        return false;
    }
    for (const auto& [index, count] : out.SameCounts)
        HeZiInfos[Ix(index)]->SameCellCount = count;
    for (const auto& move : out.ToTable) {
        ::HeZiInfo& box = *HeZiInfos[Ix(move.From)];
        ::ZhuoZiInfo& table = *ZhuoZiInfos[Ix(move.To)];
        table.CellInfo = box.CellInfo;
        table.IsRemove = true;  // it moves there, keeping its parent and drawing order until it arrives
        EmptyBoxSlot(box);
        box.IsNull = true;
    }
    // The cells a cell taken in the air covered on the shelf are free now.
    for (std::int32_t cell : out.Uncovered)
        CellInfos[Ix(cell)]->SetLook(true, true);
    for (const auto& move : out.Closed)
        MoveBoxView(move.From, move.To);
    SyncViews();
    return true;
}

bool MainLogicManager::RefreshCellInfo(std::function<void()> callback) {
    if (!_board.CanRefresh()) return false;
    PlayRefreshCellTween(true, [callback = std::move(callback)]() mutable {
        // The shelf is read when the curtain is closed, so nothing that changed meanwhile is lost.
        auto& core = MainLogicManager::Instance();
        const auto out = core._board.Refresh(Random());
        core.SyncViews();
        for (std::int32_t cell : out.Redrawn)
            core.CellInfos[Ix(cell)]->SetCellImage();
        core.PlayRefreshCellTween(false, std::move(callback));
    });
    return true;
}

void MainLogicManager::PlayRefreshCellTween(bool isToCenter, std::function<void()> callback) {
    Host().ChuangLianTween(isToCenter, std::move(callback));
}

::CellInfo* MainLogicManager::GetGuideCellInfo() const {
    if (CellInfos.empty()) return nullptr;
    const std::int32_t kind = CellInfos.front()->CellId;
    for (const auto& c : CellInfos)
        if (c->CellId == kind && c->IsActive && !c->HeZiInfo) return c.get();
    return nullptr;
}

void MainLogicManager::OnBoardMoved() {
    for (auto& slot : HeZiInfos)
        slot->Init();
    for (auto& cell : CellInfos)
        cell->RefreshSourcePos();
}

void MainLogicManager::SetCellId(::CellInfo* cell, std::int32_t kind) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return;
    _board.SetKind(index, kind);
    SyncViews();
    cell->SetCellImage();
}
