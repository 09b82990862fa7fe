// Outside JSON (the stored record, the saved board, the tables, service answers, host messages)
// is looked at for its nesting before it is parsed. The game's own formats nest a few levels;
// a text nested thousands deep is none of them, and JSON operations that recurse once per level
// (copying, comparing, writing out) would run out of stack on it. Header only and free of SDL and
// the scene, so that the pure board rules can use it too.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

inline constexpr std::size_t MaxJsonDepth = 64;  // arrays and objects inside each other

// True when `text` opens more than `limit` arrays or objects inside each other. Brackets inside
// strings do not count. One pass, no allocation; it says nothing about whether the text is JSON.
inline bool JsonDeeperThan(std::string_view text, std::size_t limit = MaxJsonDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote included, is part of the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The reason a reader gives when it refuses such a text.
inline constexpr const char* TooDeepReason = "nested deeper than 64 levels";
static_assert(MaxJsonDepth == 64, "TooDeepReason names the limit");

}  // namespace engine
