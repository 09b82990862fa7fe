#include "game/rules/PlayfieldLayout.h"

#include <gtest/gtest.h>

namespace {
using L = PlayfieldLayout;

struct Shape {
    const char* Name;
    float W, H;  // canvas
    bool Aside;  // the bars beside the board
};
const Shape Shapes[] = {
    {"9:16 phone", 1080, 1920, false}, {"1:2 phone", 1080, 2160, false},  {"9:20 phone", 1080, 2400, false},
    {"tablet", 1440, 1920, false},     {"16:9 window", 3413, 1920, true}, {"4:3 window", 2560, 1920, false},
};
}  // namespace

// On every shape the parts come in their order from the top, none over the next: the bars'
// room, the lucky box's whole span (at rest and bobbed down), the first row of cells of the
// tallest shelf, its cabinet, the table's row, the box, the tools' room.
TEST(PlayfieldLayout, EveryShapeStacksThePartsWithoutOverlap) {
    for (const Shape& s : Shapes) {
        SCOPED_TRACE(s.Name);
        const L l = L::For(s.W, s.H);
        const float k = l.BoardScale;
        EXPECT_EQ(l.BarsAside, s.Aside);
        const float top = s.H / 2 - (l.BarsAside ? 0 : L::TopBarHeight);
        const float floor = -s.H / 2 + (l.BarsAside ? 0 : L::ToolsHeight);
        EXPECT_LE(l.LaneTop(), top);
        // The tallest shelf centred in its band: its cells start below the lucky box's span.
        const float centre = (l.ShelvesTop + l.ShelvesLow) / 2;
        const float cabinetTop = centre + L::TallestShelf * k / 2;
        const float cabinetLow = centre - L::TallestShelf * k / 2;
        EXPECT_LE(cabinetTop - L::ShelfTopFrame * k, l.LaneBottom() + 0.01f);
        EXPECT_LE(cabinetTop, l.ShelvesTop + 0.01f);
        // The table's row between the cabinet and the box, the box above the tools.
        const float tableHalf = 56 * k;
        EXPECT_GE(cabinetLow, l.TableY() + tableHalf);
        EXPECT_GE(l.TableY() - tableHalf, l.BoxBottom + L::BoxHeight * k);
        EXPECT_GT(l.BoxBottom, floor);
        // Wide enough for the board, and for the bars beside it when they are there.
        EXPECT_LE(L::BoardWidth * k, s.W + 0.01f);
        if (l.BarsAside) {
            EXPECT_GE(l.BarsScale, L::SideBarsMinScale);
            EXPECT_LE(L::BarsWidth * l.BarsScale + 2 * L::SideMargin, (s.W - L::BoardWidth * k) / 2 + 0.01f);
            EXPECT_GE(l.LaneWidth, L::BoardWidth * k);
        } else {
            EXPECT_EQ(l.LaneWidth, s.W);
        }
        // The curtain covers the tallest shelf.
        EXPECT_NEAR(l.CurtainY, centre, 0.01f);
        EXPECT_GE(l.CurtainHeight, L::TallestShelf * k);
    }
}

// Free height is used: tall phones draw the board at full size with the shelves centred in
// the height left over, and a wide window draws it larger than a 9:16 phone does, filling its
// height, instead of keeping the phone's size.
TEST(PlayfieldLayout, FreeHeightGoesToTheShelves) {
    const L phone = L::For(1080, 1920), tall = L::For(1080, 2400), wide = L::For(3413, 1920);
    EXPECT_LT(phone.BoardScale, 1.f);
    EXPECT_FLOAT_EQ(tall.BoardScale, 1.f);
    EXPECT_GT(wide.BoardScale, 1.2f);
    // A short shelf (its cabinet 518 high at 269 in its node) sits in the middle of the band.
    const float shelfY = tall.ShelfY(269);
    const float above = tall.ShelvesTop - (shelfY + (269 + 259) * tall.BoardScale);
    const float below = (shelfY + (269 - 259) * tall.BoardScale) - tall.ShelvesLow;
    EXPECT_NEAR(above, below, 0.01f);
    EXPECT_GT(above, 100);
    // The wide window's board reaches from near its top to near its bottom.
    EXPECT_LE(wide.BoxBottom, -1920 / 2.f + L::SideBoxGap);
    EXPECT_GT(wide.LaneTop(), 1920 / 2.f - 2 * L::SideMargin);
}
