/*
 * Turns a label's text and settings into a cached picture, draws it with optional outline and
 * shadow, and answers where the text and the caret lie. RequestedStyle gathers the settings and
 * Relayout renders only when they have changed; drawing and the position queries call Relayout
 * first, so they work on the current text. Labels showing the same picture share one sprite
 * through a map in RenderState, which holds it weakly, so the labels' own pointers keep it alive.
 */
#include "engine/ui/Label.h"

#include "engine/log/Log.h"
#include "engine/render/RenderState.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace engine {
namespace {

// "Main/UI/Layer2/UserInfoSurePanel/main/Tip": where a label sits, for a log line.
std::string PathOf(const Node* node) {
    std::string path;
    for (int depth = 0; node && depth < 12; node = node->Parent(), ++depth)
        path = node->Name() + (path.empty() ? "" : "/" + path);
    return "\"" + path + "\"";
}

SDL_Color Opaque(const Color& c) {
    SDL_Color s = ToSdl(c);
    s.a = 255;
    return s;
}

// One sprite per rendered text, shared by every label that shows the same cached picture.
std::unordered_map<std::uint64_t, std::weak_ptr<Sprite>>& SpriteMap() {
    return RenderState::Get().TextSprites;
}

SpritePtr SpriteFor(const RenderedText& text) {
    if (!text.Surface) return nullptr;
    auto& map = SpriteMap();
    // An entry may outlive its sprite; it then counts as a miss and is overwritten below.
    if (auto it = map.find(text.Id); it != map.end())
        if (auto sprite = it->second.lock()) return sprite;
    // The sprite shares the text's pixels (the picture never changes once made): one copy in
    // memory for the picture and its sprite.
    SDL_Surface* shared = text.Surface;
    // Checked before the count goes up, so this way out leaves no extra reference. Without a
    // sprite, Draw shows nothing.
    if (shared->format->format != SDL_PIXELFORMAT_RGBA32) return nullptr;
    // The extra reference is the sprite's: SDL_FreeSurface frees the pixels only when the last one
    // is given up.
    ++shared->refcount;
    auto sprite = std::make_shared<Sprite>(shared, "text");
    // A sweep walks the whole map, so it waits until there are more than 4096 entries; live ones
    // stay whatever their number.
    if (map.size() > 4096) std::erase_if(map, [](const auto& entry) { return entry.second.expired(); });
    map[text.Id] = sprite;
    return sprite;
}

Vec2 ReadVec2(const nlohmann::json& j, const char* key, Vec2 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void ReadColor(const nlohmann::json& j, const char* key, Color& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string())
        Color::Parse(it->get<std::string>().c_str(), out);
}

}  // namespace

std::string& Label::DefaultLanguage() {
    return RenderState::Get().DefaultLanguage;
}

// An unknown name leaves out as it was, and Load relies on that to keep the current alignment.
bool ParseTextAlign(const std::string& name, TextAlign& out) {
    if (name == "Left")
        out = TextAlign::Left;
    else if (name == "Center")
        out = TextAlign::Center;
    else if (name == "Right")
        out = TextAlign::Right;
    else if (name == "Natural")
        out = TextAlign::Natural;
    else
        return false;
    return true;
}

bool ParseVerticalAlign(const std::string& name, TextVerticalAlign& out) {
    if (name == "Top")
        out = TextVerticalAlign::Top;
    else if (name == "Middle")
        out = TextVerticalAlign::Middle;
    else if (name == "Bottom")
        out = TextVerticalAlign::Bottom;
    else
        return false;
    return true;
}

TextStyle Label::RequestedStyle() const {
    TextStyle s;
    s.Text = Text;
    s.Size = std::max(1, FontSize);
    const Rect r = GetNode() ? GetNode()->LocalRect() : Rect{};
    // A width of 0 stands for no wrapping, so a wrapping label in an empty box asks for at least
    // 1.
    s.Width = Wrap ? std::max(1, static_cast<int>(std::lround(r.W))) : 0;
    s.Height = std::max(0, static_cast<int>(std::lround(r.H)));
    s.Align = Alignment;
    s.VerticalAlign = VerticalAlignment;
    s.Language = Language.empty() ? DefaultLanguage() : Language;
    s.Bold = Bold;
    s.RichText = RichText;
    // The colour is baked into the picture: an untinted copy is the software renderer's fast
    // blit, about eight times quicker than a colour-modulated one. Alpha stays a draw-time
    // multiplier, so fades cost no new layout (a colour change does).
    s.Color = Opaque(_color);
    return s;
}

// Changing a public field marks nothing: the style is gathered and compared on each call, and a
// new picture is asked for only when it or the best-fit minimum differs.
void Label::Relayout() {
    TextStyle requested = RequestedStyle();
    const int fitMin = BestFit ? std::max(1, BestFitMinSize) : 0;
    if (_hasRequested && requested == _requested && fitMin == _requestedFitMin) return;
    _requested = requested;
    _requestedFitMin = fitMin;
    _hasRequested = true;

    TextStyle style = requested;
    TextRenderer& renderer = TextRenderer::Shared();
    if (BestFit && !Text.empty() && requested.Height > 0) {
        const float boxWidth = GetNode() ? GetNode()->LocalRect().W : 0;
        // Measures a layout without drawing it. A wrapped text has only its height to check; the
        // half pixel lets a 100 pixel line into a box 99.6 wide.
        auto fits = [&](int size) {
            TextStyle probe = requested;
            probe.Size = size;
            TextLayout layout = TextLayout::Build(probe, renderer.Fonts());
            return layout.Height <= requested.Height && (Wrap || layout.Width <= boxWidth + 0.5f);
        };
        if (!fits(requested.Size)) {
            // Halving search for the largest size that fits, which counts on bigger sizes not
            // fitting once one fails. From 40 with a minimum of 10, if 23 is the largest that
            // fits, it tries 24, 16, 20, 22 and 23. If none fits, best keeps the minimum; a
            // minimum at or above the wanted size skips the loop and keeps the wanted size.
            int lo = std::min(std::max(1, BestFitMinSize), requested.Size), hi = requested.Size - 1;
            int best = lo;
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fits(mid)) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            style.Size = best;
        }
    }
    _appliedSize = style.Size;
    _rendered = renderer.Render(style);
    if (_rendered && _rendered->Cut && _rendered->Id != _cutReported) {
        _cutReported = _rendered->Id;
        Log::Error("Text: the label " + PathOf(GetNode()) + " holds a " +
                   std::to_string(_rendered->Layout.Width) + "x" + std::to_string(_rendered->Layout.Height) +
                   " text, cut to " + std::to_string(_rendered->Width) + "x" +
                   std::to_string(_rendered->Height) + " pixels");
    }
    _sprite = _rendered ? SpriteFor(*_rendered) : nullptr;
    _effectSprite.reset();
    // The white copy is only described here and made by the first Draw that needs it. It starts
    // from the fitted style, so its letters have the size of the text they sit behind.
    _effectStyle = style;
    _effectStyle.Color = {255, 255, 255, 255};
}

int Label::AppliedFontSize() {
    Relayout();
    return _appliedSize;
}

std::shared_ptr<const RenderedText> Label::Rendered() {
    Relayout();
    return _rendered;
}

// Taking the height out of the style removes the box's limit; the width stays, so a wrapped text
// is measured at the node's current width. Uses FontSize even under BestFit, and leaves the
// label's own picture alone.
Vec2 Label::PreferredSize() {
    TextStyle style = RequestedStyle();
    style.Height = 0;
    auto text = TextRenderer::Shared().Render(style);
    if (!text) return {0, 0};
    return {static_cast<float>(text->Layout.Width), static_cast<float>(text->Layout.Height)};
}

// Places an unwrapped text, whose layout was given no box width; callers use 0 for a wrapped one.
// In a box 200 wide, content of 80 starts at 120 for Right and 60 for Center. Wider content gives
// a negative offset: 260 centred starts at -30.
float Label::AlignedOffset(const TextLayout& layout, float boxWidth) const {
    const float content = static_cast<float>(layout.Left + layout.Width);
    TextAlign align = Alignment;
    if (align == TextAlign::Natural)
        align = !layout.Lines.empty() && layout.Lines[0].RightToLeft ? TextAlign::Right : TextAlign::Left;
    if (align == TextAlign::Right) return boxWidth - content;
    if (align == TextAlign::Center) return (boxWidth - content) / 2;
    return 0;
}

float Label::TextLeft() {
    Relayout();
    const Rect r = GetNode()->LocalRect();
    if (!_rendered || _rendered->Layout.Lines.empty()) {
        if (Alignment == TextAlign::Center) return r.X + r.W / 2;
        if (Alignment == TextAlign::Right) return r.X + r.W;
        return r.X;
    }
    const TextLayout& layout = _rendered->Layout;
    const float offset = Wrap ? 0 : AlignedOffset(layout, r.W);
    return r.X + offset + static_cast<float>(layout.Lines[0].X);
}

// codePoints counts the characters before the caret, and the result is in the node's local
// coordinates. Only the first line is searched.
float Label::CaretX(std::size_t codePoints) {
    Relayout();
    const Rect r = GetNode()->LocalRect();
    const TextLine* line =
        _rendered && !_rendered->Layout.Lines.empty() ? &_rendered->Layout.Lines[0] : nullptr;
    if (!line || line->Pieces.empty()) {
        // No text yet: where the first character will appear, by the alignment and, for the
        // natural one, by the direction of the label's language.
        TextAlign align = Alignment;
        if (align == TextAlign::Natural) {
            TextStyle probe = RequestedStyle();
            probe.Text.clear();
            TextLayout empty = TextLayout::Build(probe, TextRenderer::Shared().Fonts());
            align = !empty.Lines.empty() && empty.Lines[0].RightToLeft ? TextAlign::Right : TextAlign::Left;
        }
        if (align == TextAlign::Center) return r.X + r.W / 2;
        if (align == TextAlign::Right) return r.X + r.W;
        return r.X;
    }
    const float base = r.X + (Wrap ? 0 : AlignedOffset(_rendered->Layout, r.W)) + static_cast<float>(line->X);
    // The caret follows the character before it (where typing goes on), or, at the start of the
    // text, stands before the first one. Within a run it sits after the run's first characters:
    // to their right when the run reads left to right, to their left when it reads right to left.
    const TextPiece* piece = nullptr;
    std::size_t inPiece = 0;
    for (const TextPiece& p : line->Pieces) {
        const std::size_t length = p.CodePoints.size();
        // The range leaves out a piece's start and takes in its end: with pieces at 0 (5 long) and
        // 5, caret 5 goes to the end of the first, whichever comes first in the list. An exact
        // start is only the fallback, needed for caret 0.
        if (codePoints > p.Start && codePoints <= p.Start + length) {
            piece = &p;
            inPiece = codePoints - p.Start;
            break;
        }
        if (codePoints == p.Start && !piece) piece = &p;
    }
    if (!piece) {  // past the first line: after its last character in reading order
        piece = &line->Pieces.front();
        for (const TextPiece& p : line->Pieces)
            if (p.Start > piece->Start) piece = &p;
        inPiece = piece->CodePoints.size();
    }
    int before = 0;
    if (inPiece >= piece->CodePoints.size()) {
        before = piece->Width;
    } else if (inPiece > 0) {
        if (TTF_Font* font = TextRenderer::Shared().Fonts().Get(piece->Face, piece->Size, piece->Bold)) {
            // Script and direction stay set on a font between uses and change how the prefix is
            // shaped, so both are set before measuring.
            TTF_SetFontScriptName(font, piece->Script.c_str());
            TTF_SetFontDirection(font, piece->RightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            const std::string prefix = EncodeUtf8(std::u32string_view(piece->CodePoints).substr(0, inPiece));
            int h = 0;
            if (TTF_SizeUTF8(font, prefix.c_str(), &before, &h) != 0) before = 0;
            // Shaped by itself, a prefix can come out wider than within the whole run; the limit
            // keeps the caret inside the piece.
            before = std::min(before, piece->Width);
        }
    }
    // For a piece at 40, 60 wide, with 20 before the caret, x is 60 left to right and 40 + 60 - 20
    // = 80 right to left.
    const float x = static_cast<float>(piece->X) +
                    static_cast<float>(piece->RightToLeft() ? piece->Width - before : before);
    return base + x;
}

float Label::TextRight() {
    Relayout();
    if (!_rendered || _rendered->Layout.Lines.empty()) return TextLeft();
    return TextLeft() + static_cast<float>(_rendered->Layout.Lines[0].Width);
}

// Hashes the settings that shape the text, its outline and its shadow; _color and the box size are
// not in it. Decimals count in steps of 1/10000.
std::uint64_t Label::ContentKey() const {
    std::uint64_t key = std::hash<std::string>{}(Text);
    auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    mix(std::hash<std::string>{}(Language.empty() ? DefaultLanguage() : Language));
    mix(static_cast<std::uint64_t>(FontSize));
    mix(static_cast<std::uint64_t>(Alignment) * 8 + static_cast<std::uint64_t>(VerticalAlignment));
    mix((Wrap ? 1u : 0u) | (RichText ? 2u : 0u) | (Bold ? 4u : 0u) | (BestFit ? 8u : 0u));
    mix(static_cast<std::uint64_t>(BestFitMinSize));
    for (float f :
         {ShadowColor.R, ShadowColor.G, ShadowColor.B, ShadowColor.A, ShadowOffset.X, ShadowOffset.Y,
          OutlineColor.R, OutlineColor.G, OutlineColor.B, OutlineColor.A, OutlineWidth})
        mix(static_cast<std::uint64_t>(std::lround(f * 10000.f)));
    return key;
}

Rect Label::DrawBounds(const DrawInfo& info) {
    Rect box = Graphic::DrawBounds(info);
    Relayout();
    if (!_rendered) return box;
    // The text's picture may overhang its box; outline and shadow reach a little further.
    const RenderedText& text = *_rendered;
    const Rect r = GetNode()->LocalRect();
    const float offset = Wrap ? 0 : AlignedOffset(text.Layout, r.W);
    // The shadow is not outlined itself, so the larger of the two reaches is enough, taken on all
    // sides.
    float grow = 2 + std::max(OutlineWidth, std::max(std::fabs(ShadowOffset.X), std::fabs(ShadowOffset.Y)));
    // text.Y runs down from the top of the box while local y runs up: in a box 100 high, a picture
    // 30 high at Y 10 has its bottom at 60, before the margin.
    const Rect quad{r.X + offset + static_cast<float>(text.X) - grow,
                    r.Y + r.H - static_cast<float>(text.Y) - static_cast<float>(text.Height) - grow,
                    static_cast<float>(text.Width) + 2 * grow, static_cast<float>(text.Height) + 2 * grow};
    Rect ink = ScreenBoundsOf(info.LocalToScreen, quad);
    float x0 = std::min(box.X, ink.X), y0 = std::min(box.Y, ink.Y);
    float x1 = std::max(box.X + box.W, ink.X + ink.W), y1 = std::max(box.Y + box.H, ink.Y + ink.H);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Label::Draw(SDL_Renderer* renderer, const DrawInfo& info) {
    Relayout();
    if (!_rendered || !_sprite) return;
    const RenderedText& text = *_rendered;
    const Rect r = GetNode()->LocalRect();
    const float offset = Wrap ? 0 : AlignedOffset(text.Layout, r.W);
    const Rect quad{r.X + offset + static_cast<float>(text.X),
                    r.Y + r.H - static_cast<float>(text.Y) - static_cast<float>(text.Height),
                    static_cast<float>(text.Width), static_cast<float>(text.Height)};
    // The picture already holds the label's colour, so only its alpha is applied here; a red of
    // 0.5 multiplied in again would come out as 0.25.
    const Color tint = Color{1, 1, 1, _color.A} * StateTint;
    const bool grey = IsGrey();

    // Text at its own size (no scale, no turn) is copied pixel for pixel onto whole pixels:
    // crisp, and the software renderer's plain blit instead of its scaling one.
    const Affine& m = info.LocalToScreen;
    // D is -1 at normal size because local y runs up and screen y down.
    const bool unscaled = std::fabs(m.B) < 1e-4f && std::fabs(m.C) < 1e-4f && std::fabs(m.A - 1) < 1e-3f &&
                          std::fabs(m.D + 1) < 1e-3f;
    // Outline and shadow take their colour from a white copy of the text.
    const bool effects = (OutlineColor.A > 0 && OutlineWidth > 0) || ShadowColor.A > 0;
    if (effects && !_effectSprite) {
        auto white = TextRenderer::Shared().Render(_effectStyle);
        _effectSprite = white ? SpriteFor(*white) : nullptr;
    }
    // Chooses the path for every layer: without a texture, blit hands each over to DrawSpriteRect.
    SDL_Texture* texture = unscaled ? TextureCache::Get(*_sprite, grey) : nullptr;
    if (texture && info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    auto blit = [&](Vec2 shift, const Color& color, bool effect) {
        const Sprite* sprite = effect ? _effectSprite.get() : _sprite.get();
        if (!sprite) return;
        if (!texture) {
            DrawSpriteRect(renderer, info, sprite, grey, color,
                           {quad.X + shift.X, quad.Y + shift.Y, quad.W, quad.H}, false);
            return;
        }
        const SDL_Color c = ToSdl(color, info.Alpha);
        if (c.a == 0) return;
        // The colour is in the copy: drawn unmodulated (the software renderer's fast blit).
        SDL_Texture* tex = TextureCache::Get(*sprite, grey, c);
        if (!tex) return;
        const Vec2 topLeft = m.Apply({quad.X + shift.X, quad.Y + quad.H + shift.Y});
        const SDL_Rect dst{static_cast<int>(std::lround(topLeft.X)), static_cast<int>(std::lround(topLeft.Y)),
                           text.Width, text.Height};
        // A cached texture keeps its modulation between uses, so whatever an earlier drawing left
        // on it is cleared.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderCopy(renderer, tex, nullptr, &dst);
    };
    // Drawn from back to front: outline, then shadow, then the text over both.
    if (OutlineColor.A > 0 && OutlineWidth > 0) {
        Color outline = OutlineColor;
        outline.A *= tint.A;
        // The diagonals are shortened so that all eight copies lie at the same distance: for a
        // width of 2, d is about 1.414 each way, again 2 in length.
        const float w = OutlineWidth, d = OutlineWidth * 0.7071f;
        const Vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const Vec2& o : offsets)
            blit(o, outline, true);
    }
    if (ShadowColor.A > 0) {
        Color shadow = ShadowColor;
        shadow.A *= tint.A;
        blit(ShadowOffset, shadow, true);
    }
    blit({0, 0}, tint, false);
    // Turns clipping off, not back to an earlier rectangle, so a caller's clip has to come in
    // through info.Clip.
    if (texture && info.Clip) SDL_RenderSetClipRect(renderer, nullptr);
}

void Label::Load(const nlohmann::json& j) {
    Graphic::Load(j);
    // A missing key keeps the label's current value. Nothing is laid out here; the next Relayout
    // sees the difference.
    Text = j.value("text", Text);
    FontSize = j.value("fontSize", FontSize);
    if (auto it = j.find("align"); it != j.end() && it->is_string())
        ParseTextAlign(it->get<std::string>(), Alignment);
    if (auto it = j.find("valign"); it != j.end() && it->is_string())
        ParseVerticalAlign(it->get<std::string>(), VerticalAlignment);
    Wrap = j.value("wrap", Wrap);
    RichText = j.value("richText", RichText);
    Bold = j.value("bold", Bold);
    BestFit = j.value("bestFit", BestFit);
    BestFitMinSize = j.value("minSize", BestFitMinSize);
    Language = j.value("language", Language);
    ReadColor(j, "shadow", ShadowColor);
    ShadowOffset = ReadVec2(j, "shadowOffset", ShadowOffset);
    ReadColor(j, "outline", OutlineColor);
    OutlineWidth = j.value("outlineWidth", OutlineWidth);
}

}  // namespace engine
