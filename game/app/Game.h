// The scene root of the puzzle: holds the scene references of the shelves, the box, the
// table, the cell template and the extra-slot button, and drives the puzzle core every frame.
#pragma once

#include "game/puzzle/PuzzleScene.h"

#include "engine/scene/Component.h"

#include <functional>

class Game : public engine::ComponentT<Game>, public PuzzleScene {
public:
    static constexpr const char* HeZiAddPanelName = "HeZiAddPanel";  // the extra-slot offer

    void Init();
    void HeZiAdd();

    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;
};
