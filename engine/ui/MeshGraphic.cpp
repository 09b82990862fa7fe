#include "engine/ui/MeshGraphic.h"

#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Clamped before the cast, as a value outside 0..255 would not fit a Uint8. 0.5 gives 127.5 and
// rounds to 128.
SDL_Color ToVertexColor(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.R), b(c.G), b(c.B), b(c.A)};
}

void MeshGraphic::SetMesh(std::vector<Vec2> positions, std::vector<int> indices) {
    _positions = std::move(positions);
    _indices = std::move(indices);
    SetVerticesDirty();
}

void MeshGraphic::OnPopulateMesh(UiMesh& mesh) {
    const SDL_Color color = ToVertexColor(_color);
    for (const Vec2& p : _positions)
        mesh.AddVertex(p, color);
    const int n = static_cast<int>(_positions.size());
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps empty lists right.
    // Seven indices give triangles at 0 and 3; the left-over one is ignored.
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const int a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a broken triangle is left out
        mesh.AddTriangle(a, b, c);
    }
}

const UiMesh& MeshGraphic::GetMesh() {
    // Vertices carry the colour, so a colour change rebuilds them too.
    if (_dirty || !(_builtColor == _color)) {
        _mesh.Clear();
        OnPopulateMesh(_mesh);
        _builtColor = _color;
        _dirty = false;
    }
    return _mesh;
}

Rect MeshGraphic::DrawBounds(const DrawInfo& info) {
    const UiMesh& mesh = GetMesh();
    if (mesh.Positions.empty()) return Graphic::DrawBounds(info);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& local : mesh.Positions) {
        const Vec2 p = info.LocalToScreen.Apply(local);
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

void MeshGraphic::Draw(SDL_Renderer* renderer, const DrawInfo& info) {
    const UiMesh& mesh = GetMesh();
    if (mesh.Indices.empty()) return;
    const SDL_Color tint = ToSdl(StateTint, info.Alpha);
    _scratch.resize(mesh.Positions.size());
    for (std::size_t i = 0; i < mesh.Positions.size(); ++i) {
        const Vec2 p = info.LocalToScreen.Apply(mesh.Positions[i]);
        const SDL_Color c = mesh.Colors[i];
        // Integer product of two channels, rounded: 255 with 255 stays 255, and 128 with 128 gives
        // 16511 / 255 = 64.
        auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
        _scratch[i] = {
            {p.X, p.Y}, {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)}, {0, 0}};
    }
    if (info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    if (SDL_Texture* picture = Rasterised(info)) {
        // The mesh as it was last laid out on the target: one plain copy.
        SDL_RenderCopy(renderer, picture, nullptr, &_rasterAt);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, nullptr, _scratch.data(), static_cast<int>(_scratch.size()),
                           mesh.Indices.data(), static_cast<int>(mesh.Indices.size()));
    }
    if (info.Clip) SDL_RenderSetClipRect(renderer, nullptr);
}

SDL_Texture* MeshGraphic::Rasterised(const DrawInfo& /*info*/) {
    // A mesh that stays where it is (the tutorial's mask) is drawn once into a picture and then
    // copied: the software renderer fills triangles slowly even when most of them are clipped away,
    // and a window redraws small areas under the mask many times a second. Kept per renderer.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const SDL_Vertex& v : _scratch)
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y), x1 = std::max(x1, v.position.x),
        y1 = std::max(y1, v.position.y);
    const SDL_Rect at{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                      static_cast<int>(std::ceil(x1) - std::floor(x0)),
                      static_cast<int>(std::ceil(y1) - std::floor(y0))};
    if (at.w <= 0 || at.h <= 0 || at.w > 4096 || at.h > 4096) return nullptr;
    std::uint64_t key = _version * 1099511628211ull;
    for (const SDL_Vertex& v : _scratch) {
        std::uint32_t c = (std::uint32_t(v.color.r) << 24) | (std::uint32_t(v.color.g) << 16) |
                          (std::uint32_t(v.color.b) << 8) | v.color.a;
        key = (key ^ c ^ static_cast<std::uint64_t>(std::lround((v.position.x - x0) * 64)) ^
               (static_cast<std::uint64_t>(std::lround((v.position.y - y0) * 64)) << 32)) *
              1099511628211ull;
    }
    if (_raster && _rasterKey == key && _rasterAt.w == at.w && _rasterAt.h == at.h) {
        _rasterAt = at;
        // (its pixels went once the texture was made: a renderer that lost the texture paints again)
        if (SDL_Texture* kept = TextureCache::Get(*_raster, false)) return kept;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* painter = SDL_CreateSoftwareRenderer(surface);
    if (!painter) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawColor(painter, 0, 0, 0, 0);
    SDL_RenderClear(painter);
    std::vector<SDL_Vertex> local = _scratch;
    for (SDL_Vertex& v : local) {
        v.position.x -= static_cast<float>(at.x);
        v.position.y -= static_cast<float>(at.y);
    }
    SDL_SetRenderDrawBlendMode(painter, SDL_BLENDMODE_NONE);
    const UiMesh& mesh = GetMesh();
    SDL_RenderGeometry(painter, nullptr, local.data(), static_cast<int>(local.size()), mesh.Indices.data(),
                       static_cast<int>(mesh.Indices.size()));
    SDL_RenderPresent(painter);
    SDL_DestroyRenderer(painter);
    // A sprite of its own: its texture belongs to whichever renderer draws it (the texture cache).
    _raster = std::make_shared<Sprite>(surface, "mesh");
    _rasterKey = key;
    _rasterAt = at;
    SDL_Texture* texture = TextureCache::Get(*_raster, false);
    // The texture holds the picture: a full-screen mask need not be kept twice.
    if (texture) _raster->ReleasePixels();
    return texture;
}

void MeshGraphic::Load(const nlohmann::json& j) {
    Graphic::Load(j);
    auto pts = j.find("positions");
    auto idx = j.find("indices");
    // Both arrays must be there, or the present mesh stays. Entries of the wrong kind are passed
    // over below.
    if (pts == j.end() || idx == j.end() || !pts->is_array() || !idx->is_array()) return;
    std::vector<Vec2> positions;
    for (auto& p : *pts)
        if (p.is_array() && p.size() >= 2) positions.push_back({p[0].get<float>(), p[1].get<float>()});
    std::vector<int> indices;
    for (auto& i : *idx)
        if (i.is_number_integer()) indices.push_back(i.get<int>());
    SetMesh(std::move(positions), std::move(indices));
}

}  // namespace engine
