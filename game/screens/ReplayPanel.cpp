/*
 * Offers three buttons, two of which just close the panel, while the third opens the level
 * transition, lays the current level out again, redraws the main screen if it is open and then
 * closes too.
 */
#include "game/screens/ReplayPanel.h"

#include "game/ui/UIManager.h"

void ReplayPanel::BindRefs(const engine::TemplateRefs& refs) {
    ContinueBtn = Bind<engine::Button>(refs, "ContinueBtn");
    ReplayBtn = Bind<engine::Button>(refs, "ReplayBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
}

void ReplayPanel::Init() {
    BasePanel::Init();
    Wire(ContinueBtn.Get(), [this] { Close(); });
    Wire(ReplayBtn.Get(), [this] { Replay(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
}

void ReplayPanel::Replay() {
    ShowPanel("PassLevelPanel");
    Ctx().LayOutLevel();
    if (UIManager* ui = UIManager::Instance())
        if (ui->IsOpen("MainPanel")) ui->RefreshPanel("MainPanel");
    Close();
}
