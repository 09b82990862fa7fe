// A picture on a node's layout rectangle: sprite, tint colour, material (normal or grey),
// simple, 9-sliced or filled (progress bars).
#pragma once

#include "engine/render/Graphic.h"

#include <string>

namespace engine {

class Image : public ComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled, Tiled };

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    // Size of the node becomes the picture's own size (no-op without a picture).
    void SetNativeSize();

    Type ImageType = Type::Simple;
    float FillAmount = 1;         // 0..1, for Filled
    bool FillVertical = false;    // Filled: from the bottom instead of from the left
    bool PreserveAspect = false;  // the whole picture inside the rectangle, keeping its shape
    bool Envelope = false;        // the rectangle covered, keeping the shape; what overflows is cut

    void Draw(SDL_Renderer* renderer, const DrawInfo& info) override;
    std::uint64_t ContentKey() const override;
    bool ShowsNothing(const DrawInfo& info) const override;
    void Load(const nlohmann::json& j) override;

    void Awake() override {
        if (_sizeFromSprite) SetNativeSize();
    }

private:
    SpritePtr _sprite;
    bool _sizeFromSprite = false;
};

}  // namespace engine
