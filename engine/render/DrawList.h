// The drawing order of the active tree: canvas sorting order first, then tree order.
// Input uses the same list, in reverse, to find the topmost raycast target.
#pragma once

#include "engine/render/Graphic.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;

struct DrawItem {
    Graphic* G = nullptr;
    int Order = 0;  // sorting order of the nearest canvas
    int Seq = 0;    // tree order
    DrawInfo Info;
    Affine HitToScreen;  // the node's own place, without the graphic's draw offset
    bool BlocksRaycasts = true;
    bool Interactable = true;
};

class DrawList {
public:
    // Canvas pixels (1080 wide, y down, origin top left) from world units.
    static Affine ScreenFromWorld();
    static Vec2 WorldFromScreen(Vec2 screen);
    // Canvas pixels covered by a node's layout rectangle.
    static Rect ScreenRect(const Node& node);
    static void Build(Node& root, std::vector<DrawItem>& out);
    // A hash of everything an item's drawing depends on (graphic, place, colour, content):
    // an item with the same key as last frame draws the same pixels.
    static std::uint64_t ItemKey(const DrawItem& item);
};

}  // namespace engine
