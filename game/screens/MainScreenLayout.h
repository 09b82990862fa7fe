// Places the main screen's own parts for the screen's shape, in step with the board
// (PlayfieldLayout): the lucky box's lane in the band it crosses without covering a cell, the
// curtain over the shelves, and on a screen much wider than tall the top bar in the top left
// corner and the tools in the bottom right. The lane is hidden while the tutorial runs, so
// nothing of it shows through the tutorial's window. Sits on a child of the main screen.
#pragma once

#include "game/puzzle/PlayfieldPlacer.h"

#include <optional>

namespace engine {
class Node;
}

class MainScreenLayout : public engine::ComponentT<MainScreenLayout, PlayfieldPlacer> {
public:
    void Update(float dt) override;

protected:
    void Place(const PlayfieldLayout& layout, engine::Vec2 canvas) override;

private:
    // A bar's place as its template gives it, to go back to when the screen turns tall again.
    struct BarPlace {
        engine::Vec2 AnchorMin, AnchorMax, Pivot, SizeDelta, Position;
        engine::Vec3 Scale;
    };
    engine::Node* Part(const char* name) const;
    void PlaceBar(engine::Node* bar, std::optional<BarPlace>& original, engine::Vec2 corner);

    std::optional<BarPlace> _top, _tools;
};
