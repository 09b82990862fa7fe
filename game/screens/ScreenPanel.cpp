/*
 * Guards a panel's callbacks against running after it closes, and forwards panel calls to the UI
 * manager when there is one.
 */
#include "game/screens/ScreenPanel.h"

#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include <memory>

ScreenHub* ScreenPanel::Hub() {
    return ScreenHub::Instance();
}

ScreenContext& ScreenPanel::Ctx() {
    return ScreenHub::Current();
}

void ScreenPanel::Wire(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                       const std::string& audio) {
    UIUtil::AddListener(button, WhileOpen(std::move(action)), isPlayAnimation, audio);
}

std::function<void()> ScreenPanel::WhileOpen(std::function<void()> action) {
    // The closure holds a handle rather than a bare `this`, because it may be called after the
    // panel is destroyed; the handle then tests false and the action is skipped.
    engine::Handle<engine::Component> self(this);
    return [self, action = std::move(action)] {
        if (self && action) action();
    };
}

void ScreenPanel::Delay(float seconds, std::function<void()> action) {
    // The context's timer fires whatever is open, so the guard has to be added here.
    Ctx().After(seconds, WhileOpen(std::move(action)));
}

BasePanel* ScreenPanel::ShowPanel(const std::string& name, std::any obj) {
    UIManager* ui = UIManager::Instance();
    // A null result covers both a missing manager and a panel it could not open.
    return ui ? ui->ShowPanel(name, std::move(obj)) : nullptr;
}

void ScreenPanel::HidePanel(const std::string& name) {
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(name);
}

void ScreenPanel::PopTip(int textId) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopTip(textId);
}
