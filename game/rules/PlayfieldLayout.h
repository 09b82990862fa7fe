// Where the play screen's parts go on a canvas of a given shape: the board (shelves, table and
// box, scaled together so a cell fits its slots), the lucky box's lane, the curtain, and the
// main screen's two bars. Plain numbers in canvas units (origin at the canvas centre, y up), so
// the board and the main screen place their own nodes from the same answer.
//
// From the top: the top bar, the lucky box's lane (it crosses no tappable cell), the shelves
// centred in the height left over, the table's own row, the box, the tool buttons. On a screen
// much wider than tall the two bars move to the sides and the board takes the whole height.
#pragma once

class PlayfieldLayout {
public:
    // ---- the main screen's bars, as its template draws them
    static constexpr float TopBarHeight = 250;        // balances, buttons and the ticker's lower edge
    static constexpr float ToolsHeight = 270;         // tool buttons with their badges, from the bottom
    static constexpr float BarsWidth = 1080;          // both bars' content
    static constexpr float ToolsGap = 32;             // between the tools and the box
    static constexpr float SideMargin = 20;           // from the canvas edges when the bars sit aside
    static constexpr float SideBoxGap = 48;           // the box above the lower edge then
    static constexpr float SideBarsMinScale = 0.75f;  // smaller than this, the bars stay stacked

    // ---- the board at scale 1, measured up from the box's lower edge (the board template)
    static constexpr float BoxHeight = 164;
    static constexpr float TableCentre = 234;      // the table's row, clear of the box
    static constexpr float ShelvesBottom = 302;    // the lowest a shelf's cabinet may reach
    static constexpr float TallestShelf = 1098;    // level 3's cabinet
    static constexpr float ShelfTopFrame = 41.5f;  // its wood above the first row's cells
    static constexpr float BoardWidth = 1080;

    // ---- the lucky box: its picture, its bobbing (down, in its carrier's units) and how big its
    // carrier draws it
    static constexpr float LuckyBoxSize = 180;
    static constexpr float LuckyBoxBob = 100;
    static constexpr float LaneScale = 0.55f;

    bool BarsAside = false;  // the top bar in the top left corner, the tools in the bottom right
    float BarsScale = 1;     // of both bars when aside
    float BoardScale = 1;    // shelves, table and box together
    float BoxBottom = 0;     // the box's lower edge
    float ShelvesTop = 0;    // the band the shelves are centred in (the tallest fills it when
    float ShelvesLow = 0;    //   the screen is short); its top may reach under the lane
    float LaneY = 0;         // where the carrier rests (the box bobs down from there)
    float LaneWidth = 0;     // where it shows while crossing
    float CurtainY = 0, CurtainHeight = 0;  // the curtain covers the tallest shelf's place

    static PlayfieldLayout For(float canvasWidth, float canvasHeight);

    // The height a shelf node goes to so that its cabinet (centred at `cabinetY` in the shelf,
    // at scale 1) is centred in the shelves' band.
    float ShelfY(float cabinetY) const { return (ShelvesTop + ShelvesLow) / 2 - cabinetY * BoardScale; }
    float TableY() const { return BoxBottom + TableCentre * BoardScale; }
    // The lucky box's span while it crosses: from its top at rest to its bottom at the bob's end.
    float LaneTop() const { return LaneY + LuckyBoxSize * LaneScale / 2; }
    float LaneBottom() const { return LaneY - (LuckyBoxSize / 2 + LuckyBoxBob) * LaneScale; }
};
