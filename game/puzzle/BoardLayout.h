// Places the board for the screen's shape: every shelf centred in the height the play screen
// leaves it, the table in its own row above the box, the box above the tools, all at one scale
// (PlayfieldLayout). Sits on the board's root; lays out again whenever the canvas changes shape,
// and the puzzle core then takes its landing points and the cells' places from the new layout.
#pragma once

#include "game/puzzle/rules/PlayfieldLayout.h"

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

class BoardLayout : public engine::ComponentT<BoardLayout> {
public:
    void Start() override;
    void Update(float dt) override;

    // Lays the board out for the canvas as it is now.
    void Apply();
    const PlayfieldLayout& Layout() const { return _layout; }

private:
    PlayfieldLayout _layout;
    engine::Vec2 _canvas{-1, -1};  // the canvas the layout was made for
};
