#include "engine/render/TextParagraph.h"

#include "engine/render/TextScript.h"
#include "engine/text/Utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <map>
#include <utility>

namespace engine::textlayout {
namespace {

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
            _parRtl = IsRightToLeftLanguage(_style.Language);
            return;
        }
        const auto* chars = reinterpret_cast<const FriBidiChar*>(_text.Text.data() + _begin);
        std::vector<FriBidiCharType> types(_end - _begin);
        std::vector<FriBidiBracketType> brackets(_end - _begin);
        fribidi_get_bidi_types(chars, length, types.data());
        fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
        FriBidiParType direction =
            IsRightToLeftLanguage(_style.Language) ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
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

}  // namespace

void LayOutParagraph(const StyledText& text, std::size_t begin, std::size_t end, const TextStyle& style,
                     FontLibrary& fonts, std::vector<TextLine>& out) {
    ParagraphLayout(text, begin, end, style, fonts).Run(out);
}

}  // namespace engine::textlayout
