// The fonts text is drawn with: one Noto face per script, opened once per (face, size, weight).
// Files come from the generated "Fonts/" resources, else from the system's Noto packages.
#pragma once

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FontFace : std::uint8_t {
    Latin,  // Latin, Cyrillic, Greek and most currency signs (₹ ₩ € ₽ ₱ £)
    Devanagari,
    Bengali,  // also the only face with ৳
    Arabic,   // Arabic and Urdu
    Thai,     // also ฿
    CjkJapanese,
    CjkKorean,
    CjkSimplified,
    CjkTraditional,
    CjkHongKong,
    Count,
};

constexpr std::size_t FontFaceCount = static_cast<std::size_t>(FontFace::Count);

bool IsCjkFace(FontFace face);
std::string_view FontFaceName(FontFace face);  // "Latin", "Devanagari", ... (log lines, tests)

// The CJK face for a label's language: "ja" Japanese, "ko" Korean, "zh-TW"/"zh-Hant" Traditional,
// "zh-HK"/"zh-MO" Hong Kong, anything else Simplified.
FontFace CjkFaceForLanguage(std::string_view language);

class FontLibrary {
public:
    FontLibrary();  // starts SDL_ttf (reference-counted); fonts open lazily
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process's library (main thread only, like all drawing).
    static FontLibrary& Shared();

    // The font of a face at a pixel size (clamped to 1..1000). A face whose file is missing
    // falls back to the Latin face; nullptr only when no font can be opened at all.
    TTF_Font* Get(FontFace face, int size, bool bold = false);

    // Whether the face has a glyph for the code point (false when its file is missing).
    bool Provides(FontFace face, char32_t codePoint);
    bool IsAvailable(FontFace face);

    // The file a face is read from ("" when none exists).
    std::string FilePath(FontFace face, bool bold = false);

    void CloseAll();  // drops every open font (they reopen on demand)

    // From now on the regular weight of `face` comes from face `index` of `path` (a file that
    // arrived later, like the browser game's whole alphabet of a language). Text drawn from then
    // on uses it; the fonts opened before stay open for whatever still holds them.
    void UseFile(FontFace face, const std::string& path, long index = 0);

private:
    struct FaceFile {
        std::string Path;
        long Index = 0;
        bool Resolved = false;
        bool Reported = false;
    };
    const FaceFile& File(FontFace face, bool bold);
    TTF_Font* Open(FontFace face, int size, bool bold);

    bool _ttfReady = false;
    std::array<std::array<FaceFile, 2>, FontFaceCount> _files;
    std::map<std::tuple<FontFace, int, bool>, TTF_Font*> _fonts;
    std::vector<TTF_Font*> _replaced;                // opened from a face's earlier file (closed by CloseAll)
    std::array<TTF_Font*, FontFaceCount> _probes{};  // one small instance per face for glyph queries
    std::array<bool, FontFaceCount> _probeTried{};
    std::unordered_map<std::uint64_t, bool> _provided;
};

}  // namespace engine
