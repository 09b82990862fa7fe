#include "engine/render/Graphic.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Graphic::Load(const nlohmann::json& j) {
    if (auto it = j.find("color"); it != j.end() && it->is_string())
        Color::Parse(it->get<std::string>().c_str(), _color);
    if (j.contains("alpha")) _color.A = j["alpha"].get<float>();
    RaycastTarget = j.value("raycastTarget", RaycastTarget);
    if (auto it = j.find("material"); it != j.end() && it->is_string())
        _material = Material::Load(it->get<std::string>());
}

bool Graphic::Raycast(Vec2 local) const {
    return GetNode() && GetNode()->LocalRect().Contains(local);
}

SDL_Color ToSdl(const Color& c, float alpha) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {b(c.R), b(c.G), b(c.B), b(c.A * alpha)};
}

namespace {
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
        SDL_FRect dst{tl.X, tl.Y, br.X - tl.X, br.Y - tl.Y};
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
}  // namespace

void DrawSpriteRect(SDL_Renderer* r, const DrawInfo& info, const Sprite* sprite, bool grey,
                    const Color& color, const Rect& local, bool sliced, float fill, bool fillVertical) {
    SDL_Color col = ToSdl(color, info.Alpha);
    if (col.a == 0) return;
    if (info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_RenderSetClipRect(r, &clip);
    }
    SDL_Texture* tex = sprite ? TextureCache::Get(*sprite, grey) : nullptr;
    int tw = sprite ? sprite->Width() : 0, th = sprite ? sprite->Height() : 0;
    fill = std::clamp(fill, 0.f, 1.f);
    if (sprite && !tex) {
        // nothing to draw with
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
