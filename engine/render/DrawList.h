// The drawing order of the active tree: canvas sorting order first, then tree order.
// Input uses the same list, in reverse, to find the topmost raycast target.
#pragma once

#include "engine/render/Graphic.h"

#include <vector>

namespace engine {

class Node;

struct DrawItem {
    Graphic* G = nullptr;
    int Order = 0;  // sorting order of the nearest canvas
    int Seq = 0;    // tree order
    DrawInfo Info;
    bool BlocksRaycasts = true;
    bool Interactable = true;
};

class DrawList {
public:
    // Design pixels (1080x1920, y down) from world units.
    static Affine ScreenFromWorld();
    static Vec2 WorldFromScreen(Vec2 screen);
    static void Build(Node& root, std::vector<DrawItem>& out);
};

}  // namespace engine
