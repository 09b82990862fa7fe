/*
 * Turns a label's source into visible characters, each with an index into a table of size and
 * colour pairs. A single pass keeps one stack of sizes and one of colours; a tag pushes or pops
 * its own stack, and the two tops together give the style of the characters that follow. Tags the
 * small parsers reject fall through and are copied like ordinary text.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace engine::textlayout {
namespace {

int HexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Writes `out` only on success. The length check keeps `hex[i + 1]` in range, and six digits leave
// alpha at 255: "FF8000" gives 255, 128, 0, 255.
bool ParseColor(std::u32string_view hex, SDL_Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = hi * 16 + lo;
    }
    out = SDL_Color{static_cast<Uint8>(bytes[0]), static_cast<Uint8>(bytes[1]), static_cast<Uint8>(bytes[2]),
                    static_cast<Uint8>(bytes[3])};
    return true;
}

bool ParseSize(std::u32string_view digits, int& out) {
    // Four digits at most keep the sum far from overflow; the range check below then turns away
    // "0" and "1001".
    if (digits.empty() || digits.size() > 4) return false;
    int value = 0;
    for (char32_t c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<int>(c - '0');
    }
    if (value < 1 || value > 1000) return false;
    out = value;
    return true;
}

}  // namespace

StyledText ParseRichText(const std::u32string& source, const TextStyle& style) {
    StyledText out;
    // The bottom entry of each stack is the label's own style. Closing tags never pop it, so
    // `back()` is always valid.
    std::vector<int> sizes{std::clamp(style.Size, 1, 1000)};
    std::vector<SDL_Color> colors{style.Color};
    std::map<std::uint64_t, std::uint16_t> known;  // size and colour -> index into out.Styles
    std::uint16_t current = 0;
    auto styleIndex = [&]() {
        const CharStyle style{sizes.back(), colors.back()};
        // Size sits in the upper 32 bits, the colour in the lower. Red is widened before its shift
        // because 255 << 24 as an int would be negative and spill over the size bits.
        const std::uint64_t key = (static_cast<std::uint64_t>(style.Size) << 32) |
                                  (static_cast<std::uint64_t>(style.Color.r) << 24) | (style.Color.g << 16) |
                                  (style.Color.b << 8) | style.Color.a;
        if (auto it = known.find(key); it != known.end()) return it->second;
        if (out.Styles.size() >= 0xFFFF) return current;  // absurdly many styles: the rest keep the last
        out.Styles.push_back(style);
        const auto index = static_cast<std::uint16_t>(out.Styles.size() - 1);
        known.emplace(key, index);
        return index;
    };
    // Registers the label's own style as index 0, even when the text is empty.
    current = styleIndex();

    for (std::size_t i = 0; i < source.size(); ++i) {
        const char32_t c = source[i];
        if (style.RichText && c == U'<') {
            const std::size_t close = source.find(U'>', i + 1);
            // Allows up to 23 characters between the brackets; the longest tag understood,
            // color=#RRGGBBAA, has 15.
            if (close != std::u32string::npos && close - i <= 24) {
                const std::u32string_view tag(source.data() + i + 1, close - i - 1);
                bool understood = true;
                int size = 0;
                SDL_Color color{};
                if (tag.starts_with(U"size=") && ParseSize(tag.substr(5), size)) {
                    sizes.push_back(size);
                } else if (tag.starts_with(U"color=#") && ParseColor(tag.substr(7), color)) {
                    colors.push_back(color);
                } else if (tag == U"/size" && sizes.size() > 1) {
                    // The stacks are independent, so tags may overlap: in
                    // <size=30><color=#FF0000></size> the size ends and the red goes on.
                    sizes.pop_back();
                } else if (tag == U"/color" && colors.size() > 1) {
                    colors.pop_back();
                } else {
                    understood = false;
                }
                if (understood) {
                    current = styleIndex();
                    // The loop's own increment then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        // Only this one character is copied, so scanning resumes right after a rejected '<':
        // "<<size=20>" shows one '<' and still applies the size.
        out.Text.push_back(c);
        out.Style.push_back(current);
    }
    return out;
}

}  // namespace engine::textlayout
