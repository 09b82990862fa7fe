// Something drawn: pictures, text, program-built meshes. A graphic draws the layout
// rectangle of its node; raycast targets take pointer input there.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// Where and how to draw: the node's local space mapped to target pixels (y down).
struct DrawInfo {
    Affine LocalToScreen;
    float Alpha = 1;           // product of the canvas groups above
    std::optional<Rect> Clip;  // target pixels
};

class Graphic : public Component {
public:
    const engine::Color& GetColor() const { return _color; }
    void SetColor(const engine::Color& c) { _color = c; }
    float Alpha() const { return _color.A; }
    void SetAlpha(float a) { _color.A = a; }
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }
    bool IsGrey() const { return _material && _material->Grey; }

    bool RaycastTarget = true;
    // Multiplies the colour while drawing (button press/disabled states), apart from the colour itself.
    engine::Color StateTint;
    // Drawn moved by DrawOffset and scaled by DrawScale about the node's origin (local units),
    // for motion that leaves the node where it is (a tile's flight, a board dealt in): input
    // still finds the graphic at its node's place.
    Vec2 DrawOffset{0, 0};
    float DrawScale = 1;

    virtual void Draw(SDL_Renderer* renderer, const DrawInfo& info) = 0;
    // A value that changes whenever what the graphic draws changes apart from its place,
    // colour and material (picture, text, fill, mesh): a window redraws only what changed.
    virtual std::uint64_t ContentKey() const { return 0; }
    // Target pixels the graphic may touch when drawn with `info` (its rectangle; text and
    // meshes may reach beyond it). Clipping is applied by the caller.
    virtual Rect DrawBounds(const DrawInfo& info);
    // True when drawing with `info` would touch no pixel (an input-blocking mask of no colour):
    // such a graphic coming, going or moving needs nothing drawn again.
    virtual bool ShowsNothing(const DrawInfo&) const { return false; }
    // `local` is the point in this node's local space.
    virtual bool Raycast(Vec2 local) const;

    void Load(const nlohmann::json& j) override;

protected:
    engine::Color _color;
    std::shared_ptr<Material> _material;
};

// Draws a sprite (or a plain quad of the colour when there is none) over a local rectangle.
// Sliced sprites keep their border size; `fill` (0..1) cuts the picture from the left.
void DrawSpriteRect(SDL_Renderer* r, const DrawInfo& info, const Sprite* sprite, bool grey,
                    const Color& color, const Rect& local, bool sliced, float fillAmount = 1.f,
                    bool fillVertical = false);
// The axis-aligned bounds in target pixels of a local rectangle drawn through `m`.
Rect ScreenBoundsOf(const Affine& m, const Rect& local);
// Lets go of the scaled copies of pictures drawn at another size than their own (DrawSpriteRect
// keeps one per picture and size) that no frame has drawn for a while. The renderer calls it
// once a frame.
void ForgetIdleScaledPictures();
// Repeats the sprite at its own size over a local rectangle (tiles laid from the middle).
void DrawTiledRect(SDL_Renderer* r, const DrawInfo& info, const Sprite& sprite, const Color& color,
                   const Rect& local);
// SDL colour of a tint with alpha multiplier.
SDL_Color ToSdl(const Color& c, float alpha = 1.f);

// A canvas with its own sorting order: graphics under it draw in that order (then tree order).
class Canvas : public ComponentT<Canvas> {
public:
    bool OverrideSorting = true;
    int SortingOrder = 0;
    void Load(const nlohmann::json& j) override {
        OverrideSorting = j.value("overrideSorting", true);
        SortingOrder = j.value("sortingOrder", 0);
    }
};

// Fades and blocks a subtree: alpha multiplies, blocksRaycasts false lets touches through.
class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    void Load(const nlohmann::json& j) override {
        Alpha = j.value("alpha", 1.f);
        Interactable = j.value("interactable", true);
        BlocksRaycasts = j.value("blocksRaycasts", true);
    }
};

// Clips descendants to this node's rectangle (scroll views).
class RectMask : public ComponentT<RectMask> {};

}  // namespace engine
