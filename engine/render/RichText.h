// Part of the text layout: a label's rich-text tags (<size=N>, <color=#RRGGBB>, <color=#RRGGBBAA>
// and their closing tags) applied to its characters.
#pragma once

#include "engine/render/TextLayout.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::textlayout {

struct CharStyle {
    int Size;
    SDL_Color Color;
};

struct StyledText {
    std::u32string Text;
    std::vector<std::uint16_t> Style;  // index into Styles, per character
    std::vector<CharStyle> Styles;
};

// Applies the tags and returns the visible characters with their style. A tag that is not
// understood, or a closing tag with nothing open, is shown as it stands.
StyledText ParseRichText(const std::u32string& source, const TextStyle& style);

}  // namespace engine::textlayout
