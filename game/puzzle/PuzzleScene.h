// The scene references of the puzzle: the shelves (one per level), the box and table with their
// slots, the cell template and the extra-slot button. The scene root component derives from it,
// and the puzzle core reaches the scene only through it.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/puzzle/BoardLayout.h"

#include <vector>

class PuzzleScene {
public:
    virtual ~PuzzleScene() = default;

    std::vector<engine::Handle<engine::Node>> HuoJias;  // shelves; entry 0 is the shelf of level 1
    engine::Handle<engine::Node> HuoJia;                // the shelf of the current level (SetHuoJia)
    engine::Handle<engine::Node> HuoJiaGroups;          // its child "groups": the shelf groups
    engine::Handle<engine::Node> HeZi;                  // the box; children are the slots "1".."8"
    engine::Handle<engine::Node> ZhuoZi;                // the table; children are the slots "1".."6"
    engine::Handle<engine::Node> CellGo;                // the cell template, copied for every cell
    engine::Handle<engine::Button> HeZiAdd1;  // the extra-slot button; its parent is shown or hidden
    engine::Handle<BoardLayout> Layout;       // places it all for the screen's shape (may be absent)

    // Binds the fields to a board built from the template "scenes/Board": "HuoJia1".."HuoJia3",
    // "HeZi", "ZhuoZi", "CellGo" and "HeZiAdd1" found by name anywhere below `board`. Returns
    // false, with one error line naming what is missing, when a part is not there.
    bool BindBoard(engine::Node& board);

    // Shows the shelf of UserData.Level, hides the others, and sets HuoJia and HuoJiaGroups.
    virtual void SetHuoJia();
    // Shows the extra-slot button's parent while fewer than 8 box slots are usable, bouncing the
    // button up and down by 30 every 0.8 s; hides it once the eighth slot is bought.
    virtual void SetHeZiAdd();

private:
    engine::TweenHandle _heZiAddBounce;
    float _heZiAddRestY = 0;
    bool _heZiAddRestKnown = false;
};
