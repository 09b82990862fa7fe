/*
 * Turns raw bytes into padded Base64 text and back, three bytes to four digits through one 24-bit
 * integer, with no state kept between calls.
 */
#include "platform/desktop/replay/Base64.h"

#include <cstdint>

namespace platform::Base64 {
namespace {
constexpr const char* Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast stops a byte from 0x80 up being sign-extended over its neighbours. A lone "M"
        // (0x4D) gives 0x4D0000, so digits 19 and 16 and two pads: "TQ==".
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? Digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Digits[v & 63] : '=';
    }
    return out;
}

bool Decode(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::uint32_t d = 0;
            // Padding counts only in the last two places of the last group. Anywhere else '='
            // reaches the lookup and fails there, and a digit after a pad is refused.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else if (pad > 0) {
                return false;
            } else {
                const char* at = std::char_traits<char>::find(Digits, 64, c);
                if (!at || c == '\0') return false;
                d = static_cast<std::uint32_t>(at - Digits);
            }
            v = (v << 6) | d;
        }
        out += static_cast<char>((v >> 16) & 255);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return true;
}

}  // namespace platform::Base64
