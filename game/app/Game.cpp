#include "game/app/Game.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>
#include <string>

void Game::BindRefs(const engine::TemplateRefs& refs) {
    HuoJias.clear();
    // "HuoJias.0", "HuoJias.1", ... in order.
    std::vector<std::pair<int, std::string>> shelves;
    for (auto& [field, path] : RefPaths)
        if (field.rfind("HuoJias.", 0) == 0) shelves.emplace_back(std::stoi(field.substr(8)), field);
    std::sort(shelves.begin(), shelves.end());
    for (auto& [index, field] : shelves)
        HuoJias.emplace_back(refs.GetNode(field));
    if (refs.Has("HeZi")) HeZi = engine::Handle<engine::Node>(refs.GetNode("HeZi"));
    if (refs.Has("ZhuoZi")) ZhuoZi = engine::Handle<engine::Node>(refs.GetNode("ZhuoZi"));
    if (refs.Has("CellGo")) CellGo = engine::Handle<engine::Node>(refs.GetNode("CellGo"));
    if (refs.Has("HeZiAdd1")) HeZiAdd1 = engine::Handle<engine::Button>(refs.Get<engine::Button>("HeZiAdd1"));
}

void Game::Init() {
    GetNode()->SetActive(true);
    if (PuzzleInit) PuzzleInit(*this);
    if (engine::Button* b = HeZiAdd1.Get()) {
        if (WireButton)
            WireButton(b, [this] { HeZiAdd(); });
        else
            b->AddListener([this] { HeZiAdd(); });
    }
    SetHeZiAdd();
}

void Game::SetHuoJia() {
    int level = CurrentLevel ? CurrentLevel() : 1;
    for (std::size_t i = 0; i < HuoJias.size(); ++i)
        if (engine::Node* shelf = HuoJias[i].Get()) shelf->SetActive(level == static_cast<int>(i) + 1);
    if (level < 1 || level > static_cast<int>(HuoJias.size())) {
        engine::Log::Error("Game.SetHuoJia: no shelf for level " + std::to_string(level));
        HuoJia.Reset();
        HuoJiaGroups.Reset();
        return;
    }
    HuoJia = HuoJias[level - 1];
    HuoJiaGroups = engine::Handle<engine::Node>(HuoJia ? HuoJia->Find("groups") : nullptr);
}

void Game::SetHeZiAdd() {
    engine::Button* button = HeZiAdd1.Get();
    if (!button) return;
    engine::Node* node = button->GetNode();
    int count = BoxSlotCount ? BoxSlotCount() : 7;
    if (node->Parent()) node->Parent()->SetActive(count < 8);
    if (count < 8) {
        float y = node->LocalPosition().Y;
        BounceTweens.push_back(
            engine::Tweens::LocalMoveY(node, y + 30, 0.8f).SetLoops(-1, engine::LoopType::Yoyo));
    }
}

void Game::HeZiAdd() {
    int count = BoxSlotCount ? BoxSlotCount() : 7;
    if (count < 8 && ShowHeZiAddPanel) ShowHeZiAddPanel();
}

void Game::Update(float dt) {
    // Before Init the puzzle core has no slots and does nothing.
    if (PuzzleUpdate) PuzzleUpdate(dt);
}
