// A picture: an RGBA surface with its natural size and an optional 9-slice border.
// Sprites come from picture files behind resource paths ("Atlas/Cells/cell_1": a .qoi, else a
// .png) or from code (rendered text, generated pictures). A picture from a file knows its size
// from the file's header at once and decodes its pixels on first use, so a scene that holds
// pictures it does not show yet (panels' hidden parts, the shuffle curtain) pays for them only
// when they appear. Textures are made per renderer on first draw.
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

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The pixels, decoded now if they have not been yet. nullptr when the file cannot be decoded
    // (logged once; the picture then draws as nothing, keeping its size).
    SDL_Surface* Surface() const;
    bool IsDecoded() const { return _surface != nullptr; }
    const std::string& Name() const { return _name; }
    std::uint64_t Id() const { return _id; }
    // 9-slice insets in pixels: left, bottom, right, top (all 0 = not sliced).
    float BorderLeft = 0, BorderBottom = 0, BorderRight = 0, BorderTop = 0;
    bool HasBorder() const { return BorderLeft + BorderBottom + BorderRight + BorderTop > 0; }
    // Every pixel fully opaque (looked at once): such a picture can be copied without blending.
    bool IsOpaque() const;
    // The greyscale copy used by the grey material (made on first use).
    SDL_Surface* GreySurface() const;

    // The picture behind a resource path, cached (misses are cached too). nullptr when missing.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // A QOI or PNG file is only looked at (its header) here; other formats are decoded at once.
    // nullptr when the file is missing or not a picture.
    static std::shared_ptr<Sprite> FromFile(const std::string& file);
    static void ClearCache();
    // Frees the pixels of a sprite that is only ever drawn through its texture (a picture made
    // for one graphic, once its texture exists); Surface() is null afterwards.
    void ReleasePixels();

private:
    Sprite(std::string file, int width, int height);
    void Decode() const;

    mutable SDL_Surface* _surface = nullptr;
    mutable std::string _file;  // still to be decoded; emptied by the first try
    int _width = 0, _height = 0;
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
