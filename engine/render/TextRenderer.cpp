#include "engine/render/TextRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/RenderState.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::uint64_t NextId() {
    return ++RenderState::Get().LastTextId;
}

// Assumes four bytes per pixel with alpha in the top eight bits, as in ARGB8888. The surface must
// be locked and the coordinates inside it, since neither is tested here.
Uint8 AlphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return static_cast<Uint8>(pixel >> 24);
}

bool RowHasInk(const SDL_Surface* s, int y) {
    for (int x = 0; x < s->w; ++x)
        if (AlphaAt(s, x, y) != 0) return true;
    return false;
}

// Where the line's top sits inside a run's picture. The picture is one line tall unless a glyph
// reaches above the ascent or below the descent; then it grows on that side, and the ink of
// its first and last rows tells which (marks stacked above a letter reach up, deep tails down).
int LineTopInGlyphs(const SDL_Surface* glyphs, TTF_Font* font, std::u32string_view text) {
    // For example, a 50 pixel picture from a 40 pixel font gives extra = 10. Ink in the first row
    // but not the last returns 10, so the caller lifts the picture by 10 to keep the baseline in
    // place.
    const int extra = glyphs->h - TTF_FontHeight(font);
    if (extra <= 0) return 0;
    const bool topInk = RowHasInk(glyphs, 0);
    const bool bottomInk = RowHasInk(glyphs, glyphs->h - 1);
    if (!topInk) return 0;
    if (!bottomInk) return extra;
    int highest = 0;  // both sides grew: the tallest glyph says how much went up
    for (char32_t c : text) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
            highest = std::max(highest, maxy);
    }
    // The glyph's maxy is measured up from the baseline, so what exceeds the ascent is the growth
    // at the top: highest 36 with ascent 30 gives 6. The clamp keeps the answer within the rows
    // that were really added.
    return std::clamp(highest - TTF_FontAscent(font), 0, extra);
}

// Draws a run's picture (ARGB8888, as SDL_ttf makes it) over the label's picture (RGBA32),
// "over" with straight alpha, its alpha scaled by `alpha`.
void Composite(const SDL_Surface* src, SDL_Surface* dst, int dx, int dy, Uint8 alpha) {
    const SDL_PixelFormat* f = dst->format;
    // Clips to the destination in source coordinates: dx = -5 starts at source column 5. When the
    // pictures don't overlap, an end falls at or before its start and the loops do nothing.
    const int x0 = std::max(0, -dx);
    const int y0 = std::max(0, -dy);
    const int x1 = std::min(src->w, dst->w - dx);
    const int y1 = std::min(src->h, dst->h - dy);
    for (int y = y0; y < y1; ++y) {
        const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                           static_cast<std::ptrdiff_t>(y) * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) +
                                               static_cast<std::ptrdiff_t>(y + dy) * dst->pitch);
        for (int x = x0; x < x1; ++x) {
            const Uint32 s = srow[x];
            Uint32 sa = s >> 24;
            if (alpha != 255) sa = (sa * alpha + 127) / 255;
            if (sa == 0) continue;
            const Uint32 sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
            Uint32& d = drow[x + dx];
            const Uint32 da = (d >> f->Ashift) & 0xFF;
            Uint32 r = sr, g = sg, b = sb, a = sa;
            // An empty destination pixel or an opaque source pixel takes the source colour
            // unchanged; the rest need the weighted mix.
            if (da != 0 && sa != 255) {
                const Uint32 keep = da * (255 - sa);  // destination weight, scaled by 255
                // Output alpha times 255. With sa = 128 over da = 255, keep is 32385 and out255 is
                // 65025, so the alpha comes out as 255 and a channel going from 0 to 255 lands on
                // 128. The largest product is about 16.6 million, which fits in 32 bits.
                const Uint32 out255 = sa * 255 + keep;
                auto mix = [&](Uint32 sc, int shift) {
                    const Uint32 dc = (d >> shift) & 0xFF;
                    return (sc * sa * 255 + dc * keep + out255 / 2) / out255;
                };
                r = mix(sr, f->Rshift);
                g = mix(sg, f->Gshift);
                b = mix(sb, f->Bshift);
                a = (out255 + 127) / 255;
            }
            d = (r << f->Rshift) | (g << f->Gshift) | (b << f->Bshift) | (a << f->Ashift);
        }
    }
}

// An empty string also counts as all spaces, so an empty run is treated as having nothing to draw.
bool AllSpaces(const std::u32string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char32_t c) { return c == U' ' || c == 0x3000 || c == 0xA0; });
}

// Copies the raw bytes of the value, so it suits plain types without padding. The key has meaning
// inside the running process, not as a stored format.
template <typename T> void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The picture belongs to this object. Holders of the shared pointer can go on using it after the
// cache evicts or clears the entry.
RenderedText::~RenderedText() {
    if (Surface) SDL_FreeSurface(Surface);
}

TextRenderer::TextRenderer(FontLibrary& fonts, std::size_t capacity, std::size_t pixelBudget)
    : _fonts(fonts), _capacity(std::max<std::size_t>(capacity, 1)), _pixelBudget(pixelBudget) {}

TextRenderer& TextRenderer::Shared() {
    auto*& renderer = RenderState::Get().Text;
    if (!renderer) renderer = new TextRenderer(FontLibrary::Shared());  // lives as long as the fonts
    return *renderer;
}

// Must cover every field that affects the layout or the drawing, or two different styles would
// share a picture. A new TextStyle field has to be added here.
std::string TextRenderer::KeyOf(const TextStyle& style) {
    std::string key;
    key.reserve(style.Text.size() + style.Language.size() + 40);
    // The length in front marks where the text ends, so its bytes can't be confused with the
    // fields that follow. The language needs no length because it comes last.
    Append(key, style.Text.size());
    key += style.Text;
    Append(key, style.Size);
    Append(key, style.Color.r);
    Append(key, style.Color.g);
    Append(key, style.Color.b);
    Append(key, style.Color.a);
    Append(key, style.Width);
    Append(key, style.Height);
    Append(key, style.Align);
    Append(key, style.VerticalAlign);
    Append(key, style.Bold);
    Append(key, style.RichText);
    key += style.Language;
    return key;
}

std::shared_ptr<const RenderedText> TextRenderer::Render(const TextStyle& style) {
    std::string key = KeyOf(style);
    if (auto it = _index.find(key); it != _index.end()) {
        ++_hits;
        // Splicing moves the node to the front without copying it, so the iterator stored in the
        // index stays valid.
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->Text;
    }
    ++_misses;
    std::shared_ptr<const RenderedText> text = RenderUncached(style);
    _pixels += static_cast<std::size_t>(text->Width) * static_cast<std::size_t>(text->Height);
    // The entry goes into the list first because the index stores an iterator to it. Results
    // without a surface are cached too, which saves laying them out again.
    _lru.push_front(Entry{key, text});
    _index.emplace(std::move(key), _lru.begin());
    Evict();
    return text;
}

void TextRenderer::Evict() {
    // The newest entry always stays, even when it exceeds the pixel budget by itself.
    while (_lru.size() > 1 && (_lru.size() > _capacity || _pixels > _pixelBudget)) {
        const Entry& last = _lru.back();
        _pixels -= static_cast<std::size_t>(last.Text->Width) * static_cast<std::size_t>(last.Text->Height);
        // The reference points into the last node, so the index entry must be erased before that
        // node is popped.
        _index.erase(last.Key);
        _lru.pop_back();
    }
}

// The hit and miss counters keep their values.
void TextRenderer::Clear() {
    _index.clear();
    _lru.clear();
    _pixels = 0;
}

std::shared_ptr<RenderedText> TextRenderer::RenderUncached(const TextStyle& style) {
    auto out = std::make_shared<RenderedText>();
    out->Id = NextId();
    out->Layout = TextLayout::Build(style, _fonts);
    const TextLayout& layout = out->Layout;
    out->X = layout.Left;
    out->Y = layout.Top;
    out->Width = layout.Width;
    out->Height = layout.Height;

    bool ink = false;
    for (const auto& line : layout.Lines)
        for (const auto& piece : line.Pieces)
            ink = ink || !AllSpaces(piece.CodePoints);
    if (!ink || layout.Width <= 0 || layout.Height <= 0) return out;

    // Lines of the Arabic and Indic faces are laid out tighter than those faces declare (see
    // TextLayout): the picture keeps room above and below for a glyph that still reaches out.
    int margin = 0;
    for (const auto& line : layout.Lines)
        for (const auto& piece : line.Pieces)
            if (TTF_Font* font = _fonts.Get(piece.Face, piece.Size, piece.Bold))
                margin = std::max({margin, TTF_FontAscent(font) - line.Ascent,
                                   -TTF_FontDescent(font) - (line.Height - line.Ascent)});
    margin = std::min(margin, MaxPictureSide / 4);

    // Text longer than any screen (a runaway name, a huge size tag) is cut to a bounded picture.
    // The label that shows it says so, with its node: the text itself may be what a player typed
    // (a payee's details) and never goes into a log line.
    const int width = std::min(layout.Width, MaxPictureSide);
    const int height = std::min(layout.Height, MaxPictureSide);
    out->Cut = width < layout.Width || height < layout.Height;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height + 2 * margin, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("Text: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " picture for a text of " + std::to_string(style.Text.size()) +
                   " bytes: " + SDL_GetError());
        return out;
    }
    std::memset(surface->pixels, 0,
                static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);

    for (const auto& line : layout.Lines) {
        const int lineTop = line.Y - layout.Top + margin;
        if (lineTop >= height + margin || lineTop + line.Height <= margin) continue;
        for (const auto& piece : line.Pieces) {
            if (AllSpaces(piece.CodePoints)) continue;
            const int pieceLeft = line.X - layout.Left + piece.X;
            if (pieceLeft >= width || pieceLeft + piece.Width <= 0) continue;
            TTF_Font* font = _fonts.Get(piece.Face, piece.Size, piece.Bold);
            if (!font) continue;
            TTF_SetFontScriptName(font, piece.Script.c_str());
            TTF_SetFontDirection(font, piece.RightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            const SDL_Color opaque{piece.Color.r, piece.Color.g, piece.Color.b, 255};
            const int dy = lineTop + line.Ascent - TTF_FontAscent(font);

            // A run wider than the picture is drawn in parts, so that no part's own picture is huge
            // and parts outside the picture are not drawn at all.
            std::vector<std::pair<std::size_t, std::size_t>> parts;
            if (piece.Width <= 2 * MaxPictureSide) {
                parts.emplace_back(0, piece.CodePoints.size());
            } else {
                // About MaxPictureSide pixels per part: a character is rarely wider than its size.
                const auto length =
                    static_cast<std::size_t>(std::max(1, MaxPictureSide / std::max(1, piece.Size)));
                for (std::size_t i = 0; i < piece.CodePoints.size(); i += length)
                    parts.emplace_back(i, std::min(piece.CodePoints.size(), i + length));
            }
            int advance = 0;  // width of the parts before this one, in reading order
            for (auto [from, to] : parts) {
                const std::string utf8 =
                    parts.size() == 1
                        ? piece.Utf8
                        : EncodeUtf8(std::u32string_view(piece.CodePoints).substr(from, to - from));
                int partWidth = piece.Width;
                if (parts.size() > 1) {
                    int h = 0;
                    if (TTF_SizeUTF8(font, utf8.c_str(), &partWidth, &h) != 0) continue;
                }
                const int dx =
                    piece.RightToLeft() ? pieceLeft + piece.Width - advance - partWidth : pieceLeft + advance;
                advance += partWidth;
                if (dx >= width || dx + partWidth <= 0) continue;
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, utf8.c_str(), opaque);
                if (!glyphs) continue;
                if (glyphs->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(glyphs) == 0) {
                    const std::u32string_view cps =
                        std::u32string_view(piece.CodePoints).substr(from, to - from);
                    const int top = LineTopInGlyphs(glyphs, font, cps);
                    Composite(glyphs, surface, dx, dy - top, piece.Color.a);
                    SDL_UnlockSurface(glyphs);
                }
                SDL_FreeSurface(glyphs);
            }
        }
    }

    // Keep only the rows and columns with ink: line boxes are much taller than most glyphs
    // (the Arabic and Devanagari faces reserve room for stacked marks), and every transparent
    // pixel kept would be blended again on every frame the label is drawn.
    const Uint32 alphaMask = surface->format->Amask;
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & alphaMask) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) {
        SDL_FreeSurface(surface);
        return out;
    }
    out->Y -= margin;  // the picture as drawn, margins and all, until it is cut to its ink
    out->Height = surface->h;
    if (left > 0 || top > 0 || right < surface->w - 1 || bottom < surface->h - 1) {
        const int w = right - left + 1;
        const int h = bottom - top + 1;
        SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (cropped) {
            for (int y = 0; y < h; ++y) {
                std::memcpy(static_cast<Uint8*>(cropped->pixels) + y * cropped->pitch,
                            static_cast<const Uint8*>(surface->pixels) + (y + top) * surface->pitch +
                                left * 4,
                            static_cast<std::size_t>(w) * 4);
            }
            SDL_SetSurfaceBlendMode(cropped, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(surface);
            surface = cropped;
            out->X += left;
            out->Y += top;
            out->Width = w;
            out->Height = h;
        }
    }
    out->Surface = surface;
    return out;
}

}  // namespace engine
