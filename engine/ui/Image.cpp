#include "engine/ui/Image.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void Image::SetNativeSize() {
    if (!_sprite || !GetNode()) return;
    GetNode()->SetSize({static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())});
}

void Image::Draw(SDL_Renderer* renderer, const DrawInfo& info) {
    Rect r = GetNode()->LocalRect();
    if (PreserveAspect && _sprite && _sprite->Width() > 0 && _sprite->Height() > 0) {
        float aspect = static_cast<float>(_sprite->Width()) / static_cast<float>(_sprite->Height());
        float w = r.W, h = r.H;
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        r = {r.X + (r.W - w) / 2, r.Y + (r.H - h) / 2, w, h};
    }
    DrawSpriteRect(renderer, info, _sprite.get(), IsGrey(), _color * StateTint, r, ImageType == Type::Sliced,
                   ImageType == Type::Filled ? FillAmount : 1.f, FillVertical);
}

void Image::Load(const nlohmann::json& j) {
    Graphic::Load(j);
    if (auto it = j.find("sprite"); it != j.end() && it->is_string()) {
        _sprite = Sprite::Load(it->get<std::string>());
        if (!_sprite) Log::Error("Image: picture not found: " + it->get<std::string>());
    }
    std::string type = j.value("imageType", std::string("Simple"));
    ImageType = type == "Sliced" ? Type::Sliced : type == "Filled" ? Type::Filled : Type::Simple;
    FillAmount = j.value("fillAmount", 1.f);
    FillVertical = j.value("fillVertical", false);
    PreserveAspect = j.value("preserveAspect", false);
    if (j.value("nativeSize", false) && _sprite) _sizeFromSprite = true;
}

}  // namespace engine
