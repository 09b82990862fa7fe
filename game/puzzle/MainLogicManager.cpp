// MainLogicManager: what a tap, a landing, a frame and a tool do. Each asks the board, then
// hands its outcome to the mirror (MainLogicMirror.cpp) and to the rest of the game.
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/MainLogicParts.h"

#include "engine/log/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/TimeUtils.h"
#include "game/player/UserManager.h"
#include "game/rules/BoxRules.h"

#include <algorithm>

using namespace mainlogic;

PuzzleHost& MainLogicManager::Host() {
    // A default host is made on first use if none was set, so callers can use the result without a
    // null check.
    if (!_host) _host = std::make_shared<PuzzleHost>();
    return *_host;
}

UserData& MainLogicManager::User() const {
    auto& users = UserManager::Instance();
    if (!users.UserData) {
        engine::Log::Error("MainLogicManager: no player record yet; the board uses a fresh one");
        // The fresh record is stored, not just returned, so later calls find the same one and the
        // reference stays valid.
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
    // Scene slots beyond the board's limit are not passed on; SyncViews shows such slots as empty.
    s.BoxSlots = std::min(static_cast<std::int32_t>(HeZiInfos.size()), Board::MaxSlots);
    s.TableSlots = std::min(static_cast<std::int32_t>(ZhuoZiInfos.size()), Board::MaxSlots);
    s.UsableSlots = HeZiCount();
    return s;
}

// A cell's position in CellInfos is its index on the board. A pointer that isn't in the list gives
// None, which callers treat as nothing to do.
std::int32_t MainLogicManager::IndexOf(const ::CellInfo* cell) const {
    for (std::size_t i = 0; i < CellInfos.size(); ++i)
        if (CellInfos[i].get() == cell) return static_cast<std::int32_t>(i);
    return Board::None;
}

void MainLogicManager::CelebrateClear() {
    // A wave of bursts over the emptied shelf while the level's end waits to be told.
    if (!Game || !Game->HuoJiaGroups) return;
    // The groups are collected as handles because the bursts start later, when a group's object
    // may already be gone.
    std::vector<engine::Handle<engine::Node>> groups;
    for (const auto& group : GroupInfos)
        if (group->GroupObject) groups.emplace_back(group->GroupObject.Get());
    std::weak_ptr<PuzzleHost> host = _host;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Group 0 bursts after 0.3 s, group 10 after 0.3 + 10 * 0.05 = 0.8 s.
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

// ------------------------------------------------------------------ the box

bool MainLogicManager::IsCanClickCell() const {
    return _board.IsCanClickCell();
}

void MainLogicManager::OnCellTap(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return;
    // The number of usable slots lives in the player record, so the board is given the current
    // value before each decision that depends on it.
    _board.SetUsableSlots(HeZiCount());
    const auto refusal = _board.CanTap(index);
    if (refusal == Board::Refusal::Covered) cell->Nudge();
    // A full box is let through on purpose: HeZiAddCellInfo is refused by the board in turn, and
    // its false result brings up the tip. Other refusals end here without one.
    if (refusal != Board::Refusal::None && refusal != Board::Refusal::BoxFull) return;
    if (!HeZiAddCellInfo(cell)) Host().ShowPopTip(65);
}

bool MainLogicManager::HeZiAddCellInfo(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index == Board::None) return false;
    _board.SetUsableSlots(HeZiCount());
    // The board decides and changes first; a refusal returns before any view is touched.
    const auto out = _board.Insert(index, TimeUtils::Instance().Time(), Random());
    if (!out.Accepted()) return false;
    ShowInsert(out, cell);  // the slots, new cells' views, then every view in step
    // ShowInsert may have added views for refilled cells, so which cells of the stack are visible
    // can only be settled after it.
    SetShowLayer(cell);
    // The cell it leaves lights up as it goes; the landing uncovers it for taps (and drops it).
    for (::CellInfo* below : cell->DownCellInfos)
        below->Brighten();
    return true;
}

bool MainLogicManager::Remove(bool isTag) {
    const std::int32_t at = BoxRules::FindTriple(_board.BoxKinds());
    if (at < 0) return false;
    // Marking only sets flags on the slot views and leaves the board alone; clearing changes the
    // board and then replays the result on the scene.
    if (isTag) {
        MarkTriple(at);
        return true;
    }
    ApplyClear(_board.ClearTriple(), true);
    SyncViews();
    return true;
}

void MainLogicManager::ApplyClear(const ::Board::Clear& clear, bool withEffects) {
    // A clear without a triple is a normal outcome, so OnCellLanded can pass its result on without
    // checking.
    if (clear.At == Board::None) return;
    UserData& user = User();
    user.TotalRemoveTimes += 1;
    user.CurrentLevelRemoveTimes += 1;
    // The triple is always three neighbouring slots starting at At: 2 means slots 2, 3 and 4.
    std::array<::HeZiInfo*, 3> slots{HeZiInfos[Ix(clear.At)].get(), HeZiInfos[Ix(clear.At) + 1].get(),
                                     HeZiInfos[Ix(clear.At) + 2].get()};
    if (withEffects) {
        for (auto* s : slots) {
            engine::Node* vanish = Host().InstanceTemplate(RemoveAnimationPath, s->HeZiObject.Get());
            if (!vanish) continue;
            vanish->SetLocalPosition({0, 25, 0});
            // The vanish may be gone before its two seconds are over; the handle then yields null
            // and nothing is destroyed twice.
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
    // Comes after the effects and the reward, because it empties the slots and moves other cells
    // into them.
    ShowCleared(clear);
    if (withEffects) AudioManager::Instance().Combo();
}

void MainLogicManager::HeZiCellMove() {
    // CloseGaps has already changed the board when the loop starts; the loop repeats each move on
    // the views so that the cells slide over.
    for (const auto& move : _board.CloseGaps())
        MoveBoxView(move.From, move.To);
    SyncViews();
}

bool MainLogicManager::IsSuccess() const {
    return _board.IsSuccess();
}

// Reads the slot views, so a cell still flying in already counts as filling its slot. No usable
// slots count as a full box, and with 8 usable but only 7 in the scene, 7 are checked.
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
    // Taken before SetActive, which would hide whether the slot was visible already; only a slot
    // that newly appears is animated.
    const bool appears = shown && !last->ActiveSelf();
    last->SetActive(shown);
    if (!appears || !isPopIn) return;
    // A slot just bought grows into its place where the offer stood.
    last->SetLocalScale(0.4f);
    engine::Tweens::Scale(last, 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetTarget(last);
}

void MainLogicManager::SetHeZiAddState() {
    UserData& user = User();
    // Once the recorded count has passed 3 the offer stands, and later calls leave it alone even
    // if the box empties again.
    if (user.HeZiCount > 7 || user.CurrentLevelHeZiCellCount > 3) return;
    // Up to the threshold the record follows the box in both directions: 2, 3, 2 changes nothing,
    // while 4 makes the offer.
    user.CurrentLevelHeZiCellCount = HeZiCellCount();
    if (user.CurrentLevelHeZiCellCount > 3) {
        if (!HeZiInfos.empty())
            if (engine::Node* last = HeZiInfos.back()->HeZiObject.Get()) last->SetActive(true);
        if (Game) Game->SetHeZiAdd();
    }
}

void MainLogicManager::OnCellLanded(::HeZiInfo& slot) {
    auto& users = UserManager::Instance();
    // The guide moves on with each landing while it is active, before the board is asked what the
    // landing means.
    if (users.IsGuiding()) {
        User().GuideIndex += 1;
        Host().RefreshGuidePanel();
    }
    _board.SetUsableSlots(HeZiCount());
    // Land updates the board and returns all consequences at once: the cell uncovered, the triple
    // cleared and whether the level is won or lost. None means no cell landed in this slot, and
    // nothing further is shown or saved.
    const auto out = _board.Land(slot.Index);
    if (out.Cell == Board::None) return;
    if (out.Uncovered != Board::None) CellInfos[Ix(out.Uncovered)]->SetLook(true, true);
    // The clear is played while the slots still hold their cells; SyncViews then brings every view
    // in line with the board.
    ApplyClear(out.Cleared, true);
    SyncViews();
    if (out.Cleared.At != Board::None) Host().RefreshTaskRedPoint();
    if (out.Won) {
        CelebrateClear();
        Host().SetMask(true, 2.f, "");
        std::weak_ptr<PuzzleHost> host = _host;
        // The panel waits while the bursts run: by 1.5 s the first 25 groups have started. The
        // host is held weakly, so no panel opens if it is gone by then.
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
    // Saved last, so the guide step, the removal counters and the board after the landing are
    // stored together.
    users.SaveData();
}

void MainLogicManager::OnCellReturned(::HeZiInfo& slot) {
    const auto out = _board.EndReturn(slot.Index);
    if (out.Cell == Board::None) return;
    ShowReturned(slot, out);
}

void MainLogicManager::update(float deltaTime) {
    // A landing can shift cells between slots while this loop runs. A cell moved from slot 5 to
    // slot 2 while slot 4 is being handled gets its next step in the following frame.
    for (std::size_t i = 0; i < HeZiInfos.size(); ++i) {
        const auto end = HeZiInfos[i]->Fly(deltaTime);
        if (end == ::HeZiInfo::FlightEnd::Landed)
            OnCellLanded(*HeZiInfos[i]);
        else if (end == ::HeZiInfo::FlightEnd::Returned)
            OnCellReturned(*HeZiInfos[i]);
        // A cell shifted while flying in carries both flags, so it is pulled towards the same
        // landing point by Fly and Move in one frame. A cell flying out never slides, which
        // MoveBoxView and ShowUndo ensure.
        HeZiInfos[i]->Move(deltaTime);
    }
    // An update that returns true is followed by a save at once.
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
    ShowUndo(out.Slot);
    return true;
}

bool MainLogicManager::HeZiRemoveCellInfo() {
    _board.SetUsableSlots(HeZiCount());
    const auto out = _board.Remove();
    // A full table is refused without a tip; only an empty box shows one.
    if (out.Result == Board::RemoveResult::TableFull) return false;
    if (out.Result == Board::RemoveResult::BoxEmpty) {
        Host().ShowPopTip(67);
        return false;
    }
    ShowRemoved(out);
    return true;
}

bool MainLogicManager::RefreshCellInfo(std::function<void()> callback) {
    // When the board refuses, the curtain stays as it is and the callback is dropped without being
    // called.
    if (!_board.CanRefresh()) return false;
    // The caller's callback is carried through the closing curtain and handed to the opening one;
    // the lambda is mutable so that it can be moved on.
    PlayRefreshCellTween(true, [callback = std::move(callback)]() mutable {
        // The shelf is read when the curtain is closed, so nothing that changed meanwhile is lost.
        auto& core = MainLogicManager::Instance();
        const auto out = core._board.Refresh(Random());
        // Copies the new kinds into the cells' CellId before their pictures are set again.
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
    // The first cell sets the kind even when it is already in the box or gone. The search then
    // skips boxed and inactive cells, so after each tap it yields another cell of the same kind.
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
    // The kind is changed on the board first: a CellId written only to the view would be
    // overwritten by the next SyncViews.
    _board.SetKind(index, kind);
    SyncViews();
    cell->SetCellImage();
}
