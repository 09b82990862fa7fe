#include "tools/assetgen/GoodsArt.h"

#include "tools/assetgen/Widgets.h"

#include <string>

namespace assetgen {

const std::vector<GoodsKind>& GoodsArt::Kinds() {
    static const std::vector<GoodsKind> kinds = {
        {0x1F34E, "apple"},     {0x1F34C, "banana"},     {0x1F347, "grapes"},       {0x1F955, "carrot"},
        {0x1F966, "broccoli"},  {0x1F35E, "bread"},      {0x1F9C0, "cheese"},       {0x1F349, "watermelon"},
        {0x1F36F, "honey"},     {0x1F369, "doughnut"},   {0x1F9C3, "juice box"},    {0x1F346, "eggplant"},
        {0x1F36D, "lollipop"},  {0x1F950, "croissant"},  {0x1FAA3, "bucket"},       {0x1F344, "mushroom"},
        {0x1F9F4, "lotion"},    {0x1F34D, "pineapple"},  {0x1FAB4, "potted plant"}, {0x1F9FC, "soap"},
        {0x1F511, "key"},       {0x1F951, "avocado"},    {0x1F34A, "tangerine"},    {0x1F36C, "candy"},
        {0x1F36B, "chocolate"}, {0x23F0, "alarm clock"}, {0x1F4A1, "light bulb"},   {0x1F9F8, "teddy bear"},
        {0x1F96B, "tin can"},   {0x1F37F, "popcorn"},    {0x1F9C1, "cupcake"},      {0x1FAD0, "blueberries"},
        {0x1F350, "pear"},      {0x1F353, "strawberry"},
    };
    return kinds;
}

Canvas GoodsArt::Tile(char32_t codePoint) {
    using namespace shape;
    const float w = TileWidth, h = TileHeight;
    const float r = 26.f;
    const float faceBottom = h - 22.f;  // the face; below it the tile's thickness shows
    Canvas c(TileWidth, TileHeight);
    // Soft contact shadow under the tile.
    c.Shadow(RoundRect(8, 18, w - 8, h - 3, r), 0, 0, 8, palette::Shadow.WithAlpha(0.32f));
    // The base: the tile's thickness, a warm sand colour, darker at the bottom.
    c.Fill(RoundRect(3, 12, w - 3, h - 6, r), Color::Hex(0xa9875a));
    c.Fill(RoundRect(4.5f, 13, w - 4.5f, h - 7.5f, r - 1.5f),
           Vertical(faceBottom - 20, Color::Hex(0xf0d9ad), h - 8, Color::Hex(0xd3b07a)));
    // The face, with a thin darker rim and a bright top edge.
    const Sdf face = RoundRect(3, 3, w - 3, faceBottom, r);
    c.Fill(face, Color::Hex(0xd9c196));
    const Sdf faceInner = RoundRect(5, 5, w - 5, faceBottom - 2, r - 2);
    c.Fill(faceInner,
           Vertical3(5, Color::Hex(0xfffefa), Color::Hex(0xfff9ec), faceBottom, Color::Hex(0xf6ead0)));
    c.Fill(Subtract(faceInner, Translate(faceInner, 0, 3)), Color{1, 1, 1, 0.9f});
    // A faint inner ring separates the item's area from the rim.
    c.Stroke(RoundRect(11, 11, w - 11, faceBottom - 8, r - 8), 1.5f, Color::Hex(0xe9d8b4, 0.7f));

    const Canvas item = _fonts.Emoji(codePoint, 112);
    widgets::PlaceWithShadow(c, item, w / 2, (3 + faceBottom) / 2, 0.25f);
    return c;
}

void GoodsArt::Generate() {
    const auto& kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        _out.Save("Atlas/Cells/cell_" + std::to_string(i + 1), Tile(kinds[i].CodePoint), "cells");
    }
}

}  // namespace assetgen
