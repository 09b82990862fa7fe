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
    // Drawn for a 150 px tile and scaled: stack positions on the shelf are 105 px apart.
    const float k = w / 150.f;
    const float r = 26.f * k;
    const float faceBottom = h - 22.f * k;  // the face; below it the tile's thickness shows
    Canvas c(TileWidth, TileHeight);
    // Soft contact shadow under the tile.
    c.Shadow(RoundRect(8 * k, 18 * k, w - 8 * k, h - 3 * k, r), 0, 0, 8 * k,
             palette::Shadow.WithAlpha(0.32f));
    // The base: the tile's thickness, a warm sand colour, darker at the bottom.
    c.Fill(RoundRect(3 * k, 12 * k, w - 3 * k, h - 6 * k, r), Color::Hex(0xa9875a));
    c.Fill(RoundRect(4.5f * k, 13 * k, w - 4.5f * k, h - 7.5f * k, r - 1.5f * k),
           Vertical(faceBottom - 20 * k, Color::Hex(0xf0d9ad), h - 8 * k, Color::Hex(0xd3b07a)));
    // The face, with a thin darker rim and a bright top edge.
    const Sdf face = RoundRect(3 * k, 3 * k, w - 3 * k, faceBottom, r);
    c.Fill(face, Color::Hex(0xd9c196));
    const Sdf faceInner = RoundRect(5 * k, 5 * k, w - 5 * k, faceBottom - 2 * k, r - 2 * k);
    c.Fill(faceInner,
           Vertical3(5 * k, Color::Hex(0xfffefa), Color::Hex(0xfff9ec), faceBottom, Color::Hex(0xf6ead0)));
    c.Fill(Subtract(faceInner, Translate(faceInner, 0, 3 * k)), Color{1, 1, 1, 0.9f});
    // A faint inner ring separates the item's area from the rim.
    c.Stroke(RoundRect(11 * k, 11 * k, w - 11 * k, faceBottom - 8 * k, r - 8 * k), 1.5f * k,
             Color::Hex(0xe9d8b4, 0.7f));

    const Canvas item = _fonts.Emoji(codePoint, static_cast<int>(112 * k));
    widgets::PlaceWithShadow(c, item, w / 2, (3 * k + faceBottom) / 2, 0.25f);
    return c;
}

void GoodsArt::Generate() {
    const auto& kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        _out.Save("Atlas/Cells/cell_" + std::to_string(i + 1), Tile(kinds[i].CodePoint), "cells");
    }
}

}  // namespace assetgen
