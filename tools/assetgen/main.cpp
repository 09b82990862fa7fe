// Paints every picture the game ships and writes them under the generated resource root:
//
//   assetgen --out <resources dir> --texts <text.json> --manifest <file> [--sheets <dir>]
//
// The output is the same on every run (no clock, no random seed from outside). The manifest
// lists each picture with its size and 9-slice border; the contact sheets, when asked for,
// show every set on one page for a quick look.
#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/BoardArt.h"
#include "tools/assetgen/FontBook.h"
#include "tools/assetgen/GoodsArt.h"
#include "tools/assetgen/MoneyArt.h"
#include "tools/assetgen/PanelArt.h"
#include "tools/assetgen/TextArt.h"
#include "tools/assetgen/UiArt.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    constexpr const char* Usage =
        "usage: assetgen --out DIR --texts text.json --manifest FILE [--sheets DIR]\n";
    std::filesystem::path out, texts, manifest, sheets;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--texts")
            texts = argv[i + 1];
        else if (key == "--manifest")
            manifest = argv[i + 1];
        else if (key == "--sheets")
            sheets = argv[i + 1];
        else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty() || texts.empty() || manifest.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "assetgen: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The PNG reader and writer, for the contact sheets (the game's pictures are written as QOI).
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "assetgen: IMG_Init: %s\n", IMG_GetError());
        return 1;
    }
    int rc = 0;
    {
        assetgen::FontBook fonts;
        if (!fonts.Ok()) return 1;
        assetgen::AssetWriter writer(out);
        assetgen::GoodsArt(fonts, writer).Generate();
        assetgen::UiArt(fonts, writer).Generate();
        assetgen::BoardArt(writer).Generate();
        assetgen::PanelArt(fonts, writer).Generate();
        assetgen::MoneyArt(fonts, writer).Generate();
        if (!assetgen::TextArt(fonts, writer).Generate(texts)) rc = 1;
        if (!writer.Finish()) rc = 1;
        if (rc == 0 && !writer.WriteManifest(manifest)) {
            std::fprintf(stderr, "assetgen: %s: cannot write the manifest\n", manifest.c_str());
            rc = 1;
        }
        if (rc == 0 && !sheets.empty()) {
            std::filesystem::create_directories(sheets);
            for (const char* group : {"cells", "ui", "board", "panels", "money", "text"})
                writer.WriteContactSheet(group, sheets / (std::string("contact_") + group + ".png"), fonts);
            assetgen::GoodsArt::WritePhoneSheet(out, sheets / "contact_cells_phone.png");
        }
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
