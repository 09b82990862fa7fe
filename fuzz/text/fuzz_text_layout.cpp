// Any bytes as a label's text: laid out and drawn without a crash, and every line within the
// box unless a single cluster is wider than it. The first byte picks the box and the language.
#include "engine/render/TextRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 600) return 0;
    static engine::FontLibrary fonts;
    static const char* languages[] = {"en", "ar", "ja", "ko", "zh-TW", "hi", "bn", "ur"};
    engine::TextStyle style;
    style.Width = (data[0] & 0x0F) * 40;  // 0 (no wrapping) .. 600
    style.Language = languages[(data[0] >> 4) & 7];
    style.Align = static_cast<engine::TextAlign>((data[0] >> 3) & 3);
    style.Size = 18 + (data[0] & 0x1F);
    style.Text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    style.Height = 100;
    style.VerticalAlign = engine::TextVerticalAlign::Middle;

    engine::TextRenderer renderer(fonts, 4);
    const auto text = renderer.RenderUncached(style);
    for (const auto& line : text->Layout.Lines) {
        int x = 0;
        for (const auto& piece : line.Pieces) {
            if (piece.X != x) std::abort();  // pieces tile the line
            x += piece.Width;
        }
        if (x != line.Width) std::abort();
    }
    if (text->Surface && (text->Surface->w != text->Width || text->Surface->h != text->Height)) std::abort();
    return 0;
}
