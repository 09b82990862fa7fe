// Pixel helpers for the text tests: ink columns, ink extents and picture comparison.
#pragma once

#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

namespace texttest {

inline Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    return p;
}

inline SDL_Color ColorAt(const SDL_Surface* s, int x, int y) {
    SDL_Color c{};
    SDL_GetRGBA(PixelAt(s, x, y), s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

inline int AlphaAt(const SDL_Surface* s, int x, int y) {
    return ColorAt(s, x, y).a;
}

inline bool ColumnHasInk(const SDL_Surface* s, int x, int threshold = 64) {
    for (int y = 0; y < s->h; ++y)
        if (AlphaAt(s, x, y) > threshold) return true;
    return false;
}

// Runs of neighbouring columns with ink: one per separate glyph shape, roughly.
inline int InkColumnGroups(const SDL_Surface* s, int threshold = 64) {
    int groups = 0;
    bool inside = false;
    for (int x = 0; x < s->w; ++x) {
        const bool ink = ColumnHasInk(s, x, threshold);
        if (ink && !inside) ++groups;
        inside = ink;
    }
    return groups;
}

struct InkBox {
    int Left = -1, Right = -1, Top = -1, Bottom = -1;  // inclusive; -1 when there is no ink
};

inline InkBox InkBounds(const SDL_Surface* s, int x0, int x1, int threshold = 64) {
    InkBox box;
    for (int y = 0; y < s->h; ++y)
        for (int x = x0; x < x1 && x < s->w; ++x) {
            if (AlphaAt(s, x, y) <= threshold) continue;
            if (box.Left < 0 || x < box.Left) box.Left = x;
            if (x > box.Right) box.Right = x;
            if (box.Top < 0) box.Top = y;
            box.Bottom = y;
        }
    return box;
}

// Topmost ink row of one column; a large number when the column is empty.
inline int TopInkRow(const SDL_Surface* s, int x, int threshold = 64) {
    for (int y = 0; y < s->h; ++y)
        if (AlphaAt(s, x, y) > threshold) return y;
    return 1 << 20;
}

// Width of a string drawn in one face with the given shaping, as SDL_ttf draws it.
inline SDL_Surface* RenderRun(engine::FontLibrary& fonts, engine::FontFace face, int size,
                              const std::string& text, const char* script, bool rtl) {
    TTF_Font* font = fonts.Get(face, size);
    TTF_SetFontScriptName(font, script);
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

// How many alpha values differ by more than `tolerance` between `part` and the same-size
// region of `whole` at (x, y).
inline int AlphaDifferences(const SDL_Surface* whole, int x, int y, const SDL_Surface* part,
                            int tolerance = 8) {
    int differences = 0;
    for (int py = 0; py < part->h; ++py)
        for (int px = 0; px < part->w; ++px) {
            const int wx = x + px, wy = y + py;
            const int a = (wx >= 0 && wy >= 0 && wx < whole->w && wy < whole->h) ? AlphaAt(whole, wx, wy) : 0;
            const int b = AlphaAt(part, px, py);
            if (a - b > tolerance || b - a > tolerance) ++differences;
        }
    return differences;
}

}  // namespace texttest
