// The 34 goods tiles "Atlas/Cells/cell_1" .. "cell_34": one everyday item per kind from the
// colour emoji face, centred on a cream tile with a thick base and a soft shadow, so that a
// cell reads as a physical piece sitting on the shelf.
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

#include <vector>

namespace assetgen {

struct GoodsKind {
    char32_t CodePoint;
    const char* Name;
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
    Canvas Tile(char32_t codePoint);

private:
    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
