// Part of the text layout: one paragraph in lines. Its characters get their bidirectional level,
// face and shaping script, the line breaks are found and, for centred text, balanced, and each
// line is cut into shaped runs in visual order on a common baseline.
#pragma once

#include "engine/render/FontLibrary.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

#include <cstddef>
#include <vector>

namespace engine::textlayout {

// The lines of the paragraph text.Text[begin, end), appended to `out`.
void LayOutParagraph(const StyledText& text, std::size_t begin, std::size_t end, const TextStyle& style,
                     FontLibrary& fonts, std::vector<TextLine>& out);

}  // namespace engine::textlayout
