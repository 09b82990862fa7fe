// Part of the text layout: the script of each character (which face shows it, what the shaper is
// told), where a line may break between characters, which characters join the cluster before
// them, and how far a run's glyphs reach. Used by TextLayout's paragraphs only.
#pragma once

#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <string_view>

namespace engine::textlayout {

enum class Script : std::uint8_t {
    Common,     // digits, punctuation, spaces, signs: they join the run next to them
    Inherited,  // combining marks, joiners: they stay with the character before them
    Latin,
    Greek,
    Cyrillic,
    Hebrew,
    Arabic,
    Devanagari,
    Bengali,
    Thai,
    Han,  // ideographs and kana
    Hangul,
};

inline bool In(char32_t c, char32_t first, char32_t last) {  // c in [first, last]
    return c >= first && c <= last;
}

Script ScriptOf(char32_t c);
const char* ScriptTag(Script s);  // the ISO 15924 tag handed to the shaper ("Zyyy" for common)
// The script a face shapes when a character lands in it only because no other face has it.
Script NaturalScript(FontFace face);

inline bool IsSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

bool NoBreakBefore(char32_t c);  // no line starts with these (closing marks, small kana, ...)
bool NoBreakAfter(char32_t c);   // no line ends with these (opening marks)
// Characters between which a line may break without a space: ideographs, kana and the
// full-width punctuation that goes with them (Korean breaks at spaces, like Latin text).
inline bool BreaksFreely(char32_t c, Script s) {
    return s == Script::Han || In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFF65);
}

inline bool IsVirama(char32_t c) {
    return c == 0x094D || c == 0x09CD || c == 0x0E3A;
}

// A character that belongs to the cluster before it (combining signs of the scripts we show).
inline bool JoinsPrevious(char32_t c, Script s) {
    if (s == Script::Inherited) return true;
    return In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x093C) || In(c, 0x093E, 0x094F) || In(c, 0x0951, 0x0957) ||
           In(c, 0x0962, 0x0963) || In(c, 0x0981, 0x0983) || c == 0x09BC || In(c, 0x09BE, 0x09CD) ||
           c == 0x09D7 || In(c, 0x09E2, 0x09E3) || In(c, 0x064B, 0x065F) || c == 0x0670 ||
           In(c, 0x06D6, 0x06ED) || c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E);
}

// How far a run's glyphs reach above and below the baseline, in pixels. A mark rides on the
// letter before it, so it reaches as far past the tallest (or deepest) letter as it is tall.
struct InkReach {
    int Up = 0;
    int Down = 0;
};
InkReach InkOf(TTF_Font* font, std::u32string_view text);

}  // namespace engine::textlayout
