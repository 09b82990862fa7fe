/*
 * Sorts characters by script and answers what line layout needs to know about them. ScriptOf is a
 * chain of range tests in which the first match wins, so a character carved out of a larger block
 * has to be tested before that block. Its result feeds JoinsPrevious inside InkOf, which measures
 * a run glyph by glyph. The functions keep no state between calls.
 */
#include "engine/render/TextScript.h"

#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {
namespace textlayout {
Script ScriptOf(char32_t c) {
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours
    // stay outside, since '@' becomes 0x60 and '[' becomes 0x7B.
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
    if (c < 0x0300) {
        // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
        // letters.
        if (c == 0xAA || c == 0xBA || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
            return Script::Latin;
        if (In(c, 0x250, 0x2AF)) return Script::Latin;
        return Script::Common;
    }
    if (In(c, 0x0300, 0x036F)) return Script::Inherited;
    if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x0400, 0x052F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
    // The last range ends at 0xFEFF, the zero-width no-break space, which is no Arabic letter and
    // so stays with the character before it.
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF))
        return c == 0xFEFF ? Script::Inherited : Script::Arabic;
    if (c == 0x0964 || c == 0x0965) return Script::Common;  // dandas end Bengali sentences too
    if (In(c, 0x0900, 0x097F) || In(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (In(c, 0x0980, 0x09FF)) return Script::Bengali;
    if (c == 0x0E3F) return Script::Common;  // ฿
    if (In(c, 0x0E00, 0x0E7F)) return Script::Thai;
    if (In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF)) return Script::Inherited;
    if (In(c, 0x1E00, 0x1EFF) || In(c, 0xA720, 0xA7FF)) return Script::Latin;
    if (c == 0x200C || c == 0x200D || In(c, 0x20D0, 0x20FF) || In(c, 0xFE00, 0xFE0F) ||
        In(c, 0xFE20, 0xFE2F) || In(c, 0xE0100, 0xE01EF))
        return Script::Inherited;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7FF))
        return Script::Hangul;
    // The gaps between these ranges let marks such as 0x3001 (、) and 0x30FB (・) fall through to
    // Common.
    if (In(c, 0x2E80, 0x2FDF) || In(c, 0x3005, 0x3007) || In(c, 0x3021, 0x3029) || In(c, 0x3038, 0x303B) ||
        In(c, 0x3041, 0x3096) || In(c, 0x309D, 0x309F) || In(c, 0x30A1, 0x30FA) || In(c, 0x30FD, 0x30FF) ||
        In(c, 0x31F0, 0x31FF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        In(c, 0xFF66, 0xFF9D) || In(c, 0x20000, 0x3FFFF))
        return Script::Han;
    if (In(c, 0xFF21, 0xFF3A) || In(c, 0xFF41, 0xFF5A)) return Script::Latin;  // full-width letters
    return Script::Common;
}

const char* ScriptTag(Script s) {
    switch (s) {
    case Script::Latin:
        return "Latn";
    case Script::Greek:
        return "Grek";
    case Script::Cyrillic:
        return "Cyrl";
    case Script::Hebrew:
        return "Hebr";
    case Script::Arabic:
        return "Arab";
    case Script::Devanagari:
        return "Deva";
    case Script::Bengali:
        return "Beng";
    case Script::Thai:
        return "Thai";
    case Script::Han:
        return "Hani";
    case Script::Hangul:
        return "Hang";
    // Common and Inherited both end here.
    default:
        return "Zyyy";
    }
}

Script NaturalScript(FontFace face) {
    switch (face) {
    case FontFace::Devanagari:
        return Script::Devanagari;
    case FontFace::Bengali:
        return Script::Bengali;
    case FontFace::Arabic:
        return Script::Arabic;
    case FontFace::Thai:
        return Script::Thai;
    case FontFace::Latin:
        return Script::Latin;
    default:
        return Script::Han;
    }
}

bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view closing =
        U"、。，．：；！？）」』】〉》〕｝］ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・…"
        U".,!?:;)]}%\u2019\u201D";
    return closing.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view opening = U"（「『【〈《〔｛［([{\u2018\u201C";
    return opening.find(c) != std::u32string_view::npos;
}

InkReach InkOf(TTF_Font* font, std::u32string_view text) {
    InkReach letters;
    int marksAbove = 0;
    int marksBelow = 0;
    for (char32_t c : text) {
        if (IsSpace(c) || c == 0xA0) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        // A glyph whose metrics can't be read, or one without ink, leaves the reach unchanged.
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0 || maxy <= miny) continue;
        // A joining mark with zero advance is drawn over its neighbour, so its own height is what
        // counts. One that takes up width is measured like a letter, and so is one that crosses
        // the baseline.
        if (JoinsPrevious(c, ScriptOf(c)) && advance == 0) {
            if (miny >= 0)
                marksAbove = std::max(marksAbove, maxy - miny);
            else if (maxy <= 0)
                marksBelow = std::max(marksBelow, maxy - miny);
            else
                letters = {std::max(letters.Up, maxy), std::max(letters.Down, -miny)};
            continue;
        }
        // miny is negative below the baseline, so a descender at -5 gives Down 5. For a glyph
        // wholly above it, -miny is negative and max keeps the old value.
        letters = {std::max(letters.Up, maxy), std::max(letters.Down, -miny)};
    }
    const int gap = TTF_FontHeight(font) / 40;
    // With letters up to 20, the tallest upper mark 6 high and a font height of 40, the reach is
    // 20 + 6 + 1 = 27. Several marks don't add up: the tallest counts.
    return {letters.Up + (marksAbove > 0 ? marksAbove + gap : 0),
            letters.Down + (marksBelow > 0 ? marksBelow + gap : 0)};
}

}  // namespace textlayout

bool IsRightToLeftLanguage(std::string_view language) {
    for (std::string_view rtl : {"ar", "ur", "fa", "he"}) {
        // The code must be the whole tag or be followed by '-': "ar" and "ar-EG" match, "arn"
        // doesn't. Testing the size first keeps the index inside the string.
        if (language.rfind(rtl, 0) == 0 && (language.size() == rtl.size() || language[rtl.size()] == '-'))
            return true;
    }
    return false;
}

}  // namespace engine
