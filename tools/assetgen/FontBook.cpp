/*
 * Opens fonts through SDL_ttf and turns emoji and lines of text into Canvas pictures. The
 * constructor starts the library and opens the emoji face, while text faces are opened on first
 * use and cached by script and size until the destructor closes them. Text renders white glyphs
 * and uses only their alpha, so the colours are applied afterwards by DrawTinted. Failures are
 * logged and come back as an empty canvas, so callers check for a width of 0.
 */
#include "tools/assetgen/FontBook.h"

#include <cstdio>

namespace assetgen {
namespace {

constexpr const char* EmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* CjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

struct Face {
    const char* File;
    // Picks one face inside a collection file; the Japanese, Korean and Chinese entries share one
    // .ttc and differ only in this number.
    long Index;
    const char* ScriptTag;  // HarfBuzz script for complex scripts, nullptr for Latin/CJK
    bool RightToLeft;
};

Face FaceOf(Script s) {
    switch (s) {
    case Script::Latin:
        return {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0, nullptr, false};
    case Script::Devanagari:
        return {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", 0, "Deva", false};
    case Script::Bengali:
        return {"/usr/share/fonts/truetype/noto/NotoSansBengali-Bold.ttf", 0, "Beng", false};
    case Script::Arabic:
        return {"/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", 0, "Arab", true};
    // Urdu has the same script tag and direction as Arabic but its own font file.
    case Script::Urdu:
        return {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf", 0, "Arab", true};
    case Script::Japanese:
        return {CjkFile, 0, nullptr, false};
    case Script::Korean:
        return {CjkFile, 1, nullptr, false};
    case Script::Chinese:
        return {CjkFile, 2, nullptr, false};
    }
    // Reached only by a value outside the enum; it falls back to the Latin face.
    return {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0, nullptr, false};
}

}  // namespace

// Matches the exact code, so anything not listed, including a longer form such as "zh-TW", gets
// Latin.
Script ScriptOfLanguage(const std::string& language) {
    if (language == "hi" || language == "ne") return Script::Devanagari;
    if (language == "bn") return Script::Bengali;
    if (language == "ar") return Script::Arabic;
    if (language == "ur") return Script::Urdu;
    if (language == "ja") return Script::Japanese;
    if (language == "ko") return Script::Korean;
    if (language == "zh") return Script::Chinese;
    return Script::Latin;
}

FontBook::FontBook() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: TTF_Init: %s\n", TTF_GetError());
        return;
    }
    _emoji = TTF_OpenFont(EmojiFile, 109);
    if (!_emoji) {
        std::fprintf(stderr, "assetgen: %s: %s\n", EmojiFile, TTF_GetError());
        return;
    }
    // Opens one Latin size as a probe and leaves it in the cache. The early returns above keep _ok
    // false; other scripts are not tested here.
    _ok = Font(Script::Latin, 40) != nullptr;
}

// The map holds only fonts that opened, so no null check is needed for them. SDL_ttf must still be
// running at this point.
FontBook::~FontBook() {
    for (auto& [key, font] : _fonts)
        TTF_CloseFont(font);
    if (_emoji) TTF_CloseFont(_emoji);
}

// The returned font belongs to the cache and must not be closed by the caller. A failed open is
// not stored, so the next request tries and logs again.
TTF_Font* FontBook::Font(Script script, int pointSize) {
    auto key = std::make_pair(script, pointSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    const Face face = FaceOf(script);
    TTF_Font* font = TTF_OpenFontIndex(face.File, pointSize, face.Index);
    if (!font) {
        std::fprintf(stderr, "assetgen: %s: %s\n", face.File, TTF_GetError());
        return nullptr;
    }
    // Script, direction and hinting are stored in the font object, so setting them once per cache
    // entry is enough.
    if (face.ScriptTag) TTF_SetFontScriptName(font, face.ScriptTag);
    if (face.RightToLeft) TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts[key] = font;
    return font;
}

Canvas FontBook::EmojiNative(char32_t codePoint) {
    if (!_emoji) return {};
    SDL_Surface* s =
        TTF_RenderGlyph32_Blended(_emoji, static_cast<Uint32>(codePoint), SDL_Color{255, 255, 255, 255});
    if (!s) {
        std::fprintf(stderr, "assetgen: emoji U+%X: %s\n", static_cast<unsigned>(codePoint), TTF_GetError());
        return {};
    }
    Canvas c = Canvas::FromSurface(s);
    SDL_FreeSurface(s);
    return c.PaddedSquare();
}

Canvas FontBook::Emoji(char32_t codePoint, int size) {
    Canvas native = EmojiNative(codePoint);
    if (native.Width() == 0) return {};
    // Trimming before squaring makes each emoji fill the requested size whatever margin its glyph
    // has. A drawn area of 120 x 90 becomes a 120 square, so scaling it to size x size keeps the
    // proportions.
    const SDL_Rect r = native.OpaqueBounds();
    if (r.w == 0) return {};
    Canvas square = native.Cropped(r).PaddedSquare();
    return square.Resized(size, size);
}

Canvas FontBook::Text(const std::string& utf8, Script script, int pointSize, Color fill, int outline,
                      Color outlineColor) {
    TTF_Font* font = Font(script, pointSize);
    if (!font || utf8.empty()) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* inner = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    if (!inner) {
        std::fprintf(stderr, "assetgen: text \"%s\": %s\n", utf8.c_str(), TTF_GetError());
        return {};
    }
    Canvas glyphs = Canvas::FromSurface(inner);
    SDL_FreeSurface(inner);
    if (outline <= 0) {
        Canvas out(glyphs.Width(), glyphs.Height());
        out.DrawTinted(glyphs, 0, 0, fill);
        return out;
    }
    TTF_SetFontOutline(font, outline);
    SDL_Surface* ring = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    // The font is shared through the cache, so the outline is reset before the null check;
    // otherwise later plain text in this size would come out outlined.
    TTF_SetFontOutline(font, 0);
    if (!ring) return {};
    Canvas ringGlyphs = Canvas::FromSurface(ring);
    SDL_FreeSurface(ring);
    Canvas out(ringGlyphs.Width(), ringGlyphs.Height());
    out.DrawTinted(ringGlyphs, 0, 0, outlineColor);
    // The ring picture extends past the glyphs by the outline width on each side, hence the
    // offset. The fill goes on last so that it covers the inner part of the ring.
    out.DrawTinted(glyphs, outline, outline, fill);
    return out;
}

}  // namespace assetgen
