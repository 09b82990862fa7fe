#include "engine/render/Graphic.h"

#include "engine/render/RenderState.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace engine {

// ---- a graphic's fields and where it lands on screen

void Graphic::Load(const nlohmann::json& j) {
    if (auto it = j.find("color"); it != j.end() && it->is_string())
        Color::Parse(it->get<std::string>().c_str(), _color);
    if (j.contains("alpha")) _color.A = j["alpha"].get<float>();
    RaycastTarget = j.value("raycastTarget", RaycastTarget);
    if (auto it = j.find("material"); it != j.end() && it->is_string())
        _material = Material::Load(it->get<std::string>());
}

Rect ScreenBoundsOf(const Affine& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.X, r.Y}), m.Apply({r.X + r.W, r.Y}), m.Apply({r.X, r.Y + r.H}),
                 m.Apply({r.X + r.W, r.Y + r.H})};
    float x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
    for (auto& q : p)
        x0 = std::min(x0, q.X), x1 = std::max(x1, q.X), y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Graphic::DrawBounds(const DrawInfo& info) {
    return GetNode() ? ScreenBoundsOf(info.LocalToScreen, GetNode()->LocalRect()) : Rect{};
}

bool Graphic::Raycast(Vec2 local) const {
    return GetNode() && GetNode()->LocalRect().Contains(local);
}

SDL_Color ToSdl(const Color& c, float alpha) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {b(c.R), b(c.G), b(c.B), b(c.A * alpha)};
}

namespace {
// ---- one textured quad, and what the composed paths share

bool AxisAligned(const Affine& m) {
    return std::fabs(m.B) < 1e-6f && std::fabs(m.C) < 1e-6f && m.A > 0 && m.D < 0;
}

// One textured quad: `src` in texture pixels (nullptr = whole), `local` in node space.
void Quad(SDL_Renderer* r, const DrawInfo& info, SDL_Texture* tex, const SDL_Rect* src, const Rect& local,
          SDL_Color col, int texW, int texH) {
    if (local.W <= 0 || local.H <= 0) return;
    const Affine& m = info.LocalToScreen;
    if (AxisAligned(m)) {
        Vec2 tl = m.Apply({local.X, local.Y + local.H});
        Vec2 br = m.Apply({local.X + local.W, local.Y});
        // Whole-pixel edges: pieces that meet (9-slice parts) then share their edge exactly.
        float x0 = std::round(tl.X), y0 = std::round(tl.Y), x1 = std::round(br.X), y1 = std::round(br.Y);
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (tex) {
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyF(r, tex, src, &dst);
        } else {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r, &dst);
        }
        return;
    }
    // Rotated or mirrored: two triangles.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src && texW > 0 && texH > 0) {
        u0 = static_cast<float>(src->x) / texW;
        v0 = static_cast<float>(src->y) / texH;
        u1 = static_cast<float>(src->x + src->w) / texW;
        v1 = static_cast<float>(src->y + src->h) / texH;
    }
    Vec2 p[4] = {m.Apply({local.X, local.Y + local.H}), m.Apply({local.X + local.W, local.Y + local.H}),
                 m.Apply({local.X + local.W, local.Y}), m.Apply({local.X, local.Y})};
    SDL_Vertex v[4];
    float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i)
        v[i] = {{p[i].X, p[i].Y}, col, {uv[i][0], uv[i][1]}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}
// ---- sliced pictures composed once at their drawn size

// A sliced picture drawn at a whole-pixel size is composed once at that size and then copied
// unscaled: stretching nine pieces with blending every frame costs the software renderer
// several milliseconds for a full-screen panel.
struct SlicedKey {
    std::uint64_t Id;
    int W, H;
    bool Tiled = false;  // the picture repeated at its own size instead of nine stretched pieces
    bool operator==(const SlicedKey&) const = default;
};
struct SlicedKeyHash {
    std::size_t operator()(const SlicedKey& k) const {
        return std::hash<std::uint64_t>()(k.Id) ^ (static_cast<std::size_t>(k.W) << 20) ^
               static_cast<std::size_t>(k.H) ^ (k.Tiled ? 0x9e3779b9u : 0u);
    }
};
struct SlicedEntry {
    std::shared_ptr<Sprite> Picture;
    SDL_Rect Inner{};  // the stretched middle, in the composed picture
    bool InnerOpaque = false;
    std::uint64_t LastUse = 0;
};

bool RegionOpaque(SDL_Surface* s, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = r.y; y < r.y + r.h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = r.x; x < r.x + r.w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

namespace rendercache {
struct SlicedStore {
    std::unordered_map<SlicedKey, SlicedEntry, SlicedKeyHash> Map;
    std::uint64_t Clock = 0;  // counts lookups, to forget the least recently drawn
};
}  // namespace rendercache

namespace {
const SlicedEntry* ComposedSliced(const Sprite& sprite, int w, int h, bool tiled) {
    auto*& kept = RenderState::Get().Sliced;
    if (!kept) kept = new rendercache::SlicedStore();  // kept by the render state: outlives sprites
    auto* cache = &kept->Map;
    std::uint64_t& clock = kept->Clock;
    ++clock;
    SlicedKey key{sprite.Id(), w, h, tiled};
    if (auto it = cache->find(key); it != cache->end()) {
        it->second.LastUse = clock;
        return &it->second;
    }
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    if (cache->size() >= 96) {  // forget the least recently drawn
        auto oldest = cache->begin();
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.LastUse < oldest->second.LastUse) oldest = it;
        cache->erase(oldest);
    }
    SDL_Surface* src = sprite.Surface();
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!src || !dst) {
        if (dst) SDL_FreeSurface(dst);
        return nullptr;
    }
    int tw = src->w, th = src->h;
    if (tiled) {
        // Tiles laid from the middle outwards, so the pattern sits the same on any width.
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        int ox = ((w / 2 - tw / 2) % tw + tw) % tw - tw, oy = ((h / 2 - th / 2) % th + th) % th - th;
        for (int y = oy; y < h; y += th)
            for (int x = ox; x < w; x += tw) {
                SDL_Rect d{x, y, tw, th};
                SDL_BlitSurface(src, nullptr, dst, &d);
            }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SlicedEntry e;
        e.Inner = {0, 0, w, h};
        e.InnerOpaque = RegionOpaque(dst, e.Inner);
        e.Picture = std::make_shared<Sprite>(dst, sprite.Name() + "#tiled");
        e.LastUse = clock;
        return &cache->emplace(key, std::move(e)).first->second;
    }
    int bl = static_cast<int>(sprite.BorderLeft), bb = static_cast<int>(sprite.BorderBottom);
    int br = static_cast<int>(sprite.BorderRight), bt = static_cast<int>(sprite.BorderTop);
    float sx = std::min(1.f, static_cast<float>(w) / std::max(1, bl + br));
    float sy = std::min(1.f, static_cast<float>(h) / std::max(1, bb + bt));
    int dl = static_cast<int>(bl * sx), dr = static_cast<int>(br * sx), dt = static_cast<int>(bt * sy),
        db = static_cast<int>(bb * sy);
    int sxs[4] = {0, bl, tw - br, tw}, sys[4] = {0, bt, th - bb, th};
    int dxs[4] = {0, dl, w - dr, w}, dys[4] = {0, dt, h - db, h};
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            SDL_Rect s{sxs[xi], sys[yi], sxs[xi + 1] - sxs[xi], sys[yi + 1] - sys[yi]};
            SDL_Rect d{dxs[xi], dys[yi], dxs[xi + 1] - dxs[xi], dys[yi + 1] - dys[yi]};
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            if (s.w == d.w && s.h == d.h)
                SDL_BlitSurface(src, &s, dst, &d);
            else
                SDL_SoftStretchLinear(src, &s, dst, &d);
        }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SlicedEntry e;
    e.Inner = {dxs[1], dys[1], dxs[2] - dxs[1], dys[2] - dys[1]};
    e.InnerOpaque = RegionOpaque(dst, e.Inner);
    e.Picture = std::make_shared<Sprite>(dst, sprite.Name() + "#sliced");
    e.LastUse = clock;
    return &cache->emplace(key, std::move(e)).first->second;
}

// Copies part of a texture to target pixels, without blending when it is known to be opaque.
void CopyPart(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col,
              bool opaque) {
    if (src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_SetTextureBlendMode(tex, opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r, tex, &src, &dst);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

// The composed path: true when it drew.
bool DrawComposedSliced(SDL_Renderer* r, const DrawInfo& info, const Sprite& sprite, bool grey, SDL_Color col,
                        const Rect& local, bool tiled = false) {
    const Affine& m = info.LocalToScreen;
    if (grey || !AxisAligned(m)) return false;
    Vec2 tl = m.Apply({local.X, local.Y + local.H});
    Vec2 brc = m.Apply({local.X + local.W, local.Y});
    float fw = brc.X - tl.X, fh = brc.Y - tl.Y;
    int w = static_cast<int>(std::lround(fw)), h = static_cast<int>(std::lround(fh));
    if (std::fabs(fw - w) > 0.01f || std::fabs(fh - h) > 0.01f) return false;  // only whole-pixel sizes
    const SlicedEntry* e = ComposedSliced(sprite, w, h, tiled);
    if (!e) return false;
    // The tint is in the texture: it is copied unmodulated (the fast way).
    SDL_Texture* tex = TextureCache::Get(*e->Picture, false, col);
    if (!tex) return false;
    const bool seeThrough = col.a < 255;
    col = {255, 255, 255, 255};
    float x0 = std::round(tl.X), y0 = std::round(tl.Y);
    const SDL_Rect& in = e->Inner;
    // The frame ring blended, the middle copied straight when it is opaque.
    SDL_Rect parts[5] = {{0, 0, w, in.y},
                         {0, in.y + in.h, w, h - in.y - in.h},
                         {0, in.y, in.x, in.h},
                         {in.x + in.w, in.y, w - in.x - in.w, in.h},
                         in};
    for (int i = 0; i < 5; ++i) {
        const SDL_Rect& p = parts[i];
        SDL_FRect d{x0 + p.x, y0 + p.y, static_cast<float>(p.w), static_cast<float>(p.h)};
        CopyPart(r, tex, p, d, col, i == 4 && e->InnerOpaque && !seeThrough);
    }
    return true;
}
}  // namespace

// ---- tiled pictures

void DrawTiledRect(SDL_Renderer* r, const DrawInfo& info, const Sprite& sprite, const Color& color,
                   const Rect& local) {
    SDL_Color col = ToSdl(color, info.Alpha);
    if (col.a == 0) return;
    SDL_Texture* tex = TextureCache::Get(sprite, false, col);
    if (!tex) return;
    const Affine& m = info.LocalToScreen;
    const int tw = sprite.Width(), th = sprite.Height();
    if (!AxisAligned(m) || tw <= 0 || th <= 0) {
        // Only whole-pixel, unturned rectangles are tiled; anything else shows the picture stretched.
        Quad(r, info, tex, nullptr, local, {255, 255, 255, 255}, tw, th);
        return;
    }
    Vec2 tl = m.Apply({local.X, local.Y + local.H}), br = m.Apply({local.X + local.W, local.Y});
    SDL_Rect area{static_cast<int>(std::round(tl.X)), static_cast<int>(std::round(tl.Y)),
                  static_cast<int>(std::round(br.X) - std::round(tl.X)),
                  static_cast<int>(std::round(br.Y) - std::round(tl.Y))};
    if (info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_Rect cut;
        if (!SDL_IntersectRect(&area, &clip, &cut)) return;
        SDL_RenderSetClipRect(r, &cut);
    } else {
        SDL_RenderSetClipRect(r, &area);
    }
    // Tiles laid from the middle outwards, so the pattern sits the same on any width; only the
    // tiles that reach the drawn area are copied (each straight, and without blending when the
    // picture is opaque).
    SDL_Rect clip;
    SDL_RenderGetClipRect(r, &clip);
    const int ox = area.x + ((area.w / 2 - tw / 2) % tw + tw) % tw - tw;
    const int oy = area.y + ((area.h / 2 - th / 2) % th + th) % th - th;
    const int firstX = ox + std::max(0, (clip.x - ox) / tw) * tw,
              firstY = oy + std::max(0, (clip.y - oy) / th) * th;
    SDL_SetTextureBlendMode(tex,
                            sprite.IsOpaque() && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    for (int y = firstY; y < clip.y + clip.h; y += th)
        for (int x = firstX; x < clip.x + clip.w; x += tw) {
            SDL_Rect d{x, y, tw, th};
            SDL_RenderCopy(r, tex, nullptr, &d);
        }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, nullptr);
}

namespace {
// ---- small pictures turned once per angle

// A small picture drawn turned (a swinging hand, a tilted badge) is turned once per angle, on a
// quarter-degree step, and then copied straight: the software renderer samples a turned texture
// pixel by pixel, several times slower than it copies. Large or endlessly spinning pictures (the
// light rays) would only churn the store and are drawn turned directly.
struct TurnedKey {
    std::uint64_t Id;
    std::uint32_t Tint;
    bool Grey;
    int Quarter;  // angle in quarter degrees
    int W, H;     // the picture's drawn size before turning, in pixels
    bool operator==(const TurnedKey&) const = default;
};
struct TurnedKeyHash {
    std::size_t operator()(const TurnedKey& k) const {
        // Mixed in 64 bits: size_t is 32 bits wide in the browser.
        const std::uint64_t sizes = (std::uint64_t(k.Quarter) << 1) ^ (std::uint64_t(k.W) << 22) ^
                                    (std::uint64_t(k.H) << 36) ^ (k.Grey ? 1u : 0u);
        return std::hash<std::uint64_t>()(k.Id ^ (std::uint64_t(k.Tint) << 17) ^ sizes);
    }
};
struct Turned {
    std::shared_ptr<Sprite> Picture;
    float OffsetX = 0, OffsetY = 0;  // the picture's top-left from the turned rectangle's centre
    std::uint64_t LastUse = 0;
};
constexpr int TurnedMaxPixels = 256 * 256;  // pictures larger than this are drawn turned directly
constexpr std::size_t TurnedEntries = 160;

}  // namespace

namespace rendercache {
struct TurnedStore {
    std::unordered_map<TurnedKey, engine::Turned, TurnedKeyHash> Map;
    std::uint64_t Clock = 0;  // counts lookups, to forget the least recently drawn
};
}  // namespace rendercache

namespace {
const Turned* TurnedPicture(const Sprite& sprite, bool grey, SDL_Color tint, int quarter, int w, int h) {
    auto*& kept = RenderState::Get().Turned;
    if (!kept) kept = new rendercache::TurnedStore();  // kept by the render state: outlives sprites
    auto* cache = &kept->Map;
    std::uint64_t& clock = kept->Clock;
    ++clock;
    const TurnedKey key{sprite.Id(),
                        (std::uint32_t(tint.r) << 24) | (std::uint32_t(tint.g) << 16) |
                            (std::uint32_t(tint.b) << 8) | tint.a,
                        grey,
                        quarter,
                        w,
                        h};
    if (auto it = cache->find(key); it != cache->end()) {
        it->second.LastUse = clock;
        return &it->second;
    }
    if (cache->size() >= TurnedEntries) {
        auto oldest = cache->begin();
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.LastUse < oldest->second.LastUse) oldest = it;
        cache->erase(oldest);
    }
    SDL_Surface* source = grey ? sprite.GreySurface() : sprite.Surface();
    if (!source) return nullptr;
    const double a = quarter * 0.25 * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
    const int bw = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * sn))) + 2;
    const int bh = static_cast<int>(std::ceil(std::fabs(w * sn) + std::fabs(h * c))) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_Renderer* painter = SDL_CreateSoftwareRenderer(out);
    SDL_Surface* tinted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Texture* tex = painter && tinted ? SDL_CreateTextureFromSurface(painter, tinted) : nullptr;
    if (tex) {
        SDL_SetRenderDrawColor(painter, 0, 0, 0, 0);
        SDL_RenderClear(painter);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        const SDL_FRect dst{(bw - w) / 2.f, (bh - h) / 2.f, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(painter, tex, nullptr, &dst, quarter * 0.25, nullptr, SDL_FLIP_NONE);
        SDL_RenderPresent(painter);
    }
    if (tex) SDL_DestroyTexture(tex);
    if (tinted) SDL_FreeSurface(tinted);
    if (painter) SDL_DestroyRenderer(painter);
    if (!tex) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    Turned t;
    t.Picture = std::make_shared<Sprite>(out, sprite.Name() + "#turned");
    t.OffsetX = -bw / 2.f;
    t.OffsetY = -bh / 2.f;
    t.LastUse = clock;
    return &cache->emplace(key, std::move(t)).first->second;
}

// The turned path: true when it drew. Only plain turns with a uniform, unmirrored scale.
bool DrawTurned(SDL_Renderer* r, const DrawInfo& info, const Sprite& sprite, bool grey, SDL_Color tint,
                const Rect& local) {
    const Affine& m = info.LocalToScreen;
    const float sx = std::sqrt(m.A * m.A + m.B * m.B), sy = std::sqrt(m.C * m.C + m.D * m.D);
    if (sx <= 0 || std::fabs(sx - sy) > 1e-3f * sx) return false;
    const float det = m.A * m.D - m.B * m.C;
    if (det >= 0) return false;  // the screen's y runs down: an unmirrored turn has a negative determinant
    const int w = static_cast<int>(std::lround(local.W * sx)),
              h = static_cast<int>(std::lround(local.H * sx));
    if (w <= 0 || h <= 0 || w * h > TurnedMaxPixels) return false;
    // Clockwise on screen, as SDL turns.
    const double degrees = std::atan2(m.B, m.A) * 180.0 / M_PI;
    const int quarter = static_cast<int>(std::lround(degrees * 4.0));
    const Turned* t = TurnedPicture(sprite, grey, tint, quarter, w, h);
    if (!t) return false;
    SDL_Texture* tex = TextureCache::Get(*t->Picture, false);
    if (!tex) return false;
    const Vec2 centre = m.Apply({local.X + local.W / 2, local.Y + local.H / 2});
    const SDL_FRect dst{std::round(centre.X + t->OffsetX), std::round(centre.Y + t->OffsetY),
                        static_cast<float>(t->Picture->Width()), static_cast<float>(t->Picture->Height())};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopyF(r, tex, nullptr, &dst);
    return true;
}
}  // namespace

namespace {
// ---- pictures scaled once to their drawn size

// A picture drawn at another size than its own (the loading screen's picture, which reaches past
// the screen's sides to keep its shape; the tiles of a board drawn at 0.9 on a 9:16 phone) is
// scaled once to its drawn size and then copied straight. The software renderer stretches a
// picture on every copy, and one that reaches past the canvas it stretches whole into a scratch
// surface first, however small the area being drawn again: a creeping progress bar then cost a
// full-screen stretch every frame. A picture whose drawn size changes from frame to frame (a
// panel popping in, a tile in flight) stays on the direct path; only the scaled picture's
// texture is kept, and what no frame has drawn for a while is let go.
struct ScaledKey {
    std::uint64_t Id;
    bool Grey;
    int W, H;
    bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const {
        const std::uint64_t sizes =
            (std::uint64_t(k.W) << 1) ^ (std::uint64_t(k.H) << 24) ^ (k.Grey ? 1u : 0u);
        return std::hash<std::uint64_t>()(k.Id * 1000003u ^ sizes);
    }
};
struct Scaled {
    std::shared_ptr<Sprite> Picture;  // its pixels are in its texture only
    bool Opaque = false;
    std::uint64_t LastFrame = 0;
};
struct LastDrawn {  // of a picture (and its grey look), at whatever size
    int W = 0, H = 0;
    std::uint64_t Frame = 0;
};
constexpr int ScaledMinPixels = 48 * 48;                    // smaller ones are stretched directly
constexpr std::size_t ScaledPixelBudget = 4 * 1024 * 1024;  // pixels (4 bytes each) kept scaled
constexpr std::uint64_t ScaledIdleFrames = 120;             // undrawn this long: let go

}  // namespace

namespace rendercache {
struct ScaledStore {
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> Map;
    std::unordered_map<std::uint64_t, LastDrawn> Sizes;  // by picture id * 2 + grey
    std::size_t Pixels = 0;
    void Forget(std::unordered_map<ScaledKey, Scaled, ScaledKeyHash>::iterator it) {
        Pixels -= std::size_t(it->first.W) * std::size_t(it->first.H);
        Map.erase(it);  // the picture's texture goes with it
    }
};
}  // namespace rendercache

namespace {
rendercache::ScaledStore& ScaledPictures() {
    auto*& store = RenderState::Get().Scaled;
    if (!store) store = new rendercache::ScaledStore();  // kept by the render state: outlives sprites
    return *store;
}

SDL_Texture* ScaledTexture(const Sprite& sprite, bool grey, int w, int h, bool& opaque) {
    rendercache::ScaledStore& store = ScaledPictures();
    const std::uint64_t frame = Time::FrameCount();
    LastDrawn& last = store.Sizes[sprite.Id() * 2 + (grey ? 1 : 0)];
    const bool resized = (last.W != w || last.H != h) && last.Frame + 2 >= frame && last.Frame > 0;
    last = {w, h, frame};
    const ScaledKey key{sprite.Id(), grey, w, h};
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    if (auto it = store.Map.find(key); it != store.Map.end()) {
        it->second.LastFrame = frame;
        if (SDL_Texture* tex = TextureCache::Get(*it->second.Picture, false)) {
            opaque = it->second.Opaque;
            return tex;
        }
        store.Forget(it);  // its texture went with a renderer: scale it again
    }
    if (resized || pixels > ScaledPixelBudget) return nullptr;  // growing or shrinking: drawn directly
    while (store.Pixels + pixels > ScaledPixelBudget && !store.Map.empty()) {
        auto oldest = store.Map.begin();
        for (auto it = store.Map.begin(); it != store.Map.end(); ++it)
            if (it->second.LastFrame < oldest->second.LastFrame) oldest = it;
        store.Forget(oldest);
    }
    SDL_Surface* src = grey ? sprite.GreySurface() : sprite.Surface();
    if (!src) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    const int stretched = SDL_SoftStretchLinear(src, nullptr, dst, nullptr);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    if (stretched != 0) {
        SDL_FreeSurface(dst);
        return nullptr;
    }
    Scaled entry;
    entry.Picture = std::make_shared<Sprite>(dst, sprite.Name() + "#scaled");
    entry.Opaque = sprite.IsOpaque();
    entry.LastFrame = frame;
    SDL_Texture* tex = TextureCache::Get(*entry.Picture, false);
    if (!tex) return nullptr;
    entry.Picture->ReleasePixels();
    opaque = entry.Opaque;
    store.Pixels += pixels;
    store.Map.emplace(key, std::move(entry));
    return tex;
}

// The scaled path for a whole picture drawn untinted at a whole-pixel size other than its own:
// true when it drew.
bool DrawScaled(SDL_Renderer* r, const DrawInfo& info, const Sprite& sprite, bool grey, SDL_Color tint,
                const Rect& local) {
    if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255) return false;
    const Affine& m = info.LocalToScreen;
    if (!AxisAligned(m) || local.W <= 0 || local.H <= 0) return false;
    // The same whole-pixel edges as a direct copy.
    const Vec2 tl = m.Apply({local.X, local.Y + local.H}), br = m.Apply({local.X + local.W, local.Y});
    const float x0 = std::round(tl.X), y0 = std::round(tl.Y), x1 = std::round(br.X), y1 = std::round(br.Y);
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || w * h < ScaledMinPixels) return false;
    if (w == sprite.Width() && h == sprite.Height()) return false;  // nothing to scale
    bool opaque = false;
    SDL_Texture* tex = ScaledTexture(sprite, grey, w, h, opaque);
    if (!tex) return false;
    const SDL_FRect dst{x0, y0, static_cast<float>(w), static_cast<float>(h)};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r, tex, nullptr, &dst);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return true;
}
}  // namespace

void ForgetIdleScaledPictures() {
    rendercache::ScaledStore& store = ScaledPictures();
    const std::uint64_t frame = Time::FrameCount();
    for (auto it = store.Map.begin(); it != store.Map.end();) {
        auto next = std::next(it);
        if (frame - it->second.LastFrame > ScaledIdleFrames) store.Forget(it);
        it = next;
    }
    std::erase_if(store.Sizes, [frame](const auto& e) { return frame - e.second.Frame > ScaledIdleFrames; });
}

// ---- drawing a graphic: the paths chosen in turn

void DrawSpriteRect(SDL_Renderer* r, const DrawInfo& info, const Sprite* sprite, bool grey,
                    const Color& color, const Rect& local, bool sliced, float fill, bool fillVertical) {
    SDL_Color col = ToSdl(color, info.Alpha);
    if (col.a == 0) return;
    if (grey && !sprite) {  // the grey material on a plain colour: its luminance
        auto l = static_cast<Uint8>(0.299f * col.r + 0.587f * col.g + 0.114f * col.b);
        col.r = col.g = col.b = l;
    }
    if (info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_RenderSetClipRect(r, &clip);
    }
    fill = std::clamp(fill, 0.f, 1.f);
    if (sprite && !sliced && fill >= 1.f && DrawScaled(r, info, *sprite, grey, col, local)) {
        if (info.Clip) SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    // A picture is drawn from a copy with its tint multiplied in, unmodulated (the software
    // renderer blends modulated textures many times slower); plain colours keep their colour.
    SDL_Texture* tex = sprite ? TextureCache::Get(*sprite, grey, col) : nullptr;
    const SDL_Color tint = col;
    if (sprite) col = {255, 255, 255, 255};
    int tw = sprite ? sprite->Width() : 0, th = sprite ? sprite->Height() : 0;
    if (sprite && !tex) {
        // nothing to draw with
    } else if (sprite && !sliced && fill >= 1.f && !AxisAligned(info.LocalToScreen) &&
               DrawTurned(r, info, *sprite, grey, tint, local)) {
        // drawn from the turned picture
    } else if (sliced && sprite && sprite->HasBorder() &&
               DrawComposedSliced(r, info, *sprite, grey, tint, local)) {
        // drawn from the composed picture
    } else if (sliced && sprite && sprite->HasBorder()) {
        float bl = sprite->BorderLeft, bb = sprite->BorderBottom, br = sprite->BorderRight,
              bt = sprite->BorderTop;
        // Shrink borders when the rectangle is smaller than both borders together.
        float sx = std::min(1.f, local.W / std::max(1.f, bl + br));
        float sy = std::min(1.f, local.H / std::max(1.f, bb + bt));
        float xs[4] = {local.X, local.X + bl * sx, local.X + local.W - br * sx, local.X + local.W};
        float ys[4] = {local.Y, local.Y + bb * sy, local.Y + local.H - bt * sy, local.Y + local.H};
        int txs[4] = {0, static_cast<int>(bl), tw - static_cast<int>(br), tw};
        int tys[4] = {th, th - static_cast<int>(bb), static_cast<int>(bt), 0};  // texture y runs down
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi) {
                SDL_Rect src{txs[xi], tys[yi + 1], txs[xi + 1] - txs[xi], tys[yi] - tys[yi + 1]};
                if (src.w <= 0 || src.h <= 0) continue;
                Quad(r, info, tex, &src, {xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]}, col, tw,
                     th);
            }
    } else if (fill < 1.f && !sprite) {
        Rect part = local;
        if (fillVertical)
            part.H = local.H * fill;
        else
            part.W = local.W * fill;
        Quad(r, info, nullptr, nullptr, part, col, 0, 0);
    } else if (fill < 1.f && sprite) {
        Rect part = local;
        SDL_Rect src{0, 0, tw, th};
        if (fillVertical) {
            part.H = local.H * fill;
            src.h = static_cast<int>(th * fill + 0.5f);
            src.y = th - src.h;
        } else {
            part.W = local.W * fill;
            src.w = static_cast<int>(tw * fill + 0.5f);
        }
        if (src.w > 0 && src.h > 0) Quad(r, info, tex, &src, part, col, tw, th);
    } else {
        Quad(r, info, tex, nullptr, local, col, tw, th);
    }
    if (info.Clip) SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace engine
