// A picture: an RGBA surface with its natural size and an optional 9-slice border.
// Sprites come from PNG files behind resource paths ("Atlas/Cells/cell_1") or from code
// (rendered text, generated pictures). Textures are made per renderer on first draw.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite {
public:
    // Takes ownership of `surface` (converted to RGBA32 if needed).
    explicit Sprite(SDL_Surface* surface, std::string name = {});
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    int Width() const { return _surface ? _surface->w : 0; }
    int Height() const { return _surface ? _surface->h : 0; }
    SDL_Surface* Surface() const { return _surface; }
    const std::string& Name() const { return _name; }
    std::uint64_t Id() const { return _id; }
    // 9-slice insets in pixels: left, bottom, right, top (all 0 = not sliced).
    float BorderLeft = 0, BorderBottom = 0, BorderRight = 0, BorderTop = 0;
    bool HasBorder() const { return BorderLeft + BorderBottom + BorderRight + BorderTop > 0; }
    // Every pixel fully opaque (looked at once): such a picture can be copied without blending.
    bool IsOpaque() const;
    // The greyscale copy used by the grey material (made on first use).
    SDL_Surface* GreySurface() const;

    // PNG behind a resource path, cached (misses are cached too). nullptr when missing.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    static std::shared_ptr<Sprite> FromFile(const std::string& file);
    static void ClearCache();
    // Frees the pixels of a sprite that is only ever drawn through its texture (a picture made
    // for one graphic, once its texture exists); Surface() is null afterwards.
    void ReleasePixels();

private:
    SDL_Surface* _surface = nullptr;
    mutable SDL_Surface* _grey = nullptr;
    mutable int _opaque = -1;  // -1 not looked at yet
    std::string _name;
    std::uint64_t _id;
};

using SpritePtr = std::shared_ptr<Sprite>;

// A material changes how a graphic is drawn; the game uses the normal look and grey.
struct Material {
    std::string Name;
    bool Grey = false;
    // "Materials/GrayMaterial" -> material (a JSON file {"shader": "grey"}), cached; nullptr when missing.
    static std::shared_ptr<Material> Load(std::string_view path);
};

}  // namespace engine
