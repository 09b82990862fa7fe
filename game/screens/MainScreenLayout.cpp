/*
 * Fits the parts around the board, which are children of this node's parent, to the layout that
 * PlayfieldPlacer works with. Place sizes the lucky lane and the curtain, then hands the top and
 * bottom bars to PlaceBar, which either restores their template placement or puts them in corners
 * beside the board. Update separately hides the lane while the tutorial runs.
 */
#include "game/screens/MainScreenLayout.h"

#include "game/screens/ScreenHub.h"

#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"

namespace {
using L = PlayfieldLayout;
constexpr float LaneHeight = 240;  // holds the box at rest and at the bottom of its bobbing
constexpr float CurtainHalfWidth = 760;
}  // namespace

void MainScreenLayout::Update(float dt) {
    PlayfieldPlacer::Update(dt);
    // The lucky box goes on crossing meanwhile; it only cannot be seen or tapped.
    if (engine::Node* lane = Part("LuckyLane")) {
        ScreenHub* hub = ScreenHub::Instance();
        // Without a hub this is false, so the lane stays visible.
        const bool guiding = hub && hub->Context().IsGuiding();
        // Equal values mean the lane is in the wrong state, shown while guiding or hidden
        // otherwise; SetActive is called only then, not every frame.
        if (lane->ActiveSelf() == guiding) lane->SetActive(!guiding);
    }
}

engine::Node* MainScreenLayout::Part(const char* name) const {
    engine::Node* screen = GetNode() ? GetNode()->Parent() : nullptr;
    return screen ? screen->Find(name) : nullptr;
}

void MainScreenLayout::Place(const PlayfieldLayout& layout, engine::Vec2) {
    if (engine::Node* lane = Part("LuckyLane")) {
        lane->SetAnchoredPosition({0, layout.LaneY});
        lane->SetSize({layout.LaneWidth, LaneHeight});
        if (engine::Node* carrier = lane->Find("Carrier"))
            carrier->SetLocalScale({L::LaneScale, L::LaneScale, 1});
    }
    if (engine::Node* curtain = Part("ChuangLian")) {
        const float scale = layout.BoardScale;
        // Divided by the scale because the node is scaled as well: a height of 900 at 1.5 is set
        // as 600 and drawn as 900.
        const float height = layout.CurtainHeight / scale;
        curtain->SetLocalScale({scale, scale, 1});
        curtain->SetAnchoredPosition({0, layout.CurtainY});
        curtain->SetSize({L::BoardWidth, height});
        for (const char* half : {"Left", "Right"})
            if (engine::Node* n = curtain->Find(half)) n->SetSize({CurtainHalfWidth, height});
    }
    // Corners are {0, 1} for top left and {1, 0} for bottom right.
    PlaceBar(Part("Top"), _top, {0, 1});
    PlaceBar(Part("Bottom"), _tools, {1, 0});
}

void MainScreenLayout::PlaceBar(engine::Node* bar, std::optional<BarPlace>& original, engine::Vec2 corner) {
    if (!bar) return;
    // Recorded once, before the first change; taken later, it could hold the corner placement and
    // the way back would be lost.
    if (!original)
        original = BarPlace{bar->AnchorMin(), bar->AnchorMax(),        bar->Pivot(),
                            bar->SizeDelta(), bar->AnchoredPosition(), bar->LocalScale()};
    // Anchors and pivot go first, since the size delta and position are measured from them.
    if (!Layout().BarsAside) {
        bar->SetAnchors(original->AnchorMin, original->AnchorMax);
        bar->SetPivot(original->Pivot);
        bar->SetSizeDelta(original->SizeDelta);
        bar->SetLocalScale(original->Scale);
        bar->SetAnchoredPosition(original->Position);
        bar->Relayout();
        return;
    }
    // Its content keeps the width it was made for, in the corner, as large as the side allows.
    const float height = original->SizeDelta.Y;
    // Both anchors meet in one point, so the bar has a fixed size instead of stretching with its
    // parent.
    bar->SetAnchors(corner, corner);
    bar->SetPivot(corner);
    bar->SetSize({L::BarsWidth, height});
    bar->SetLocalScale({Layout().BarsScale, Layout().BarsScale, 1});
    // The margin points inward on both axes: the bottom right corner gives a negative X and a
    // positive Y.
    const float inX = corner.X == 0 ? L::SideMargin : -L::SideMargin;
    const float inY = corner.Y == 0 ? L::SideMargin : -L::SideMargin;
    bar->SetAnchoredPosition({inX, inY});
    bar->Relayout();
}
