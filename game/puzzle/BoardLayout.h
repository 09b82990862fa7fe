// Places the board for the screen's shape: every shelf centred in the height the play screen
// leaves it, the table in its own row above the box, the box above the tools, all at one scale
// (PlayfieldLayout). Sits on the board's root; lays out again whenever the canvas changes shape,
// and the puzzle core then takes its landing points and the cells' places from the new layout.
#pragma once

#include "game/puzzle/PlayfieldPlacer.h"

#include <functional>

class BoardLayout : public engine::ComponentT<BoardLayout, PlayfieldPlacer> {
public:
    // Called after every layout; the puzzle core sets it when it takes the board (Init).
    std::function<void()> Moved;

protected:
    void Place(const PlayfieldLayout& layout, engine::Vec2 canvas) override;
};
