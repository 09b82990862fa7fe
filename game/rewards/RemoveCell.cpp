/*
 * Shows one task as a row and pays out its coins once. Init stores the task and wires the button;
 * Fill and Get then each ask TaskRules for a fresh row from the player's level, removal count and
 * claimed ids, so what is drawn and what a tap may claim follow the same rules. Get does not pay
 * by itself: it hands the reward panel a callback, and that callback records the id, adds the
 * coins, redraws the row and signals the change.
 */
#include "game/rewards/RemoveCell.h"

#include "game/rewards/GetInfo.h"
#include "game/rewards/logic/TaskRules.h"
#include "game/screens/ScreenPanel.h"
#include "game/tables/TableManager.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/TemplateRefs.h"

#include <algorithm>

namespace Rules = TaskRules;

namespace {

// Returns a reference into the player's data, so an id pushed onto it is recorded there directly.
// Level and removal tasks keep separate lists, so the same id in both tables does not mark both as
// claimed.
std::vector<int>& ClaimedIds(UserData& user, bool isPassLevel) {
    return isPassLevel ? user.GetLevelTaskIds : user.GetRemoveTaskIds;
}

void SetLabel(engine::Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

}  // namespace

void RemoveCell::BindRefs(const engine::TemplateRefs& refs) {
    GetBtn = refs.Find<engine::Button>("GetBtn");
    TipImage = refs.Find<engine::Node>("TipImage");
    TipImage1 = refs.Find<engine::Node>("TipImage1");
    Des = refs.Find<engine::Label>("Des");
    JinDu = refs.Find<engine::Label>("JinDu");
    Count = refs.Find<engine::Label>("Count");
    ProgressBar = refs.Find<engine::ProgressBar>("ProgressBar");
    TaskTip = refs.Find<engine::Node>("TaskTip");
}

void RemoveCell::Init(ScreenPanel& panel, bool isPassLevel, const TaskInfo& info,
                      std::function<void()> onClaimed) {
    _panel = engine::Handle<ScreenPanel>(&panel);
    _onClaimed = std::move(onClaimed);
    _isPassLevel = isPassLevel;
    _info = info;
    // TaskPanel calls Init again on the same row at every refill, so the listener is added once.
    // It reaches the task through Get, which reads the current _info, so a row given another task
    // needs no new wiring.
    if (!_isWired) {
        _isWired = true;
        engine::Handle<RemoveCell> self(this);
        UIUtil::AddListener(GetBtn.Get(), [self] {
            if (self) self->Get();
        });
    }
    Fill();
}

// Without a panel there is no player data to look in and the answer is false; Fill and Get both
// check the panel before they rely on it.
bool RemoveCell::IsClaimed() const {
    ScreenPanel* panel = _panel.Get();
    if (!panel) return false;
    const auto& ids = ClaimedIds(panel->Ctx().User(), _isPassLevel);
    return std::find(ids.begin(), ids.end(), _info.id) != ids.end();
}

void RemoveCell::Fill() {
    ScreenPanel* panel = _panel.Get();
    if (!panel) return;
    const UserData& user = panel->Ctx().User();
    const Rules::Row row = Rules::RowFor(_isPassLevel, {_info.id, _info.tag, _info.coin}, user.Level,
                                         user.TotalRemoveTimes, IsClaimed());
    UIUtil::SetObjectActive(TipImage.Get(), row.ShowTipImage);
    UIUtil::SetObjectActive(TipImage1.Get(), row.ShowTipImage1);
    SetLabel(Des.Get(), UIManager::FillPlaceholders(TableManager::GetTextById(row.DesText),
                                                    std::vector<std::string>{std::to_string(row.DesValue)}));
    SetLabel(JinDu.Get(), row.Progress);
    SetLabel(Count.Get(), row.Count);
    if (engine::ProgressBar* bar = ProgressBar.Get()) bar->SetValue(row.Bar);
    engine::Node* button = GetBtn ? GetBtn->GetNode() : nullptr;
    // The button and the note exclude each other: a finished task shows the button, claimed or
    // not, and an unfinished one shows TaskTip.
    UIUtil::SetObjectActive(button, row.Finished);
    if (engine::Node* note = TaskTip.Get()) {
        UIUtil::SetObjectActive(note, !row.Finished);
        // The note may carry the label itself or hold it in a child named "Text"; both template
        // shapes work.
        engine::Node* text = note->GetComponent<engine::Label>() ? note : note->Find("Text");
        if (text)
            SetLabel(text->GetComponent<engine::Label>(), TableManager::GetTextById(Rules::UnfinishedText));
    }
    if (!button) return;
    if (engine::Node* text = button->Find("Text"))
        if (auto* label = text->GetComponent<engine::Label>()) {
            label->SetText(TableManager::GetTextById(row.ButtonText));
            // The label's outline follows the button's tone: green to claim, grey once claimed.
            label->OutlineColor =
                row.Claimed ? engine::Color{0.35f, 0.35f, 0.35f} : engine::Color{0.18f, 0.49f, 0.12f};
        }
    // When the sprite can't be had, the button keeps the picture it has.
    if (auto* picture = button->GetComponent<engine::Image>())
        if (auto sprite = ResourceManager::Instance().GetSprite(row.ButtonPicture))
            picture->SetSprite(sprite);
}

void RemoveCell::Get() {
    ScreenPanel* panel = _panel.Get();
    UIManager* ui = UIManager::Instance();
    if (!panel || !ui) return;
    const UserData& user = panel->Ctx().User();
    // Worked out anew at the tap, as the level, the removal count or the claimed ids may have
    // changed since the row was last drawn.
    const Rules::Row row = Rules::RowFor(_isPassLevel, {_info.id, _info.tag, _info.coin}, user.Level,
                                         user.TotalRemoveTimes, IsClaimed());
    switch (Rules::OnClaim(row)) {
    case Rules::Claim::AlreadyClaimed:
        ui->ShowPopTip(Rules::AlreadyClaimedTip);
        return;
    case Rules::Claim::NotFinished:
        ui->ShowPopTip(Rules::NotFinishedTip);
        return;
    case Rules::Claim::Open:
        break;
    }
    // The reward panel's claim grants, whether or not this row is still there by then.
    ScreenContext* ctx = &panel->Ctx();
    // The callback may run after the row has been destroyed or given another task, so it takes
    // copies of the task and its kind, and handles for the row and panel.
    engine::Handle<RemoveCell> self(this);
    engine::Handle<ScreenPanel> owner = _panel;
    const bool isPassLevel = _isPassLevel;
    const TaskInfo info = _info;
    GetInfo reward{false, 0, info.coin,
                   [ctx, self, owner, isPassLevel, info, onClaimed = _onClaimed](bool doubled) {
                       auto& ids = ClaimedIds(ctx->User(), isPassLevel);
                       // The check in Get ran when the panel was opened, while the coins come
                       // later; looking the id up again here keeps a second callback for the same
                       // task from paying twice.
                       if (std::find(ids.begin(), ids.end(), info.id) != ids.end()) return;  // never twice
                       ids.push_back(info.id);
                       ctx->AddCoin(Rules::ClaimCoins(info.coin, doubled));  // saves the key with the coins
                       if (owner && self) {
                           self->Fill();
                           if (onClaimed) onClaimed();
                       }
                       // Emitted outside the check above, so listeners hear of the claim even when
                       // the task panel has closed meanwhile.
                       if (ScreenHub* hub = ScreenHub::Instance()) hub->TasksChanged.Emit();
                   }};
    ui->ShowPanel("GetPanel", std::move(reward));
}
