// A graphic whose triangles the program builds: positions in the node's local space (UI
// units, y up), one colour per vertex, drawn untextured with SDL_RenderGeometry. Subclasses
// build their mesh in OnPopulateMesh; others hand a finished mesh to SetMesh.
#pragma once

#include "engine/render/Graphic.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct UiMesh {
    std::vector<Vec2> Positions;
    std::vector<SDL_Color> Colors;
    std::vector<int> Indices;  // three per triangle

    int AddVertex(Vec2 position, SDL_Color color) {
        Positions.push_back(position);
        Colors.push_back(color);
        return static_cast<int>(Positions.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { Indices.insert(Indices.end(), {a, b, c}); }
    std::size_t VertexCount() const { return Positions.size(); }
    std::size_t TriangleCount() const { return Indices.size() / 3; }
    void Clear() {
        Positions.clear();
        Colors.clear();
        Indices.clear();
    }
};

// The graphic's colour as 8-bit channels, rounded.
SDL_Color ToVertexColor(const Color& c);

class MeshGraphic : public ComponentT<MeshGraphic, Graphic> {
public:
    // The mesh the base class draws: positions and triangles; every vertex takes the colour.
    void SetMesh(std::vector<Vec2> positions, std::vector<int> indices);

    // The mesh is built again before the next draw (geometry, or everything).
    void SetVerticesDirty() {
        _dirty = true;
        ++_version;
    }
    void SetAllDirty() { SetVerticesDirty(); }

    // The current mesh, rebuilt first when it is out of date.
    const UiMesh& GetMesh();

    void Draw(SDL_Renderer* renderer, const DrawInfo& info) override;
    std::uint64_t ContentKey() const override { return _version; }
    Rect DrawBounds(const DrawInfo& info) override;
    void Load(const nlohmann::json& j) override;

protected:
    virtual void OnPopulateMesh(UiMesh& mesh);

private:
    std::vector<Vec2> _positions;
    std::vector<int> _indices;
    UiMesh _mesh;
    bool _dirty = true;
    std::uint64_t _version = 0;  // counts mesh changes
    Color _builtColor{-1, -1, -1, -1};
    std::vector<SDL_Vertex> _scratch;
    // The mesh drawn once into a picture, as laid out on the target last time.
    SDL_Texture* Rasterised(const DrawInfo& info);
    std::shared_ptr<Sprite> _raster;
    std::uint64_t _rasterKey = 0;
    SDL_Rect _rasterAt{};
};

}  // namespace engine
