#include "game/app/Game.h"

#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/ui/UIManager.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"

void Game::BindRefs(const engine::TemplateRefs& refs) {
    // The board template sits under the Game node; its parts are found by name.
    engine::Node* board = refs.Has("Board") ? refs.GetNode("Board") : GetNode();
    if (board) BindBoard(*board);
}

void Game::Init() {
    GetNode()->SetActive(true);
    // The board takes its place for the screen before any cell is made on it.
    if (BoardLayout* layout = Layout.Get()) layout->Apply();
    auto& logic = MainLogicManager::Instance();
    logic.Game = this;
    logic.Init();
    if (engine::Button* b = HeZiAdd1.Get())
        logic.Host().AddListener(
            b, [this] { HeZiAdd(); }, true, "Click_Button");
    SetHeZiAdd();
}

void Game::HeZiAdd() {
    auto& users = UserManager::Instance();
    int count = users.UserData ? users.UserData->HeZiCount : 7;
    if (count >= 8) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(HeZiAddPanelName);
}

void Game::Update(float dt) {
    // Before Init the puzzle core has no slots and does nothing.
    MainLogicManager::Instance().update(dt);
}
