/*
 * Draws a sprite on a node's rectangle as a simple, sliced, filled or tiled picture and reads its
 * settings from JSON. Draw sends coloured tiles one way and the rest through one fitted rectangle,
 * while ContentKey and ShowsNothing describe the picture without drawing it.
 */
#include "engine/ui/Image.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

void Image::SetNativeSize() {
    if (!_sprite || !GetNode()) return;
    GetNode()->SetSize({static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())});
}

// The sprite counts by address, not by pixels, and the fill in steps of 1/100000. Multiplying by 8
// leaves three low bits for the three flags. The colour is not part of the key.
std::uint64_t Image::ContentKey() const {
    auto key = reinterpret_cast<std::uintptr_t>(_sprite.get());
    key = key * 31 + static_cast<std::uint64_t>(ImageType);
    key = key * 31 + static_cast<std::uint64_t>(std::lround(FillAmount * 100000.f));
    return key * 8 + (Envelope ? 4 : 0) + (FillVertical ? 2 : 0) + (PreserveAspect ? 1 : 0);
}

bool Image::ShowsNothing(const DrawInfo& info) const {
    return ToSdl(_color * StateTint, info.Alpha).a == 0;  // what every way of drawing it leaves out
}

void Image::Draw(SDL_Renderer* renderer, const DrawInfo& info) {
    Rect r = GetNode()->LocalRect();
    if (ImageType == Type::Tiled && _sprite && !IsGrey()) {
        DrawTiledRect(renderer, info, *_sprite, _color * StateTint, r);
        return;
    }
    DrawInfo clipped = info;
    if ((PreserveAspect || Envelope) && _sprite && _sprite->Width() > 0 && _sprite->Height() > 0 && r.W > 0 &&
        r.H > 0) {
        float aspect = static_cast<float>(_sprite->Width()) / static_cast<float>(_sprite->Height());
        float w = r.W, h = r.H;
        // A 200x100 picture (aspect 2) on a 100x100 rectangle: preserved, the width stays and h
        // becomes 50; enveloped, the height stays and w becomes 200. The result is centred, at y +
        // 25 or x - 50.
        if ((w / h > aspect) != Envelope)
            w = h * aspect;
        else
            h = w / aspect;
        if (Envelope) {
            // Cut to the node's own rectangle on the target.
            const Affine& m = info.LocalToScreen;
            // The transform may flip an axis, so min and fabs put the corners back in order.
            Vec2 a = m.Apply({r.X, r.Y}), b = m.Apply({r.X + r.W, r.Y + r.H});
            Rect own{std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)};
            clipped.Clip = info.Clip ? info.Clip->Intersect(own) : own;
        }
        r = {r.X + (r.W - w) / 2, r.Y + (r.H - h) / 2, w, h};
    }
    DrawSpriteRect(renderer, clipped, _sprite.get(), IsGrey(), _color * StateTint, r,
                   ImageType == Type::Sliced, ImageType == Type::Filled ? FillAmount : 1.f, FillVertical);
}

void Image::Load(const nlohmann::json& j) {
    Graphic::Load(j);
    if (auto it = j.find("sprite"); it != j.end() && it->is_string()) {
        _sprite = Sprite::Load(it->get<std::string>());
        if (!_sprite) Log::Error("Image: picture not found: " + it->get<std::string>());
    }
    std::string type = j.value("imageType", std::string("Simple"));
    ImageType = type == "Sliced"   ? Type::Sliced
                : type == "Filled" ? Type::Filled
                : type == "Tiled"  ? Type::Tiled
                                   : Type::Simple;
    FillAmount = j.value("fillAmount", 1.f);
    FillVertical = j.value("fillVertical", false);
    PreserveAspect = j.value("preserveAspect", false);
    Envelope = j.value("envelope", false);
    // Only noted here; Awake sets the size, since SetNativeSize does nothing without a node.
    if (j.value("nativeSize", false) && _sprite) _sizeFromSprite = true;
}

}  // namespace engine
