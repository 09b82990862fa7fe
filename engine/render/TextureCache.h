// Textures of sprites for the one live renderer, made on first draw and dropped with their
// sprite or with the renderer.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

class Sprite;

class TextureCache {
public:
    static void Bind(SDL_Renderer* renderer);  // the renderer textures are made for; drops the old ones
    static SDL_Texture* Get(const Sprite& sprite, bool grey);
    static void Drop(std::uint64_t spriteId);
    static void Clear();
};

}  // namespace engine
