/*
 * Paints the words of three fixed text table rows as gradient titles and saves one picture for
 * each language that has a string. A bad table stops the run at once. A missing row or words that
 * cannot be drawn are skipped, so the other pictures still get made, but the result is then false.
 */
#include "tools/assetgen/TextArt.h"

#include "tools/assetgen/Widgets.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace assetgen {
namespace {

struct Title {
    const char* Name;
    int Row;  // text table row
    Color Top, Bottom, Outline;
};

}  // namespace

bool TextArt::Generate(const std::filesystem::path& textTable) {
    std::ifstream in(textTable);
    // With exceptions turned off, broken JSON or an unreadable file gives a discarded value, which
    // the next test turns into an error message.
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.contains("list") || !table["list"].is_array()) {
        std::fprintf(stderr, "assetgen: %s: not a text table\n", textTable.c_str());
        return false;
    }
    const Title titles[] = {
        {"level_complete", 230, Color::Hex(0xfff27a), Color::Hex(0xff9a1c), palette::Ink},
        {"level_failed", 231, Color::Hex(0xdff3ff), Color::Hex(0x7fb6e8), Color::Hex(0x23344f)},
        {"congratulations", 250, Color::Hex(0xfff27a), Color::Hex(0xff7a3c), palette::Ink},
    };
    bool ok = true;
    for (const Title& t : titles) {
        const nlohmann::json* row = nullptr;
        // The search does not stop at a match, so the last of several rows with the same Index
        // wins.
        for (const auto& r : table["list"])
            if (r.is_object() && r.value("Index", -1) == t.Row) row = &r;
        if (!row) {
            std::fprintf(stderr, "assetgen: %s: no row %d for %s\n", textTable.c_str(), t.Row, t.Name);
            ok = false;
            continue;
        }
        for (const auto& [language, value] : row->items()) {
            if (language == "Index" || !value.is_string()) continue;
            const Canvas words = widgets::Title(_fonts, value.get<std::string>(), ScriptOfLanguage(language),
                                                124, t.Top, t.Bottom, t.Outline, 10);
            // An empty canvas is how widgets::Title reports text it could not draw.
            if (words.Width() == 0) {
                ok = false;
                continue;
            }
            // One size for every language, so that a layout fits them all.
            Canvas picture(840, 200);
            widgets::PasteFit(picture, words, 420, 100, 840, 200);
            _out.Save("Atlas/TextImages/" + std::string(t.Name) + "_" + language, picture, "text");
        }
    }
    return ok;
}

}  // namespace assetgen
