/*
 * Carries the puzzle core's requests to the panels, screens and host bridge, looking the target up
 * on each call instead of keeping a pointer. Tips, the mask and the curtain fall back to the
 * PuzzleHost version when their target is absent. Panel openings, the badge signal and the
 * tutorial refresh are simply dropped in that case.
 */
#include "game/app/GamePuzzleHost.h"

#include "game/host/SdkManager.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/rewards/RemovalReward.h"
#include "game/screens/MainPanel.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/Node.h"

void GamePuzzleHost::ShowPopTip(int textId) {
    if (UIManager* ui = UIManager::Instance())
        ui->ShowPopTip(textId);
    else
        PuzzleHost::ShowPopTip(textId);
}

void GamePuzzleHost::SetMask(bool isShow, float seconds, const std::string& tipText) {
    if (UIManager* ui = UIManager::Instance())
        ui->SetMask(isShow, seconds, tipText);
    else
        PuzzleHost::SetMask(isShow, seconds, tipText);
}

namespace {
void Show(const char* panel) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(panel);
}
}  // namespace

void GamePuzzleHost::ShowPassLevelSuccessPanel() {
    Show("PassLevelSuccessPanel");
}
void GamePuzzleHost::ShowRevivePanel() {
    Show("RevivePanel");
}
void GamePuzzleHost::ShowPassLevelFailPanel() {
    Show("PassLevelFailPanel");
}

void GamePuzzleHost::RefreshTaskRedPoint() {
    if (ScreenHub* hub = ScreenHub::Instance()) hub->TasksChanged.Emit();
}

void GamePuzzleHost::ChuangLianTween(bool isToCenter, std::function<void()> callback) {
    UIManager* ui = UIManager::Instance();
    // The panel is fetched only when it is open. The callback moves into exactly one of the two
    // branches, so it is handed on even without a main panel.
    if (MainPanel* main = ui && ui->IsOpen("MainPanel") ? ui->GetUIPanel<MainPanel>() : nullptr)
        main->ChuangLianTween(isToCenter, std::move(callback));
    else
        PuzzleHost::ChuangLianTween(isToCenter, std::move(callback));
}

void GamePuzzleHost::RefreshGuidePanel() {
    if (UIManager* ui = UIManager::Instance())
        if (ui->IsOpen("GuidePanel")) ui->RefreshPanel("GuidePanel");
}

void GamePuzzleHost::RemovalReward(const std::array<HeZiInfo*, 3>& slots) {
    ::RemovalReward::Run(slots[1] ? slots[1]->HeZiObject.Get() : nullptr);
}

bool GamePuzzleHost::IsHideGold() {
    return SdkManager::Instance().IsHideGold;
}

void GamePuzzleHost::AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                                 const std::string& audio) {
    UIUtil::AddListener(button, std::move(action), isPlayAnimation, audio);
}

engine::Node* GamePuzzleHost::InstanceTemplate(const std::string& path, engine::Node* parent) {
    // Checked before the copy is made, as there would be no node to own it. On success the parent
    // takes ownership and the caller gets a plain pointer.
    if (!parent) return nullptr;
    auto copy = ResourceManager::Instance().InstanceTemplate(path);
    return copy ? parent->AddChild(std::move(copy)) : nullptr;
}
