/*
 * Finds, opens and caches the font files behind each FontFace. File resolves a face and weight to
 * a path once, Open turns that path into an SDL_ttf font, and Get caches fonts by face, size and
 * weight, falling back to Latin when a face cannot be opened. Provides answers whether a face has
 * a glyph, using a separate probe font for each face. UseFile replaces a face's file while the
 * program runs and drops what was cached for it.
 */
#include "engine/render/FontLibrary.h"

#include "engine/log/Log.h"
#include "engine/render/RenderState.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

struct FaceSource {
    std::string_view Name;
    std::string_view Resource;      // regular weight, under the resource roots
    std::string_view BoldResource;  // "" when the bold weight is drawn by emboldening
    std::string_view SystemFile;
    std::string_view SystemBoldFile;
    long Index;  // face inside a collection (.ttc)
};

constexpr std::string_view NotoDir = "/usr/share/fonts/truetype/noto/";
constexpr std::string_view CjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr std::string_view CjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// The CJK collection holds the Japanese, Korean, Simplified, Traditional and Hong Kong faces in
// this order; they share most glyphs but differ in the shapes each region expects.
const std::array<FaceSource, FontFaceCount>& Sources() {
    // Indexed by the FontFace value, so the rows must stay in the enum's order.
    static const std::array<FaceSource, FontFaceCount> sources = {{
        {"Latin", "Fonts/NotoSans-Regular", "Fonts/NotoSans-Bold", "NotoSans-Regular.ttf",
         "NotoSans-Bold.ttf", 0},
        {"Devanagari", "Fonts/NotoSansDevanagari-Regular", "Fonts/NotoSansDevanagari-Bold",
         "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf", 0},
        {"Bengali", "Fonts/NotoSansBengali-Regular", "Fonts/NotoSansBengali-Bold",
         "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf", 0},
        {"Arabic", "Fonts/NotoSansArabic-Regular", "Fonts/NotoSansArabic-Bold", "NotoSansArabic-Regular.ttf",
         "NotoSansArabic-Bold.ttf", 0},
        {"Thai", "Fonts/NotoSansThai-Regular", "Fonts/NotoSansThai-Bold", "NotoSansThai-Regular.ttf",
         "NotoSansThai-Bold.ttf", 0},
        {"CjkJapanese", "Fonts/NotoSansCJK-Regular", "", CjkRegular, CjkBold, 0},
        {"CjkKorean", "Fonts/NotoSansCJK-Regular", "", CjkRegular, CjkBold, 1},
        {"CjkSimplified", "Fonts/NotoSansCJK-Regular", "", CjkRegular, CjkBold, 2},
        {"CjkTraditional", "Fonts/NotoSansCJK-Regular", "", CjkRegular, CjkBold, 3},
        {"CjkHongKong", "Fonts/NotoSansCJK-Regular", "", CjkRegular, CjkBold, 4},
    }};
    return sources;
}

// A bare name is looked up in NotoDir and an absolute path is kept, as the CJK entries need.
std::string SystemPath(std::string_view file) {
    if (file.empty()) return {};
    if (file.front() == '/') return std::string(file);
    return std::string(NotoDir) + std::string(file);
}

bool Exists(const std::string& path) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Changes ASCII letters only, whatever the locale, which is enough for language tags.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

bool IsCjkFace(FontFace face) {
    // Relies on the CJK faces being consecutive in the enum, from Japanese to Hong Kong.
    return face >= FontFace::CjkJapanese && face <= FontFace::CjkHongKong;
}

std::string_view FontFaceName(FontFace face) {
    if (face >= FontFace::Count) return "?";
    return Sources()[static_cast<std::size_t>(face)].Name;
}

FontFace CjkFaceForLanguage(std::string_view language) {
    const std::string lang = Lower(language);
    // The prefix must be a whole subtag: "ja" and "ja-JP" match, "jav" does not.
    auto starts = [&](std::string_view prefix) {
        return lang.rfind(prefix, 0) == 0 &&
               (lang.size() == prefix.size() || lang[prefix.size()] == '-' || lang[prefix.size()] == '_');
    };
    if (starts("ja")) return FontFace::CjkJapanese;
    if (starts("ko")) return FontFace::CjkKorean;
    if (starts("zh")) {
        // Script or region picks the Chinese face: "zh_TW" gives Traditional, "zh-HK" Hong Kong,
        // "zh-CN" Simplified. "hant" is tested first, so "zh-Hant-HK" gives Traditional. Languages
        // other than Japanese, Korean and Chinese also end at Simplified.
        if (lang.find("hant") != std::string::npos || lang.find("tw") != std::string::npos)
            return FontFace::CjkTraditional;
        if (lang.find("hk") != std::string::npos || lang.find("mo") != std::string::npos)
            return FontFace::CjkHongKong;
    }
    return FontFace::CjkSimplified;
}

FontLibrary::FontLibrary() {
    // TTF_Init returns 0 on success. After a failure Open returns nullptr for every face, and the
    // destructor skips TTF_Quit.
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady) Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    CloseAll();
    if (_ttfReady) TTF_Quit();
}

FontLibrary& FontLibrary::Shared() {
    // Never destroyed: labels and caches may still hold fonts while the process exits.
    auto*& library = RenderState::Get().Fonts;
    if (!library) library = new FontLibrary();
    return *library;
}

void FontLibrary::CloseAll() {
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    for (TTF_Font* font : _replaced)
        TTF_CloseFont(font);
    _replaced.clear();
    for (auto& probe : _probes) {
        if (probe) TTF_CloseFont(probe);
        probe = nullptr;
    }
    // Reset together with the probes, or Provides would take the null probes for failed ones and
    // answer false. _files is kept, so resolved paths and UseFile choices survive.
    _probeTried = {};
    _provided.clear();
}

// Resolves on first use and remembers the outcome, even an empty path, so the disk is searched
// once. `face` must be below Count, since it indexes the tables.
const FontLibrary::FaceFile& FontLibrary::File(FontFace face, bool bold) {
    const auto& source = Sources()[static_cast<std::size_t>(face)];
    FaceFile& file = _files[static_cast<std::size_t>(face)][bold ? 1 : 0];
    if (file.Resolved) return file;
    file.Resolved = true;
    file.Index = source.Index;
    // Resource roots come before the system fonts. Bold CjkKorean has no bold resource, so it goes
    // straight to the system's bold collection, face 1; if that is absent too, the path stays
    // empty and Open emboldens the regular weight.
    const std::string_view resource = bold ? source.BoldResource : source.Resource;
    if (!resource.empty()) {
        if (auto found = Resources::Find(resource, {".ttf", ".otf", ".ttc"})) file.Path = found->string();
    }
    if (file.Path.empty()) {
        const std::string system = SystemPath(bold ? source.SystemBoldFile : source.SystemFile);
        if (Exists(system)) file.Path = system;
    }
    return file;
}

// The path is not checked here; a bad one shows up when Open tries it.
void FontLibrary::UseFile(FontFace face, const std::string& path, long index) {
    if (face >= FontFace::Count) return;
    const auto i = static_cast<std::size_t>(face);
    _files[i][0] = FaceFile{path, index, true, false};
    // Its bold is the regular made bold when it has no file of its own.
    if (Sources()[i].BoldResource.empty()) _files[i][1] = FaceFile{"", 0, true, false};
    // Fonts of this face leave the cache so that the next Get opens the new file. They stay open
    // in _replaced because callers may still hold the pointers.
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (std::get<0>(it->first) == face) {
            if (it->second) _replaced.push_back(it->second);
            it = _fonts.erase(it);
        } else {
            ++it;
        }
    }
    if (_probes[i]) _replaced.push_back(_probes[i]);
    _probes[i] = nullptr;
    _probeTried[i] = false;
    for (auto it = _provided.begin(); it != _provided.end();)
        it = (it->first >> 32) == static_cast<std::uint64_t>(face) ? _provided.erase(it) : std::next(it);
}

std::string FontLibrary::FilePath(FontFace face, bool bold) {
    if (face >= FontFace::Count) return {};
    return File(face, bold).Path;
}

bool FontLibrary::IsAvailable(FontFace face) {
    return face < FontFace::Count && !File(face, false).Path.empty();
}

// Opens a new font on each call and leaves it to the caller to keep and close. `face` must be
// below Count; Get and Provides check that first.
TTF_Font* FontLibrary::Open(FontFace face, int size, bool bold) {
    if (!_ttfReady) return nullptr;
    bool embolden = false;
    // The pointer is taken before File runs, which fills this same entry in place.
    FaceFile* file = &_files[static_cast<std::size_t>(face)][bold ? 1 : 0];
    File(face, bold);
    if (bold && file->Path.empty()) {
        file = &_files[static_cast<std::size_t>(face)][0];
        File(face, false);
        embolden = true;
    }
    if (file->Path.empty()) {
        // Reported once for each entry. A missing bold has already moved on to the regular entry,
        // so both weights share one message.
        if (!file->Reported) {
            file->Reported = true;
            Log::Error("Text: no font file for the " + std::string(FontFaceName(face)) + " face (" +
                       std::string(Sources()[static_cast<std::size_t>(face)].Resource) +
                       " or the fonts-noto packages); its text falls back to the Latin face");
        }
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file->Path.c_str(), size, file->Index);
    if (!font) {
        if (!file->Reported) {
            file->Reported = true;
            Log::Error("Text: cannot open " + file->Path + " face " + std::to_string(file->Index) + ": " +
                       TTF_GetError());
        }
        return nullptr;
    }
    if (embolden) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Light hinting keeps the shapes of complex scripts; kerning comes from HarfBuzz.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

TTF_Font* FontLibrary::Get(FontFace face, int size, bool bold) {
    if (face >= FontFace::Count) face = FontFace::Latin;
    // Sizes outside the range are pulled in: 0 becomes 1 and 5000 becomes 1000.
    size = std::clamp(size, 1, 1000);
    const auto key = std::make_tuple(face, size, bold);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* font = Open(face, size, bold);
    // Recurses once at most, since Latin has no further fallback. The result can still be nullptr,
    // and that is cached too, so a failed open is not repeated on every call.
    if (!font && face != FontFace::Latin) font = Get(FontFace::Latin, size, bold);
    _fonts.emplace(key, font);
    return font;
}

bool FontLibrary::Provides(FontFace face, char32_t codePoint) {
    if (face >= FontFace::Count) return false;
    // Face in the high 32 bits, code point in the low: face 1 with U+0905 gives 0x100000905.
    // UseFile shifts the face back out to drop its entries.
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | codePoint;
    if (auto it = _provided.find(key); it != _provided.end()) return it->second;
    const auto index = static_cast<std::size_t>(face);
    if (!_probeTried[index]) {
        _probeTried[index] = true;
        // Uses Open rather than Get, whose Latin fallback would pass Latin's glyphs off as this
        // face's. Which glyphs a font has does not depend on the size, so one probe serves all
        // sizes, and _probeTried stops a missing file from being opened again for each new
        // character.
        _probes[index] = Open(face, 16, false);
    }
    const bool provided = _probes[index] && TTF_GlyphIsProvided32(_probes[index], codePoint) != 0;
    _provided.emplace(key, provided);
    return provided;
}

}  // namespace engine
