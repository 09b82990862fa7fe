// UTF-8 as the game meets it in typed, stored and received texts: the length of a well-formed
// sequence, the number of characters of a text, and a text as code points and back. Plain code with no SDL or
// scene, so that the player's records and the screens' rules use the same reading as the runtime.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf8 {

// Length of the well-formed UTF-8 sequence at `i` (Unicode table 3-7): 1 for ASCII, 0 when there
// is none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
inline std::size_t SequenceAt(std::string_view text, std::size_t i) {
    auto at = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        if (k >= text.size()) return false;
        auto c = static_cast<unsigned char>(text[k]);
        return c >= lo && c <= hi;
    };
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return at(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return at(i + 1, lo, hi) && at(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return at(i + 1, lo, hi) && at(i + 2) && at(i + 3) ? 4 : 0;
    }
    return 0;
}

// The characters of a text as a player counts them: every byte but a continuation byte starts
// one, so a name typed in another script counts each letter once (and a broken text is counted
// by its lead bytes).
inline std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace engine::Utf8

namespace engine {

// UTF-8 to code points; each broken sequence reads as one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Code points to UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
