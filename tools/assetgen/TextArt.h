// Localised title pictures "Atlas/TextImages/{name}_{language}": the words of a text table row
// painted as a big outlined title in every language of the table, each in its script's face.
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

#include <filesystem>

namespace assetgen {

class TextArt {
public:
    TextArt(FontBook& fonts, AssetWriter& out) : _fonts(fonts), _out(out) {}
    // Reads the text table file; false (with the reason on stderr) when it cannot be used.
    bool Generate(const std::filesystem::path& textTable);

private:
    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
