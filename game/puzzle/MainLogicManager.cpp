#include "game/puzzle/MainLogicManager.h"

#include "engine/log/Log.h"
#include "game/app/core/TimeUtils.h"
#include "game/audio/AudioManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/rules/BoxRules.h"
#include "game/puzzle/rules/LevelInfo.h"
#include "game/puzzle/rules/ListUtil.h"
#include "game/puzzle/rules/SavedBoard.h"
#include "game/tables/TableManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Empties a box slot: the flight and slide flags belong to the cell that left.
void EmptyBoxSlot(HeZiInfo& slot) {
    slot.CellInfo = nullptr;
    slot.IsFlying = false;
    slot.IsMove = false;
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

std::vector<std::int32_t> MainLogicManager::SlotKinds() const {
    std::vector<std::int32_t> kinds;
    kinds.reserve(HeZiInfos.size());
    for (const auto& slot : HeZiInfos)
        kinds.push_back(slot->CellInfo ? slot->CellInfo->CellId : BoxRules::Empty);
    return kinds;
}

std::int32_t MainLogicManager::HeZiCellCount() const {
    return BoxRules::FilledFromLeft(SlotKinds());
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
    UserManager::Instance().BoardTextProvider = [] {
        return MainLogicManager::Instance().GetCellInfosText();
    };
    InitLevel(false);
}

void MainLogicManager::InitLevel(bool isRestart) {
    UserData& user = User();
    if (!HeZiInfos.empty())
        if (engine::Node* last = HeZiInfos.back()->HeZiObject.Get())
            last->SetActive(user.CurrentLevelHeZiCellCount > 3 || user.HeZiCount > 7);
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
        CellDic = PuzzleRules::FixedBoardDeal(level, ListUtil::RandomList(TypeList, 3));
        std::vector<std::int32_t> kinds = GetShuffleCellInfos();
        if (level == 1) kinds = ListUtil::RandomList(kinds);
        SetCellInfo({{0, kinds}});
    } else {
        DealLevelThree();
    }
    SetGroupCellState();
    UserManager::Instance().SaveData();
    if (engine::Log::IsDevEnabled()) CheckCellInfo();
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
    bool anyActive = false;
    for (const SavedCell& s : saved) {
        auto cell = std::make_unique<::CellInfo>();
        cell->Index = s.Index;
        cell->Layer = s.Layer;
        cell->CellId = s.CellId;
        cell->GroupInfo = GroupInfos[static_cast<std::size_t>(s.GroupInfo->Index)].get();
        cell->GroupIndex = s.GroupIndex;
        cell->IsActive = s.IsActive;
        cell->IsInZhuoZi = s.IsInZhuoZi;
        if (s.HeZiInfo) cell->HeZiInfo = HeZiInfos[static_cast<std::size_t>(s.HeZiInfo->Index)].get();
        if (s.ZhuoZiInfo) cell->ZhuoZiInfo = ZhuoZiInfos[static_cast<std::size_t>(s.ZhuoZiInfo->Index)].get();
        CellInfos.push_back(std::move(cell));
    }
    for (auto& cell : CellInfos) {
        cell->InitLocalData();
        if (LayerCount < cell->Layer) LayerCount = cell->Layer + 1;
        anyActive = anyActive || cell->IsActive;
    }
    for (auto& cell : CellInfos) {
        cell->SetUpCellInfo();
        cell->SetDownCellInfo(false);
        if (!cell->HeZiInfo && !cell->IsInZhuoZi) cell->SetUpDownCellInfoState(false);
    }
    if (anyActive) {
        ClearStandingTriple();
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

void MainLogicManager::ClearStandingTriple() {
    // A board saved while the cell that completed a triple was still in the air comes back with
    // the three side by side; they are cleared now, as the landing would have done.
    const std::int32_t at = BoxRules::FindTriple(SlotKinds());
    if (at < 0) return;
    UserData& user = User();
    user.TotalRemoveTimes += 1;
    user.CurrentLevelRemoveTimes += 1;
    const auto slot = [&](std::int32_t i) { return HeZiInfos[static_cast<std::size_t>(at + i)].get(); };
    if (!Host().IsHideGold()) Host().RemovalReward({slot(0), slot(1), slot(2)});
    for (std::int32_t i = at; i < at + 3; ++i)
        HeZiInfos[static_cast<std::size_t>(i)]->Remove();
    HeZiCellMove();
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
    std::int32_t sum = 0;
    for (const auto& [layer, kinds] : layerIds) {
        if (kinds.empty()) continue;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::int32_t index = sum + static_cast<std::int32_t>(i);
            const auto spot = PuzzleRules::FixedBoardSpot(level, index);
            if (spot.Group >= static_cast<std::int32_t>(GroupInfos.size()))
                throw std::runtime_error("SetCellInfo: the level " + std::to_string(level) + " shelf has " +
                                         std::to_string(GroupInfos.size()) +
                                         " groups; the board needs group " + std::to_string(spot.Group + 1));
            auto cell = std::make_unique<::CellInfo>();
            cell->GroupInfo = GroupInfos[static_cast<std::size_t>(spot.Group)].get();
            cell->Index = index;
            cell->Layer = layer;
            cell->CellId = kinds[i];
            cell->GroupIndex = spot.Position;
            cell->Init(true);
            CellInfos.push_back(std::move(cell));
        }
        sum += static_cast<std::int32_t>(kinds.size());
    }
    LayerCount = static_cast<std::int32_t>(layerIds.size());
    for (auto& cell : CellInfos) {
        cell->SetUpCellInfo();
        cell->SetDownCellInfo(false);
        cell->SetUpDownCellInfoState(false);
    }
}

void MainLogicManager::DealLevelThree() {
    const auto& table = *TableManager::Instance().LevelTable;
    LayerCount = table.LayerCount;
    const std::vector<std::int32_t> kindOrder = ListUtil::RandomList(TypeList);
    std::int32_t count = 0;
    for (auto row = table.list.rbegin(); row != table.list.rend(); ++row) {
        for (const LevelCellEntry& entry : row->GetCellData(LayerCount)) {
            for (const auto& [position, typeIndex] : entry.Cells) {
                auto cell = std::make_unique<::CellInfo>();
                cell->Index = count++;
                cell->Layer = entry.Layer;
                cell->CellId = kindOrder[static_cast<std::size_t>(typeIndex - 1)];
                cell->GroupInfo = GroupInfos[static_cast<std::size_t>(entry.Group - 1)].get();
                cell->GroupIndex = position;
                cell->Init(true);
                CellInfos.push_back(std::move(cell));
            }
        }
    }
    for (auto& cell : CellInfos) {
        cell->SetUpCellInfo();
        cell->SetDownCellInfo(false);
        cell->SetUpDownCellInfoState(false);
    }
}

std::vector<std::int32_t> MainLogicManager::GetShuffleCellInfos() const {
    return PuzzleRules::ShuffleDeal(CellDic);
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
}

namespace {
bool OnShelf(const CellInfo& c) {
    return c.IsActive && !c.HeZiInfo && !c.IsInZhuoZi;
}
}  // namespace

void MainLogicManager::SetGroupCellState() {
    std::vector<bool> seen(GroupInfos.size() * 3, false);
    for (const auto& owned : CellInfos) {
        ::CellInfo* c = owned.get();
        if (!OnShelf(*c) || !c->GroupInfo) continue;
        const std::size_t key =
            static_cast<std::size_t>(c->GroupInfo->Index) * 3 + static_cast<std::size_t>(c->GroupIndex);
        if (key >= seen.size() || seen[key]) continue;
        seen[key] = true;
        SetShowLayer(c);
    }
}

void MainLogicManager::SetShowLayer(::CellInfo* cell) {
    if (!cell) return;
    int counter = 0;
    for (const auto& owned : CellInfos) {
        ::CellInfo* c = owned.get();
        if (!OnShelf(*c) || c->GroupInfo != cell->GroupInfo || c->GroupIndex != cell->GroupIndex ||
            c->Layer < cell->Layer)
            continue;
        engine::Node* node = c->Cell.Get();
        if (counter > 3) {
            if (node) node->SetActive(false);
        } else {
            if (node) node->SetActive(true);
            ++counter;
        }
    }
}

void MainLogicManager::RandomGenerateCell(::CellInfo* cell) {
    if (!cell || !cell->GroupInfo) return;
    ::GroupInfo* group = cell->GroupInfo;
    const auto remain = group->GetRemainLayerCount(cell->GroupIndex);
    std::vector<std::int32_t> layers;
    layers.reserve(remain.size());
    for (const ::CellInfo* c : remain)
        layers.push_back(c->Layer);
    const auto deepestAt = PuzzleRules::RefillUnder(Level(), cell->IsInZhuoZi, group->Index, layers);
    if (!deepestAt) return;
    ::CellInfo* deepest = remain[*deepestAt];
    const auto kinds = ListUtil::RandomList(TypeList, PuzzleRules::RefillCount);
    const auto n = static_cast<std::int32_t>(CellInfos.size());
    std::vector<::CellInfo*> touched{deepest};
    for (std::int32_t j = 0; j < PuzzleRules::RefillCount; ++j) {
        auto fresh = std::make_unique<::CellInfo>();
        fresh->Index = n + j;
        fresh->Layer = deepest->Layer + 1 + j;
        fresh->CellId = kinds[static_cast<std::size_t>(j)];
        fresh->GroupInfo = group;
        fresh->GroupIndex = cell->GroupIndex;
        fresh->Init(false);
        if (LayerCount < fresh->Layer) LayerCount = fresh->Layer;
        touched.push_back(fresh.get());
        CellInfos.push_back(std::move(fresh));
    }
    for (::CellInfo* c : touched) {
        c->SetUpCellInfo();
        c->SetDownCellInfo(false);
        c->SetUpDownCellInfoState(false);
    }
}

std::string MainLogicManager::GetCellInfosText() const {
    std::vector<SavedCell> cells;
    cells.reserve(CellInfos.size());
    for (const auto& owned : CellInfos) {
        const ::CellInfo& c = *owned;
        SavedCell s;
        s.Index = c.Index;
        s.Layer = c.Layer;
        s.CellId = c.CellId;
        if (c.GroupInfo) s.GroupInfo = SavedGroupInfo{c.GroupInfo->X, c.GroupInfo->Y, c.GroupInfo->Index};
        s.GroupIndex = c.GroupIndex;
        s.IsActive = c.IsActive;
        if (const ::HeZiInfo* h = c.HeZiInfo)
            s.HeZiInfo = SavedHeZiInfo{h->Index,    h->CellTime, h->SameCellCount, h->IsNull,
                                       h->IsToHeZi, h->IsFlying, h->IsMove};
        if (const ::ZhuoZiInfo* z = c.ZhuoZiInfo) s.ZhuoZiInfo = SavedZhuoZiInfo{z->Index, z->IsRemove};
        s.IsInZhuoZi = c.IsInZhuoZi;
        cells.push_back(std::move(s));
    }
    return SavedBoard::Write(cells);
}

// ------------------------------------------------------------------ the box

bool MainLogicManager::IsCanClickCell() const {
    const std::int32_t usable = HeZiCount();
    if (usable <= 0) return true;
    for (std::size_t i = 0; i < HeZiInfos.size() && static_cast<std::int32_t>(i) < usable; ++i)
        if (HeZiInfos[i]->CellInfo && HeZiInfos[i]->IsFlying) return false;
    return true;
}

void MainLogicManager::MoveBoxCell(std::int32_t from, std::int32_t to) {
    ::HeZiInfo& source = *HeZiInfos[static_cast<std::size_t>(from)];
    ::HeZiInfo& target = *HeZiInfos[static_cast<std::size_t>(to)];
    ::CellInfo* cell = source.CellInfo;
    target.CellInfo = cell;
    // The cell's time and any flight it is on go with it: the Remove tool's "newest" means the
    // cell put in last, and a cell in the air must still land (or return) wherever it now belongs.
    target.CellTime = source.CellTime;
    target.IsFlying = source.IsFlying;
    target.IsToHeZi = source.IsToHeZi;
    target.IsNull = source.IsNull;
    target.IsMove = !(source.IsFlying && !source.IsToHeZi);
    if (cell) {
        cell->HeZiInfo = &target;
        if (engine::Node* node = cell->Cell.Get())
            if (engine::Node* slot = target.HeZiObject.Get()) node->SetParent(slot, true);
    }
    EmptyBoxSlot(source);
    source.IsNull = true;
}

bool MainLogicManager::HeZiAddCellInfo(::CellInfo* cell) {
    if (!cell) return false;
    const std::int32_t usable = HeZiCount();
    if (usable <= 0) return false;
    const auto plan = BoxRules::PlanInsert(SlotKinds(), usable, cell->CellId);
    if (!plan.Accepted) return false;
    for (std::int32_t i = plan.LastFilled; i >= plan.Target; --i)
        MoveBoxCell(i, i + 1);

    if (::ZhuoZiInfo* table = cell->ZhuoZiInfo) {
        table->CellInfo = nullptr;
        table->IsRemove = false;
        for (std::size_t k = static_cast<std::size_t>(table->Index) + 1; k < ZhuoZiInfos.size(); ++k) {
            ::ZhuoZiInfo& from = *ZhuoZiInfos[k];
            if (!from.CellInfo) break;
            ::ZhuoZiInfo& to = *ZhuoZiInfos[k - 1];
            to.CellInfo = from.CellInfo;
            to.CellInfo->ZhuoZiInfo = &to;
            if (engine::Node* node = to.CellInfo->Cell.Get())
                if (engine::Node* slot = to.SlotObject.Get()) node->SetParent(slot, true);
            from.CellInfo = nullptr;
            from.IsRemove = false;
            to.IsRemove = true;
        }
    }
    cell->ZhuoZiInfo = nullptr;
    ::HeZiInfo& slot = *HeZiInfos[static_cast<std::size_t>(plan.Target)];
    slot.CellInfo = cell;
    slot.CellTime = TimeUtils::Instance().Time();
    slot.IsNull = false;
    slot.IsToHeZi = true;
    slot.IsFlying = true;
    slot.IsMove = false;
    cell->HeZiInfo = &slot;
    Remove(true);
    RandomGenerateCell(cell);
    SetShowLayer(cell);
    return true;
}

bool MainLogicManager::Remove(bool isTag) {
    const std::int32_t at = BoxRules::FindTriple(SlotKinds());
    if (at < 0) return false;
    std::array<::HeZiInfo*, 3> slots{HeZiInfos[static_cast<std::size_t>(at)].get(),
                                     HeZiInfos[static_cast<std::size_t>(at) + 1].get(),
                                     HeZiInfos[static_cast<std::size_t>(at) + 2].get()};
    if (isTag) {
        for (auto* s : slots)
            s->IsNull = true;
        return true;
    }
    UserData& user = User();
    user.TotalRemoveTimes += 1;
    user.CurrentLevelRemoveTimes += 1;
    for (auto* s : slots) {
        engine::Node* vanish = Host().InstanceTemplate(RemoveAnimationPath, s->HeZiObject.Get());
        if (!vanish) continue;
        vanish->SetLocalPosition({0, 25, 0});
        engine::Handle<engine::Node> handle(vanish);
        TimeUtils::Instance().DelayCallback(2.f, [handle] {
            if (engine::Node* n = handle.Get()) n->Destroy();
        });
    }
    if (!Host().IsHideGold()) Host().RemovalReward(slots);
    for (auto* s : slots) {
        s->Remove();
        s->IsFlying = false;
        s->IsMove = false;
    }
    HeZiCellMove();
    AudioManager::Instance().Combo();
    return true;
}

void MainLogicManager::HeZiCellMove() {
    for (const auto& [from, to] : BoxRules::PlanCloseGaps(SlotKinds()))
        MoveBoxCell(from, to);
}

bool MainLogicManager::IsSuccess() const {
    return std::none_of(CellInfos.begin(), CellInfos.end(), [](const auto& c) { return c->IsActive; });
}

bool MainLogicManager::IsFail() const {
    const std::int32_t usable = HeZiCount();
    if (usable <= 0) return true;
    const std::size_t n = std::min(static_cast<std::size_t>(usable), HeZiInfos.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!HeZiInfos[i]->CellInfo) return false;
    return true;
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
    ::CellInfo* cell = slot.CellInfo;
    auto& users = UserManager::Instance();
    if (users.IsGuiding()) {
        User().GuideIndex += 1;
        Host().RefreshGuidePanel();
    }
    if (cell) {
        const auto downs = cell->DownCellInfos;
        for (::CellInfo* d : downs)
            d->SetUpDownCellInfoState(true);
    }
    if (Remove(false)) Host().RefreshTaskRedPoint();
    if (IsSuccess()) {
        Host().SetMask(true, 2.f, "");
        std::weak_ptr<PuzzleHost> host = _host;
        TimeUtils::Instance().DelayCallback(1.5f, [host] {
            if (auto h = host.lock()) h->ShowPassLevelSuccessPanel();
        });
    } else if (IsFail()) {
        if (!User().IsRevive) {
            Host().ShowRevivePanel();
            return;
        }
        Host().ShowPassLevelFailPanel();
    }
    users.SaveData();
}

void MainLogicManager::update(float deltaTime) {
    for (std::size_t i = 0; i < HeZiInfos.size(); ++i) {
        HeZiInfos[i]->Fly(deltaTime);
        HeZiInfos[i]->Move(deltaTime);
    }
    for (std::size_t i = 0; i < ZhuoZiInfos.size(); ++i)
        ZhuoZiInfos[i]->update(deltaTime);
}

// ------------------------------------------------------------------ the tools

bool MainLogicManager::HeZiUndoCellInfo() {
    const std::int32_t usable =
        std::min<std::int32_t>(HeZiCount(), static_cast<std::int32_t>(HeZiInfos.size()));
    std::int32_t last = -1;
    for (std::int32_t i = 0; i < usable && HeZiInfos[static_cast<std::size_t>(i)]->CellInfo; ++i)
        last = i;
    if (last < 0) {
        Host().ShowPopTip(66);
        return false;
    }
    ::HeZiInfo& slot = *HeZiInfos[static_cast<std::size_t>(last)];
    ::CellInfo* cell = slot.CellInfo;
    if (cell->IsInZhuoZi) {
        // It goes back to the table; with every table slot taken it has nowhere to go.
        auto free =
            std::find_if(ZhuoZiInfos.begin(), ZhuoZiInfos.end(), [](const auto& z) { return !z->CellInfo; });
        if (free == ZhuoZiInfos.end()) {
            Host().ShowPopTip(66);
            return false;
        }
        (*free)->CellInfo = cell;
        cell->ZhuoZiInfo = free->get();
        cell->HeZiInfo = nullptr;
    }
    slot.IsToHeZi = false;
    slot.IsFlying = true;
    slot.IsMove = false;  // a slide still under way would pull against the flight back forever
    return true;
}

bool MainLogicManager::HeZiRemoveCellInfo() {
    if (ZhuoZiInfos.size() > 3 && ZhuoZiInfos[0]->CellInfo && ZhuoZiInfos[3]->CellInfo) return false;
    const std::int32_t usable =
        std::min<std::int32_t>(HeZiCount(), static_cast<std::int32_t>(HeZiInfos.size()));
    std::vector<BoxRules::BoxCell> collected;
    for (std::int32_t i = 0; i < usable; ++i) {
        const ::HeZiInfo& slot = *HeZiInfos[static_cast<std::size_t>(i)];
        if (!slot.CellInfo) break;
        collected.push_back({slot.Index, slot.CellInfo->CellId, slot.CellTime});
    }
    if (collected.empty()) {
        Host().ShowPopTip(67);
        return false;
    }
    const auto choice = BoxRules::ChooseForTable(collected);
    for (const auto& [index, count] : choice.SameCounts)
        HeZiInfos[static_cast<std::size_t>(index)]->SameCellCount = count;
    std::vector<::ZhuoZiInfo*> free;
    for (auto& z : ZhuoZiInfos)
        if (!z->CellInfo) free.push_back(z.get());
    for (std::size_t j = 0; j < choice.Slots.size() && j < free.size(); ++j) {
        ::HeZiInfo& box = *HeZiInfos[static_cast<std::size_t>(choice.Slots[j])];
        ::ZhuoZiInfo& table = *free[j];
        ::CellInfo* cell = box.CellInfo;
        table.CellInfo = cell;
        cell->HeZiInfo = nullptr;
        cell->ZhuoZiInfo = &table;
        cell->IsInZhuoZi = true;
        table.IsRemove = true;
        EmptyBoxSlot(box);
        box.IsNull = true;
        // The cells it covered on the shelf are free now, also when it left in mid-flight
        // before its landing could uncover them.
        const auto downs = cell->DownCellInfos;
        cell->UpCellInfos.clear();
        cell->DownCellInfos.clear();
        for (::CellInfo* d : downs) {
            d->SetUpCellInfo();
            d->SetUpDownCellInfoState(true);
        }
    }
    HeZiCellMove();
    return true;
}

bool MainLogicManager::RefreshCellInfo(std::function<void()> callback) {
    const bool any = std::any_of(CellInfos.begin(), CellInfos.end(),
                                 [](const auto& c) { return c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo; });
    if (!any) return false;
    PlayRefreshCellTween(true, [this, callback = std::move(callback)]() mutable {
        // The shelf is read when the curtain is closed, so nothing that changed meanwhile is lost.
        std::vector<::CellInfo*> cells;
        std::vector<std::int32_t> layers;
        std::vector<std::int32_t> kinds;
        for (const auto& c : CellInfos) {
            if (!c->IsActive || c->HeZiInfo || c->ZhuoZiInfo) continue;
            cells.push_back(c.get());
            layers.push_back(c->Layer);
            kinds.push_back(c->CellId);
        }
        const auto changed = PuzzleRules::ShuffleByLayer(layers, kinds);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i]->CellId = kinds[i];
            if (std::find(changed.begin(), changed.end(), layers[i]) != changed.end())
                cells[i]->SetCellImage();
        }
        PlayRefreshCellTween(false, std::move(callback));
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
