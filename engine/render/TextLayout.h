// Lays out a label's text: rich-text tags, one font per script, bidirectional order, word
// wrapping and alignment in the label's box. Positions are pixels; nothing is drawn here.
// In parts: RichText (the tags), TextScript (scripts, breaks, clusters), TextParagraph (a
// paragraph's lines); this file's Build puts the paragraphs into the box.
#pragma once

#include "engine/render/FontLibrary.h"
#include "engine/text/Utf8.h"  // DecodeUtf8 and EncodeUtf8, which the label code uses with the layout

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {

enum class TextAlign : std::uint8_t {
    Natural,  // by the paragraph's direction: left to right on the left, right to left on the right
    Left,
    Center,
    Right,
};

enum class TextVerticalAlign : std::uint8_t { Top, Middle, Bottom };

// What a label asks for. Every field takes part in the layout (and in the cache key).
struct TextStyle {
    std::string Text;  // UTF-8; "\n" starts a new paragraph
    int Size = 32;     // pixels per em at design resolution
    SDL_Color Color{255, 255, 255, 255};
    int Width = 0;   // box width in pixels; lines wrap to it. 0 = no box, no wrapping
    int Height = 0;  // box height for the vertical alignment. 0 = as tall as the text
    TextAlign Align = TextAlign::Natural;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
    std::string Language;  // "ja", "ko", "zh-TW", "ar", ...: picks the CJK face, and right-to-left
                           // for paragraphs without a letter in "ar"/"ur"
    bool Bold = false;
    bool RichText = true;  // <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> and their closing tags

    bool operator==(const TextStyle& other) const;
};

// One shaped run on a line: the same font, direction, script, size and colour throughout.
struct TextPiece {
    std::string Utf8;
    std::u32string CodePoints;  // logical order
    std::size_t Start = 0;      // index of its first code point in the layout's PlainText
    FontFace Face = FontFace::Latin;
    int Size = 32;
    bool Bold = false;
    SDL_Color Color{255, 255, 255, 255};
    int Level = 0;       // bidirectional embedding level; odd = shaped right to left
    std::string Script;  // ISO 15924 tag handed to the shaper ("Deva", "Arab", "Hani", ...)
    int X = 0;           // left edge from the line's left edge
    int Width = 0;
    bool RightToLeft() const { return (Level & 1) != 0; }
};

struct TextLine {
    std::vector<TextPiece> Pieces;  // visual order, left to right
    int X = 0;                      // from the box's left edge (negative when wider than the box)
    int Y = 0;                      // top of the line from the box's top edge
    int Width = 0;
    int Height = 0;
    int Ascent = 0;            // baseline below Y; every piece sits on it
    bool RightToLeft = false;  // direction of the line's paragraph
};

class TextLayout {
public:
    static TextLayout Build(const TextStyle& style, FontLibrary& fonts);

    std::vector<TextLine> Lines;
    // The lines' bounding box, from the box's top-left corner.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    // The text without its tags, paragraphs joined by "\n" (what the player reads).
    std::u32string PlainText;
};

// Whether text in `language` ("ar", "ur-PK", ...) reads right to left.
bool IsRightToLeftLanguage(std::string_view language);

}  // namespace engine
