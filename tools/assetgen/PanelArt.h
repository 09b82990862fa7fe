// Pictures that belong to single screens: the level plaques of the level transition, the task
// panel's tabs, claim buttons and badges, the ranking medals and rows, the rating stars, the
// tutorial hand, and the loading screen's background and logo.
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

namespace assetgen {

class PanelArt {
public:
    PanelArt(FontBook& fonts, AssetWriter& out) : _fonts(fonts), _out(out) {}
    void Generate();

private:
    void Plaques();
    void Tasks();
    void Ranking();
    void Appraise();
    void Guide();
    void Loading();

    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
