#include "engine/render/TextLayout.h"

#include <fribidi.h>

#include <algorithm>
#include <map>
#include <utility>

namespace engine {
namespace {

enum class Script : std::uint8_t {
    Common,     // digits, punctuation, spaces, signs: they join the run next to them
    Inherited,  // combining marks, joiners: they stay with the character before them
    Latin,
    Greek,
    Cyrillic,
    Hebrew,
    Arabic,
    Devanagari,
    Bengali,
    Thai,
    Han,  // ideographs and kana
    Hangul,
};

bool In(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

Script ScriptOf(char32_t c) {
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
    if (c < 0x0300) {
        if (c == 0xAA || c == 0xBA || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
            return Script::Latin;
        if (In(c, 0x250, 0x2AF)) return Script::Latin;
        return Script::Common;
    }
    if (In(c, 0x0300, 0x036F)) return Script::Inherited;
    if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x0400, 0x052F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF))
        return c == 0xFEFF ? Script::Inherited : Script::Arabic;
    if (c == 0x0964 || c == 0x0965) return Script::Common;  // dandas end Bengali sentences too
    if (In(c, 0x0900, 0x097F) || In(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (In(c, 0x0980, 0x09FF)) return Script::Bengali;
    if (c == 0x0E3F) return Script::Common;  // ฿
    if (In(c, 0x0E00, 0x0E7F)) return Script::Thai;
    if (In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF)) return Script::Inherited;
    if (In(c, 0x1E00, 0x1EFF) || In(c, 0xA720, 0xA7FF)) return Script::Latin;
    if (c == 0x200C || c == 0x200D || In(c, 0x20D0, 0x20FF) || In(c, 0xFE00, 0xFE0F) ||
        In(c, 0xFE20, 0xFE2F) || In(c, 0xE0100, 0xE01EF))
        return Script::Inherited;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7FF))
        return Script::Hangul;
    if (In(c, 0x2E80, 0x2FDF) || In(c, 0x3005, 0x3007) || In(c, 0x3021, 0x3029) || In(c, 0x3038, 0x303B) ||
        In(c, 0x3041, 0x3096) || In(c, 0x309D, 0x309F) || In(c, 0x30A1, 0x30FA) || In(c, 0x30FD, 0x30FF) ||
        In(c, 0x31F0, 0x31FF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        In(c, 0xFF66, 0xFF9D) || In(c, 0x20000, 0x3FFFF))
        return Script::Han;
    if (In(c, 0xFF21, 0xFF3A) || In(c, 0xFF41, 0xFF5A)) return Script::Latin;  // full-width letters
    return Script::Common;
}

const char* ScriptTag(Script s) {
    switch (s) {
    case Script::Latin:
        return "Latn";
    case Script::Greek:
        return "Grek";
    case Script::Cyrillic:
        return "Cyrl";
    case Script::Hebrew:
        return "Hebr";
    case Script::Arabic:
        return "Arab";
    case Script::Devanagari:
        return "Deva";
    case Script::Bengali:
        return "Beng";
    case Script::Thai:
        return "Thai";
    case Script::Han:
        return "Hani";
    case Script::Hangul:
        return "Hang";
    default:
        return "Zyyy";
    }
}

// The script a face shapes when a character lands in it only because no other face has it.
Script NaturalScript(FontFace face) {
    switch (face) {
    case FontFace::Devanagari:
        return Script::Devanagari;
    case FontFace::Bengali:
        return Script::Bengali;
    case FontFace::Arabic:
        return Script::Arabic;
    case FontFace::Thai:
        return Script::Thai;
    case FontFace::Latin:
        return Script::Latin;
    default:
        return Script::Han;
    }
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

// No line starts with these (closing marks, small kana, the prolonged sound mark).
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view closing =
        U"、。，．：；！？）」』】〉》〕｝］ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・…"
        U".,!?:;)]}%\u2019\u201D";
    return closing.find(c) != std::u32string_view::npos;
}

// No line ends with these (opening marks).
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view opening = U"（「『【〈《〔｛［([{\u2018\u201C";
    return opening.find(c) != std::u32string_view::npos;
}

// Characters between which a line may break without a space: ideographs, kana and the
// full-width punctuation that goes with them (Korean breaks at spaces, like Latin text).
bool BreaksFreely(char32_t c, Script s) {
    return s == Script::Han || In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFF65);
}

bool IsVirama(char32_t c) {
    return c == 0x094D || c == 0x09CD || c == 0x0E3A;
}

// A character that belongs to the cluster before it (combining signs of the scripts we show).
bool JoinsPrevious(char32_t c, Script s) {
    if (s == Script::Inherited) return true;
    return In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x093C) || In(c, 0x093E, 0x094F) || In(c, 0x0951, 0x0957) ||
           In(c, 0x0962, 0x0963) || In(c, 0x0981, 0x0983) || c == 0x09BC || In(c, 0x09BE, 0x09CD) ||
           c == 0x09D7 || In(c, 0x09E2, 0x09E3) || In(c, 0x064B, 0x065F) || c == 0x0670 ||
           In(c, 0x06D6, 0x06ED) || c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E);
}

struct CharStyle {
    int Size;
    SDL_Color Color;
};

struct StyledText {
    std::u32string Text;
    std::vector<std::uint16_t> Style;  // index into Styles, per character
    std::vector<CharStyle> Styles;
};

int HexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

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

// Applies the tags and returns the visible characters with their style. A tag that is not
// understood, or a closing tag with nothing open, is shown as it stands.
StyledText ParseRichText(const std::u32string& source, const TextStyle& style) {
    StyledText out;
    std::vector<int> sizes{std::clamp(style.Size, 1, 1000)};
    std::vector<SDL_Color> colors{style.Color};
    std::map<std::uint64_t, std::uint16_t> known;  // size and colour -> index into out.Styles
    std::uint16_t current = 0;
    auto styleIndex = [&]() {
        const CharStyle style{sizes.back(), colors.back()};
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
    current = styleIndex();

    for (std::size_t i = 0; i < source.size(); ++i) {
        const char32_t c = source[i];
        if (style.RichText && c == U'<') {
            const std::size_t close = source.find(U'>', i + 1);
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
                    sizes.pop_back();
                } else if (tag == U"/color" && colors.size() > 1) {
                    colors.pop_back();
                } else {
                    understood = false;
                }
                if (understood) {
                    current = styleIndex();
                    i = close;
                    continue;
                }
            }
        }
        out.Text.push_back(c);
        out.Style.push_back(current);
    }
    return out;
}

struct CharInfo {
    FontFace Face = FontFace::Latin;
    Script Shaping = Script::Latin;  // script handed to the shaper
    FriBidiLevel Level = 0;
    std::uint16_t Style = 0;
};

// Characters that may share one shaped run.
bool SameRun(const CharInfo& a, const CharInfo& b) {
    return a.Face == b.Face && a.Shaping == b.Shaping && a.Level == b.Level && a.Style == b.Style;
}

bool IsRtlLanguage(std::string_view language) {
    for (std::string_view rtl : {"ar", "ur", "fa", "he"}) {
        if (language.rfind(rtl, 0) == 0 && (language.size() == rtl.size() || language[rtl.size()] == '-'))
            return true;
    }
    return false;
}

// How far a run's glyphs reach above and below the baseline, in pixels. A mark rides on the
// letter before it, so it reaches as far past the tallest (or deepest) letter as it is tall.
struct InkReach {
    int Up = 0;
    int Down = 0;
};

InkReach InkOf(TTF_Font* font, std::u32string_view text) {
    InkReach letters;
    int marksAbove = 0;
    int marksBelow = 0;
    for (char32_t c : text) {
        if (IsSpace(c) || c == 0xA0) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0 || maxy <= miny) continue;
        if (JoinsPrevious(c, ScriptOf(c)) && advance == 0) {
            if (miny >= 0)
                marksAbove = std::max(marksAbove, maxy - miny);
            else if (maxy <= 0)
                marksBelow = std::max(marksBelow, maxy - miny);
            else
                letters = {std::max(letters.Up, maxy), std::max(letters.Down, -miny)};
            continue;
        }
        letters = {std::max(letters.Up, maxy), std::max(letters.Down, -miny)};
    }
    const int gap = TTF_FontHeight(font) / 40;
    return {letters.Up + (marksAbove > 0 ? marksAbove + gap : 0),
            letters.Down + (marksBelow > 0 ? marksBelow + gap : 0)};
}

class ParagraphLayout {
public:
    ParagraphLayout(const StyledText& text, std::size_t begin, std::size_t end, const TextStyle& style,
                    FontLibrary& fonts)
        : _text(text), _begin(begin), _end(end), _style(style), _fonts(fonts),
          _cjk(CjkFaceForLanguage(style.Language)) {}

    void Run(std::vector<TextLine>& out) {
        ResolveLevels();
        ResolveFaces();
        FindBreaks();
        for (auto [from, to] : BalancedLines())
            out.push_back(MakeLine(from, to));
    }

private:
    char32_t At(std::size_t i) const { return _text.Text[i]; }

    FontFace FaceFor(Script s) const {
        switch (s) {
        case Script::Arabic:
            return FontFace::Arabic;
        case Script::Devanagari:
            return FontFace::Devanagari;
        case Script::Bengali:
            return FontFace::Bengali;
        case Script::Thai:
            return FontFace::Thai;
        case Script::Han:
        case Script::Hangul:
            return _cjk;
        default:
            return FontFace::Latin;
        }
    }

    // The preferred face when it has the glyph, else the first face that has it.
    FontFace Choose(FontFace preferred, char32_t c) {
        if (_fonts.Provides(preferred, c)) return preferred;
        for (FontFace f : {FontFace::Latin, _cjk, FontFace::Devanagari, FontFace::Bengali, FontFace::Arabic,
                           FontFace::Thai}) {
            if (f != preferred && _fonts.Provides(f, c)) return f;
        }
        return preferred;  // nobody has it: the preferred face shows its missing-glyph box
    }

    void ResolveLevels() {
        const auto length = static_cast<FriBidiStrIndex>(_end - _begin);
        _levels.assign(_end - _begin, 0);
        _parRtl = false;
        if (length == 0) {
            _parRtl = IsRtlLanguage(_style.Language);
            return;
        }
        const auto* chars = reinterpret_cast<const FriBidiChar*>(_text.Text.data() + _begin);
        std::vector<FriBidiCharType> types(_end - _begin);
        std::vector<FriBidiBracketType> brackets(_end - _begin);
        fribidi_get_bidi_types(chars, length, types.data());
        fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
        FriBidiParType direction = IsRtlLanguage(_style.Language) ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                _levels.data()) == 0) {
            std::fill(_levels.begin(), _levels.end(), 0);  // out of memory: plain left to right
            direction = FRIBIDI_PAR_LTR;
        }
        _parRtl = FRIBIDI_IS_RTL(direction);
    }

    void ResolveFaces() {
        const std::size_t n = _end - _begin;
        _info.assign(n, CharInfo{});
        _scripts.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            _scripts[i] = ScriptOf(At(_begin + i));

        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = At(_begin + i);
            CharInfo& info = _info[i];
            info.Level = _levels[i];
            info.Style = _text.Style[_begin + i];
            const Script s = _scripts[i];
            if (s != Script::Common && s != Script::Inherited) {
                info.Face = Choose(FaceFor(s), c);
                info.Shaping = info.Face == FaceFor(s) ? s : NaturalScript(info.Face);
                continue;
            }
            // Neighbours: the character before, else the first letter after, else Latin.
            FontFace face = FontFace::Latin;
            Script shaping = Script::Latin;
            if (i > 0) {
                face = _info[i - 1].Face;
                shaping = _info[i - 1].Shaping;
            } else {
                for (std::size_t j = i + 1; j < n; ++j) {
                    if (_scripts[j] != Script::Common && _scripts[j] != Script::Inherited) {
                        face = Choose(FaceFor(_scripts[j]), At(_begin + j));
                        shaping = face == FaceFor(_scripts[j]) ? _scripts[j] : NaturalScript(face);
                        break;
                    }
                }
            }
            // A mark stays in its base's run even when that face lacks it: shaping needs both.
            if (s == Script::Common && !_fonts.Provides(face, c)) {
                face = Choose(FontFace::Latin, c);
                shaping = NaturalScript(face);
            }
            info.Face = face;
            info.Shaping = shaping;
        }
    }

    void FindBreaks() {
        const std::size_t n = _end - _begin;
        _breakBefore.assign(n, false);
        for (std::size_t i = 1; i < n; ++i) {
            const char32_t prev = At(_begin + i - 1);
            const char32_t c = At(_begin + i);
            if (JoinsPrevious(c, _scripts[i]) || IsVirama(prev) || prev == 0x200D) continue;
            if (IsSpace(prev) && !IsSpace(c)) {
                _breakBefore[i] = true;
            } else if ((BreaksFreely(prev, _scripts[i - 1]) || BreaksFreely(c, _scripts[i])) && !IsSpace(c) &&
                       !NoBreakBefore(c) && !NoBreakAfter(prev)) {
                _breakBefore[i] = true;
            } else if (prev == 0x2014 && !IsSpace(c)) {
                _breakBefore[i] = true;  // after an em dash
            }
        }
    }

    bool IsClusterStart(std::size_t i) const {  // i relative to the paragraph
        if (i == 0 || i >= _end - _begin) return true;
        const char32_t prev = At(_begin + i - 1);
        return !JoinsPrevious(At(_begin + i), _scripts[i]) && !IsVirama(prev) && prev != 0x200D;
    }

    TTF_Font* FontOf(const CharInfo& info) {
        return _fonts.Get(info.Face, _text.Styles[info.Style].Size, _style.Bold);
    }

    // Width of one run's characters [from, to) (paragraph-relative), shaped as one string.
    int PieceWidth(std::size_t from, std::size_t to) {
        const auto key = std::make_pair(from, to);
        if (auto it = _widths.find(key); it != _widths.end()) return it->second;
        int w = 0;
        const CharInfo& info = _info[from];
        if (TTF_Font* font = FontOf(info)) {
            TTF_SetFontScriptName(font, ScriptTag(info.Shaping));
            TTF_SetFontDirection(font, (info.Level & 1) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            const std::string utf8 =
                EncodeUtf8(std::u32string_view(_text.Text).substr(_begin + from, to - from));
            int h = 0;
            if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) w = 0;
        }
        _widths.emplace(key, w);
        return w;
    }

    // Width of [from, to): the sum of its runs.
    int RangeWidth(std::size_t from, std::size_t to) {
        int w = 0;
        std::size_t i = from;
        while (i < to) {
            std::size_t j = i + 1;
            while (j < to && SameRun(_info[j], _info[i]))
                ++j;
            w += PieceWidth(i, j);
            i = j;
        }
        return w;
    }

    std::size_t TrimEnd(std::size_t from, std::size_t to) const {
        while (to > from && At(_begin + to - 1) == U' ')
            --to;
        return to;
    }

    // Centred text that wraps is broken into lines of even length: as many lines as the box
    // needs, but the narrowest width that still gives that many, so a caption never ends on
    // one lonely word or character.
    std::vector<std::pair<std::size_t, std::size_t>> BalancedLines() {
        auto lines = BreakLines(_style.Width);
        if (_style.Align != TextAlign::Center || lines.size() < 2) return lines;
        int lo = 1, hi = _style.Width;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (BreakLines(mid).size() <= lines.size())
                hi = mid;
            else
                lo = mid + 1;
        }
        return BreakLines(hi);
    }

    std::vector<std::pair<std::size_t, std::size_t>> BreakLines(int limit) {
        const std::size_t n = _end - _begin;
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        if (limit <= 0 || n == 0) {
            lines.emplace_back(0, n);
            return lines;
        }
        std::size_t lineStart = 0;
        int lineWidth = 0;  // segments already on the line, with their spaces
        bool lineHasText = false;
        std::size_t segStart = 0;
        while (segStart < n) {
            std::size_t segEnd = segStart + 1;
            while (segEnd < n && !_breakBefore[segEnd])
                ++segEnd;
            const std::size_t inkEnd = TrimEnd(segStart, segEnd);
            const int inkWidth = RangeWidth(segStart, inkEnd);
            if (lineHasText && lineWidth + inkWidth > limit) {
                lines.emplace_back(lineStart, segStart);
                lineStart = segStart;
                lineWidth = 0;
                lineHasText = false;
            }
            if (!lineHasText && inkWidth > limit) {
                // A word wider than the box: cut it between clusters, as much per line as fits.
                std::size_t from = segStart;
                while (from < inkEnd && RangeWidth(from, inkEnd) > limit) {
                    std::size_t cut = from + 1;
                    while (cut < inkEnd && !IsClusterStart(cut))
                        ++cut;
                    for (std::size_t next = cut + 1; next <= inkEnd; ++next) {
                        if (!IsClusterStart(next)) continue;
                        if (RangeWidth(from, next) > limit) break;
                        cut = next;
                    }
                    if (cut >= inkEnd) break;
                    lines.emplace_back(from, cut);
                    from = cut;
                }
                lineStart = from;
                lineWidth = RangeWidth(from, segEnd);
                lineHasText = true;
                segStart = segEnd;
                continue;
            }
            lineWidth += inkEnd == segEnd ? inkWidth : RangeWidth(segStart, segEnd);
            lineHasText = true;
            segStart = segEnd;
        }
        lines.emplace_back(lineStart, n);
        return lines;
    }

    struct LineBox {
        int Ascent = 0;
        int Descent = 0;
    };

    // The room a run takes above and below the baseline. The Arabic, Indic and Thai faces
    // declare far more than their letters use (Noto Sans Arabic reserves 2.1 em a line against
    // the Latin face's 1.37, for marks stacked three high), so a box fitted to them would show
    // Arabic at two thirds of the size of the other scripts. Their runs take what their own
    // glyphs reach, never less than the Latin face's line and never more than their own.
    LineBox LineBoxOf(const TextPiece& p) {
        TTF_Font* font = _fonts.Get(p.Face, p.Size, p.Bold);
        if (!font) return {};
        LineBox declared{TTF_FontAscent(font), -TTF_FontDescent(font)};
        if (p.Face == FontFace::Latin || IsCjkFace(p.Face)) return declared;
        TTF_Font* latin = _fonts.Get(FontFace::Latin, p.Size, p.Bold);
        if (!latin || latin == font) return declared;
        const InkReach reach = InkOf(font, p.CodePoints);
        const int pad = (p.Size + 15) / 16;  // antialiasing and the shaper's small shifts
        return {std::clamp(reach.Up + pad, std::min(TTF_FontAscent(latin), declared.Ascent), declared.Ascent),
                std::clamp(reach.Down + pad, std::min(-TTF_FontDescent(latin), declared.Descent),
                           declared.Descent)};
    }

    TextLine MakeLine(std::size_t from, std::size_t to) {
        TextLine line;
        line.RightToLeft = _parRtl;
        to = TrimEnd(from, to);

        std::vector<TextPiece> pieces;
        for (std::size_t i = from; i < to;) {
            std::size_t j = i + 1;
            while (j < to && SameRun(_info[j], _info[i]))
                ++j;
            const CharInfo& info = _info[i];
            const CharStyle& cs = _text.Styles[info.Style];
            TextPiece piece;
            piece.CodePoints = _text.Text.substr(_begin + i, j - i);
            piece.Start = _begin + i;
            piece.Utf8 = EncodeUtf8(piece.CodePoints);
            piece.Face = info.Face;
            piece.Size = cs.Size;
            piece.Bold = _style.Bold;
            piece.Color = cs.Color;
            piece.Level = info.Level;
            piece.Script = ScriptTag(info.Shaping);
            piece.Width = PieceWidth(i, j);
            pieces.push_back(std::move(piece));
            i = j;
        }

        // Rule L2: from the highest level down to the lowest odd one, reverse every stretch of
        // runs at that level or above. Each odd run is itself shaped right to left.
        int highest = 0;
        int lowestOdd = 1000;
        for (const auto& p : pieces) {
            highest = std::max(highest, p.Level);
            if (p.Level & 1) lowestOdd = std::min(lowestOdd, p.Level);
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            for (std::size_t i = 0; i < pieces.size();) {
                if (pieces[i].Level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < pieces.size() && pieces[j].Level >= level)
                    ++j;
                std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                             pieces.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }

        int x = 0;
        int ascent = 0;
        int descent = 0;
        for (auto& p : pieces) {
            p.X = x;
            x += p.Width;
            const LineBox box = LineBoxOf(p);
            ascent = std::max(ascent, box.Ascent);
            descent = std::max(descent, box.Descent);
        }
        if (pieces.empty()) {
            // An empty line keeps the height of the text around it.
            int size = _text.Styles.front().Size;
            if (!_text.Style.empty())
                size = _text.Styles[_text.Style[std::min(_begin, _text.Style.size() - 1)]].Size;
            if (TTF_Font* font = _fonts.Get(FontFace::Latin, size, _style.Bold)) {
                ascent = TTF_FontAscent(font);
                descent = -TTF_FontDescent(font);
            }
        }
        line.Pieces = std::move(pieces);
        line.Width = x;
        line.Ascent = ascent;
        line.Height = ascent + descent;
        return line;
    }

    const StyledText& _text;
    std::size_t _begin;
    std::size_t _end;
    const TextStyle& _style;
    FontLibrary& _fonts;
    FontFace _cjk;
    bool _parRtl = false;
    std::vector<FriBidiLevel> _levels;
    std::vector<Script> _scripts;
    std::vector<CharInfo> _info;
    std::vector<bool> _breakBefore;
    std::map<std::pair<std::size_t, std::size_t>, int> _widths;
};

bool IsParagraphBreak(char32_t c) {
    return c == U'\n' || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool IsRightToLeftLanguage(std::string_view language) {
    return IsRtlLanguage(language);
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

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
            if (i + 1 < decoded.size() && decoded[i + 1] == U'\n') continue;
            c = U'\n';
        }
        if (c == U'\t') c = U' ';
        if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
        source.push_back(c);
    }
    const StyledText text = ParseRichText(source, style);

    TextLayout layout;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.Text.size(); ++i) {
        if (i < text.Text.size() && !IsParagraphBreak(text.Text[i])) continue;
        ParagraphLayout(text, begin, i, style, fonts).Run(layout.Lines);
        begin = i + 1;
    }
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
        const int spare = boxWidth - line.Width;
        line.X = align == TextAlign::Left ? 0 : align == TextAlign::Right ? spare : spare / 2;
        line.Y = y;
        y += line.Height;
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
