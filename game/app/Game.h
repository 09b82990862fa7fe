// The scene root of the puzzle: holds the scene references of the shelves, the box, the
// table, the cell template and the extra-slot button, and drives the puzzle core every frame.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

#include <functional>
#include <vector>

class Game : public engine::ComponentT<Game> {
public:
    std::vector<engine::Handle<engine::Node>> HuoJias;  // one shelf per level; entry 0 is level 1
    engine::Handle<engine::Node> HuoJia;                // the shelf of the current level
    engine::Handle<engine::Node> HuoJiaGroups;          // its child "groups"
    engine::Handle<engine::Node> HeZi;                  // the box; children are slots "1".."8"
    engine::Handle<engine::Node> ZhuoZi;                // the table; children are slots "1".."6"
    engine::Handle<engine::Node> CellGo;                // the cell template
    engine::Handle<engine::Button> HeZiAdd1;            // the extra-slot button

    // The puzzle core and the extra-slot offer, reached through these so that the scene root
    // does not depend on what it drives (the game's wiring fills them in).
    static inline std::function<void(Game&)> PuzzleInit;    // MainLogicManager.Init
    static inline std::function<void(float)> PuzzleUpdate;  // MainLogicManager.update
    static inline std::function<int()> BoxSlotCount;        // UserData.HeZiCount
    static inline std::function<int()> CurrentLevel;        // UserData.Level
    static inline std::function<void()> ShowHeZiAddPanel;   // UIManager.ShowPanel<HeZiAddPanel>
    static inline std::function<void(engine::Button*, std::function<void()>)>
        WireButton;  // UIUtil.AddListener

    void Init();
    void SetHuoJia();
    void SetHeZiAdd();
    void HeZiAdd();

    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    // Tweens started by SetHeZiAdd (each call adds one; none is stopped).
    std::vector<engine::TweenHandle> BounceTweens;
};
