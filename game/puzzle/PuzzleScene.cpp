/*
 * Finds the board's parts by name, then shows the shelf and the extra-slot button that suit the
 * player's data. BindBoard comes first, since the two Set methods work on the handles it fills.
 * SetHuoJia must run again after each change of level, because the level set-up reads its groups
 * from HuoJiaGroups. Without user data the level counts as 1 and the box as having 7 slots.
 */
#include "game/puzzle/PuzzleScene.h"

#include "engine/log/Log.h"
#include "game/player/UserManager.h"

#include <string>

namespace {

engine::Node* FindByName(engine::Node& root, const std::string& name) {
    engine::Node* found = nullptr;
    root.Visit([&](engine::Node& n) {
        // The first live match in visiting order wins; the visit runs on, but later nodes of the
        // same name are ignored.
        if (!found && n.Name() == name && !n.IsDestroyed()) found = &n;
    });
    return found;
}

}  // namespace

bool PuzzleScene::BindBoard(engine::Node& board) {
    std::string missing;
    // Collects each absent name instead of stopping, so one error line can list them all.
    auto need = [&](const std::string& name) {
        engine::Node* n = FindByName(board, name);
        if (!n) missing += (missing.empty() ? "" : ", ") + name;
        return n;
    };
    HuoJias.clear();
    for (int i = 1; i <= 3; ++i)
        HuoJias.emplace_back(need("HuoJia" + std::to_string(i)));
    HeZi = need("HeZi");
    ZhuoZi = need("ZhuoZi");
    CellGo = need("CellGo");
    engine::Node* add = need("HeZiAdd1");
    HeZiAdd1 = add ? add->GetComponent<engine::Button>() : nullptr;
    Layout = board.GetComponent<BoardLayout>();
    if (add && !HeZiAdd1) missing += (missing.empty() ? "" : ", ") + std::string("HeZiAdd1's Button");
    if (!missing.empty()) {
        engine::Log::Error("Board: the scene lacks " + missing);
        return false;
    }
    return true;
}

void PuzzleScene::SetHuoJia() {
    auto& users = UserManager::Instance();
    const int level = users.UserData ? users.UserData->Level : 1;
    int shown = level;
    if (!HuoJias.empty() && (level < 1 || level > static_cast<int>(HuoJias.size()))) {
        // Level 0 shows shelf 1, and level 5 with three shelves shows shelf 3. This keeps shown -
        // 1 a valid index below.
        shown = level < 1 ? 1 : static_cast<int>(HuoJias.size());
        engine::Log::Error("SetHuoJia: level " + std::to_string(level) + " has no shelf; showing shelf " +
                           std::to_string(shown));
    }
    for (std::size_t i = 0; i < HuoJias.size(); ++i)
        if (auto* shelf = HuoJias[i].Get()) shelf->SetActive(static_cast<int>(i) + 1 == shown);
    HuoJia = HuoJias.empty() ? nullptr : HuoJias[static_cast<std::size_t>(shown - 1)];
    HuoJiaGroups = HuoJia ? HuoJia->Find("groups") : nullptr;
}

void PuzzleScene::SetHeZiAdd() {
    auto& users = UserManager::Instance();
    const int heZiCount = users.UserData ? users.UserData->HeZiCount : 7;
    engine::Node* button = HeZiAdd1 ? HeZiAdd1->GetNode() : nullptr;
    if (!button) return;
    if (engine::Node* holder = button->Parent()) holder->SetActive(heZiCount < 8);
    if (heZiCount >= 8) return;
    // One bounce at a time from the button's resting height: a second bounce started mid-way
    // would take the raised height as its base and walk the button up the screen.
    if (!_heZiAddRestKnown) {
        _heZiAddRestY = button->LocalPosition().Y;
        _heZiAddRestKnown = true;
    }
    _heZiAddBounce.Kill();
    button->SetLocalY(_heZiAddRestY);
    _heZiAddBounce =
        engine::Tweens::LocalMoveY(button, _heZiAddRestY + 30, 0.8f).SetLoops(-1, engine::LoopType::Yoyo);
}
