// The shared interface pictures under "Atlas/UI/" (panels, buttons, pop tip, bubbles, red dot,
// progress bar, counters, badges, icons, glow) and the main screen's own pictures under
// "Atlas/MainPanel/" (tool icons, round side buttons, lucky box, top bar).
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

namespace assetgen {

class UiArt {
public:
    UiArt(FontBook& fonts, AssetWriter& out) : _fonts(fonts), _out(out) {}
    void Generate();

    // Tool icons (also used by the tool offer panel), `size` pixels square.
    static Canvas RemoveIcon(int size);
    static Canvas UndoIcon(int size);
    static Canvas RefreshIcon(int size);

private:
    void Panels();
    void Buttons();
    void Bubbles();
    void Bars();
    void Badges();
    void Icons();
    void MainPanel();

    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
