#include "engine/render/TextureCache.h"

#include "engine/render/Sprite.h"

#include <unordered_map>

namespace engine {
namespace {
SDL_Renderer* g_renderer = nullptr;
std::unordered_map<std::uint64_t, SDL_Texture*>& Normal() {
    static auto* m = new std::unordered_map<std::uint64_t, SDL_Texture*>();  // outlives every sprite
    return *m;
}
std::unordered_map<std::uint64_t, SDL_Texture*>& Grey() {
    static auto* m = new std::unordered_map<std::uint64_t, SDL_Texture*>();  // outlives every sprite
    return *m;
}
}  // namespace

void TextureCache::Bind(SDL_Renderer* renderer) {
    if (renderer == g_renderer) return;
    Clear();
    g_renderer = renderer;
}

void TextureCache::Clear() {
    for (auto* map : {&Normal(), &Grey()}) {
        if (g_renderer)
            for (auto& [id, tex] : *map)
                SDL_DestroyTexture(tex);
        map->clear();
    }
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, bool grey) {
    if (!g_renderer) return nullptr;
    auto& map = grey ? Grey() : Normal();
    if (auto it = map.find(sprite.Id()); it != map.end()) return it->second;
    SDL_Surface* s = grey ? sprite.GreySurface() : sprite.Surface();
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(g_renderer, s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    map[sprite.Id()] = t;
    return t;
}

void TextureCache::Drop(std::uint64_t spriteId) {
    for (auto* map : {&Normal(), &Grey()}) {
        auto it = map->find(spriteId);
        if (it == map->end()) continue;
        if (g_renderer && it->second) SDL_DestroyTexture(it->second);
        map->erase(it);
    }
}

}  // namespace engine
