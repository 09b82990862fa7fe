// Textures of sprites for the one live renderer, made on first draw and dropped with their
// sprite or with the renderer.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace engine {

class Sprite;

class TextureCache {
public:
    static void Bind(SDL_Renderer* renderer);  // the renderer textures are made for; drops the old ones
    static SDL_Texture* Get(const Sprite& sprite, bool grey);
    // The sprite with a colour (and alpha) already multiplied in, to be drawn unmodulated: the
    // software renderer blends a modulated texture an order of magnitude slower than a plain one
    // (a grey covered cell, an outline, a fade). White gives the plain texture. Tinted copies are
    // kept, least recently drawn dropped first, within a pixel budget.
    static SDL_Texture* Get(const Sprite& sprite, bool grey, SDL_Color tint);
    static void Drop(std::uint64_t spriteId);
    static void Clear();
    static constexpr std::size_t TintedPixelBudget = 4 * 1024 * 1024;  // pixels (4 bytes each)
};

}  // namespace engine
