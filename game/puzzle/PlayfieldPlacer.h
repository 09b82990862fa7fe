// A component that places its parts from the play screen's layout (PlayfieldLayout): when it
// starts and again whenever the canvas changes shape. The board and the main screen each have
// one, so that their parts stay in step.
#pragma once

#include "game/rules/PlayfieldLayout.h"

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

class PlayfieldPlacer : public engine::Component {
public:
    void Start() override;
    void Update(float dt) override;

    // Places the parts for the canvas as it is now.
    void Apply();
    const PlayfieldLayout& Layout() const { return _layout; }

protected:
    virtual void Place(const PlayfieldLayout& layout, engine::Vec2 canvas) = 0;

private:
    PlayfieldLayout _layout;
    engine::Vec2 _canvas{-1, -1};  // the canvas the layout was made for
};
