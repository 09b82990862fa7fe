/*
 * Passes a message-box request on to the box held by the scene's UIManager, handing over the
 * callback; without a manager or a box it logs an error and drops the callback unrun.
 */
#include "game/ui/UIMessageBox.h"

#include "game/ui/MessagePanel.h"
#include "game/ui/UIManager.h"

#include "engine/log/Log.h"

void UIMessageBox::Show(int textId, std::function<void()> callback, const std::string& extraParam) {
    UIManager* ui = UIManager::Instance();
    MessagePanel* box = ui ? ui->MessagePanel.Get() : nullptr;
    if (!box) {
        engine::Log::Error("Message box " + std::to_string(textId) + " " + extraParam +
                           " cannot be shown: the scene has no message box");
        return;
    }
    box->Show(textId, std::move(callback), extraParam);
}
