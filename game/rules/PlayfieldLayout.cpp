/*
 * Builds a stacked layout and, on canvases wider than tall, a second one with the bars aside,
 * which wins only if its bars stay readable and its board is larger. Place fixes the lane at the
 * top and the box at the bottom, then scales the board to fit between them.
 */
#include "game/rules/PlayfieldLayout.h"

#include <algorithm>

namespace {

PlayfieldLayout Place(float w, float h, bool aside) {
    using L = PlayfieldLayout;
    L l;
    l.BarsAside = aside;
    const float top = h / 2 - (aside ? L::SideMargin : L::TopBarHeight);
    l.BoxBottom = -h / 2 + (aside ? L::SideBoxGap : L::ToolsHeight + L::ToolsGap);
    l.LaneY = top - L::LuckyBoxSize * L::LaneScale / 2;
    const float laneBottom = l.LaneBottom();
    // Box, table and the tallest shelf stacked, the shelf's top frame allowed under the lane.
    const float stack = L::ShelvesBottom + L::TallestShelf - L::ShelfTopFrame;
    // The stack is 302 + 1098 - 41.5 = 1358.5 units at scale 1, so this is the largest scale the
    // height allows.
    float scale = (laneBottom - l.BoxBottom) / stack;
    if (aside) {
        // The bars keep a readable size beside the board.
        const float room = w - 2 * (L::SideBarsMinScale * L::BarsWidth + 2 * L::SideMargin);
        scale = std::min(scale, room / L::BoardWidth);
        const float side = (w - scale * L::BoardWidth) / 2 - 2 * L::SideMargin;
        l.BarsScale = std::clamp(side / L::BarsWidth, 0.f, 1.f);
        l.LaneWidth = scale * L::BoardWidth;
    } else {
        scale = std::min(scale, w / L::BoardWidth);
        l.LaneWidth = w;
    }
    l.BoardScale = std::max(scale, 0.1f);
    l.ShelvesLow = l.BoxBottom + L::ShelvesBottom * l.BoardScale;
    l.ShelvesTop = laneBottom + L::ShelfTopFrame * l.BoardScale;
    l.CurtainY = (l.ShelvesTop + l.ShelvesLow) / 2;
    l.CurtainHeight = (L::TallestShelf + 24) * l.BoardScale;
    return l;
}

}  // namespace

PlayfieldLayout PlayfieldLayout::For(float canvasWidth, float canvasHeight) {
    const PlayfieldLayout stacked = Place(canvasWidth, canvasHeight, false);
    if (canvasWidth <= canvasHeight) return stacked;
    const PlayfieldLayout aside = Place(canvasWidth, canvasHeight, true);
    // When the width limits the board, BarsScale works out at exactly the minimum, and the
    // tolerance absorbs float rounding.
    const bool readable = aside.BarsScale >= SideBarsMinScale - 1e-3f;
    return readable && aside.BoardScale > stacked.BoardScale ? aside : stacked;
}
