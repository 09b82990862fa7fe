// The 34 goods tiles "Atlas/Cells/cell_1" .. "cell_34": one everyday item per kind from the
// colour emoji face, ringed by a thin dark outline and centred on a cream tile with a thick
// base and a soft shadow, so that a cell reads as a physical piece sitting on the shelf.
// Items that looked alike or faded on the cream face at phone size are recoloured here.
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

#include <filesystem>
#include <vector>

namespace assetgen {

// How one item's emoji is changed before it goes on the tile. Hues are in degrees (0 red,
// 60 yellow, 120 green, 240 blue); a pixel is "coloured" when its saturation is 0.15 or more.
struct GoodsLook {
    float FromHue = 0, HueWidth = 0;  // coloured pixels within FromHue ± HueWidth ...
    float ToHue = 0;                  // ... turn by ToHue - FromHue (HueWidth 0: no turn)
    float Saturation = 1;             // multiplies the saturation of coloured pixels
    float Value = 1;                  // multiplies the brightness of every pixel
    Color PaleTint{};                 // pale, near-white pixels are tinted towards it ...
    float PaleTintAmount = 0;         // ... this far (0..1)
    Color Blush{};                    // a soft cheek of this colour over the item's lower right ...
    float BlushAmount = 0;            // ... at most this strong (0..1)
    float Scale = 1;                  // the item's size relative to the common size
};

struct GoodsKind {
    char32_t CodePoint;
    const char* Name;
    GoodsLook Look = {};
};

class GoodsArt {
public:
    static constexpr int TileWidth = 100;
    static constexpr int TileHeight = 113;

    GoodsArt(FontBook& fonts, AssetWriter& out) : _fonts(fonts), _out(out) {}

    // Kinds 1..34 in order; neighbours in the list differ in colour and shape.
    static const std::vector<GoodsKind>& Kinds();

    void Generate();
    // The tile for one item, TileWidth x TileHeight.
    Canvas Tile(const GoodsKind& kind);

    // Every tile as a phone shows it (a 540 px wide screen: half the design size) on the
    // cabinet's back panel, uncovered and covered, and the same sheet magnified three times
    // pixel for pixel, read back from the written pictures under `root`.
    static bool WritePhoneSheet(const std::filesystem::path& root, const std::filesystem::path& file);

private:
    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
