#include "engine/ui/MeshGraphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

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
        auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
        _scratch[i] = {
            {p.X, p.Y}, {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)}, {0, 0}};
    }
    if (info.Clip) {
        SDL_Rect clip{static_cast<int>(std::floor(info.Clip->X)), static_cast<int>(std::floor(info.Clip->Y)),
                      static_cast<int>(std::ceil(info.Clip->W)), static_cast<int>(std::ceil(info.Clip->H))};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, _scratch.data(), static_cast<int>(_scratch.size()),
                       mesh.Indices.data(), static_cast<int>(mesh.Indices.size()));
    if (info.Clip) SDL_RenderSetClipRect(renderer, nullptr);
}

void MeshGraphic::Load(const nlohmann::json& j) {
    Graphic::Load(j);
    auto pts = j.find("positions");
    auto idx = j.find("indices");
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
