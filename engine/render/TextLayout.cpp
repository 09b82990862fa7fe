/*
 * Turns a label's style into positioned lines. Build normalises the decoded text, lets
 * ParseRichText strip the tags, and hands each paragraph to LayOutParagraph, which appends its
 * lines to one shared list. Only then are X and Y set, since a box without a fixed size takes its
 * size from all the lines together.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/RichText.h"
#include "engine/render/TextParagraph.h"

#include <algorithm>

namespace engine {
namespace {

bool IsParagraphBreak(char32_t c) {
    return c == U'\n' || c == 0x2028 || c == 0x2029;
}

}  // namespace

// SDL_Color has no equality operator, so its channels are compared one by one. A field added to
// TextStyle belongs here and in TextRenderer::KeyOf.
bool TextStyle::operator==(const TextStyle& o) const {
    return Text == o.Text && Size == o.Size && Color.r == o.Color.r && Color.g == o.Color.g &&
           Color.b == o.Color.b && Color.a == o.Color.a && Width == o.Width && Height == o.Height &&
           Align == o.Align && VerticalAlign == o.VerticalAlign && Language == o.Language && Bold == o.Bold &&
           RichText == o.RichText;
}

TextLayout TextLayout::Build(const TextStyle& style, FontLibrary& fonts) {
    // Control characters other than line breaks and tabs are not drawn; "\r\n" is one break.
    std::u32string source;
    const std::u32string decoded = DecodeUtf8(style.Text);
    source.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char32_t c = decoded[i];
        if (c == U'\r') {
            // The "\n" that follows is kept on the next pass; a lone "\r" becomes a break itself.
            if (i + 1 < decoded.size() && decoded[i + 1] == U'\n') continue;
            c = U'\n';
        }
        // Must precede the control-character filter, which would drop the tab.
        if (c == U'\t') c = U' ';
        if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
        source.push_back(c);
    }
    const textlayout::StyledText text = textlayout::ParseRichText(source, style);

    TextLayout layout;
    std::size_t begin = 0;
    // Runs one past the end so the last paragraph is closed too: "a\n" gives [0, 1) and [2, 2),
    // and empty text still gives one empty paragraph.
    for (std::size_t i = 0; i <= text.Text.size(); ++i) {
        if (i < text.Text.size() && !IsParagraphBreak(text.Text[i])) continue;
        textlayout::LayOutParagraph(text, begin, i, style, fonts, layout.Lines);
        begin = i + 1;
    }
    // Breaks are replaced one for one, so each piece's Start stays a valid index.
    layout.PlainText = text.Text;
    for (auto& c : layout.PlainText)
        if (IsParagraphBreak(c)) c = U'\n';

    int contentWidth = 0;
    int contentHeight = 0;
    for (const auto& line : layout.Lines) {
        contentWidth = std::max(contentWidth, line.Width);
        contentHeight += line.Height;
    }
    const int boxWidth = style.Width > 0 ? style.Width : contentWidth;
    const int boxHeight = style.Height > 0 ? style.Height : contentHeight;
    int top = 0;
    if (style.VerticalAlign == TextVerticalAlign::Middle) top = (boxHeight - contentHeight) / 2;
    if (style.VerticalAlign == TextVerticalAlign::Bottom) top = boxHeight - contentHeight;

    int y = top;
    int left = 0;
    int right = 0;
    bool first = true;
    for (auto& line : layout.Lines) {
        TextAlign align = style.Align;
        if (align == TextAlign::Natural) align = line.RightToLeft ? TextAlign::Right : TextAlign::Left;
        // Negative for a line wider than the box: 120 in 100 gives X = -20 right-aligned, -10
        // centred.
        const int spare = boxWidth - line.Width;
        line.X = align == TextAlign::Left ? 0 : align == TextAlign::Right ? spare : spare / 2;
        line.Y = y;
        y += line.Height;
        // The first line seeds the bounds even when empty; later zero-width lines cannot stretch
        // them.
        if (line.Width > 0 || first) {
            left = first ? line.X : std::min(left, line.X);
            right = first ? line.X + line.Width : std::max(right, line.X + line.Width);
            first = false;
        }
    }
    layout.Left = left;
    layout.Top = top;
    layout.Width = right - left;
    layout.Height = contentHeight;
    return layout;
}

}  // namespace engine
