// The play field under "Atlas/Board/": the wall behind the shelves, shelf planks and cabinet,
// the box bar with its slot wells and the extra slot, the table area and its slots, and the
// two halves of the curtain drawn over the shelves while the goods are shuffled.
#pragma once

#include "tools/assetgen/AssetWriter.h"

namespace assetgen {

class BoardArt {
public:
    explicit BoardArt(AssetWriter& out) : _out(out) {}
    void Generate();

private:
    void Background();
    void Shelf();
    void Box();
    void Table();
    void Curtain();

    AssetWriter& _out;
};

}  // namespace assetgen
