// The fonts the asset generator paints with: the colour emoji face for goods and icon art,
// and a bold face per script for the words on pictures (shaped by SDL_ttf's HarfBuzz).
#pragma once

#include "tools/assetgen/Canvas.h"

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace assetgen {

enum class Script { Latin, Devanagari, Bengali, Arabic, Urdu, Japanese, Korean, Chinese };

// The script a language of the text table is written in ("hi" -> Devanagari, ...).
Script ScriptOfLanguage(const std::string& language);

class FontBook {
public:
    FontBook();
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // False (with the reason on stderr) when a font could not be opened.
    bool Ok() const { return _ok; }

    // The colour emoji for one code point, trimmed to its drawn pixels and centred on a
    // transparent square, then scaled so that the square is `size` pixels wide.
    Canvas Emoji(char32_t codePoint, int size);
    // The emoji's native square (136 x 136 after padding), for callers that crop themselves.
    Canvas EmojiNative(char32_t codePoint);

    // One line of text in `fill`, optionally ringed by an outline `outline` pixels thick.
    Canvas Text(const std::string& utf8, Script script, int pointSize, Color fill, int outline = 0,
                Color outlineColor = {});

private:
    TTF_Font* Font(Script script, int pointSize);

    bool _ok = false;
    TTF_Font* _emoji = nullptr;
    std::map<std::pair<Script, int>, TTF_Font*> _fonts;
};

}  // namespace assetgen
