/*
 * Makes SDL textures from sprite surfaces on first request and hands the same ones back
 * afterwards. Plain and grey textures sit in two maps keyed by sprite id, while tinted copies have
 * their own store with a pixel budget. All of it lives in RenderState, next to the bound renderer,
 * without which both Get overloads return nullptr. The cache owns the textures: a pointer from Get
 * is good until Drop, Clear, a change of renderer or, for a tinted copy, a later tinted Get that
 * evicts it.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/RenderState.h"
#include "engine/render/Sprite.h"

#include <iterator>
#include <unordered_map>

namespace engine {
namespace {
SDL_Renderer*& BoundRenderer() {
    return RenderState::Get().Renderer;
}

// Two requests share a copy only when sprite, greyness and all four tint channels agree.
struct TintKey {
    std::uint64_t Id;
    bool Grey;
    std::uint32_t Rgba;
    bool operator==(const TintKey&) const = default;
};
struct TintKeyHash {
    std::size_t operator()(const TintKey& k) const {
        return std::hash<std::uint64_t>()(k.Id * 1000003u ^ k.Rgba) ^ (k.Grey ? 0x51u : 0u);
    }
};
struct Tinted {
    SDL_Texture* Texture = nullptr;
    std::size_t Pixels = 0;
    std::uint64_t LastUse = 0;
};
}  // namespace

namespace rendercache {
// Pixels is the sum over the entries in Map, so entries must leave through Forget. Clock counts
// tinted lookups; a higher LastUse means drawn more recently.
struct TintStore {
    std::unordered_map<TintKey, Tinted, TintKeyHash> Map;
    std::size_t Pixels = 0;
    std::uint64_t Clock = 0;
};
}  // namespace rendercache

namespace {
rendercache::TintStore& Tints() {
    auto*& store = RenderState::Get().Tints;
    if (!store) store = new rendercache::TintStore();  // kept by the render state, like the other caches
    return *store;
}
void Forget(std::unordered_map<TintKey, Tinted, TintKeyHash>::iterator it) {
    if (BoundRenderer() && it->second.Texture) SDL_DestroyTexture(it->second.Texture);
    // The count is taken off before the erase, which invalidates the iterator.
    Tints().Pixels -= it->second.Pixels;
    Tints().Map.erase(it);
}
std::unordered_map<std::uint64_t, SDL_Texture*>& Normal() {
    return RenderState::Get().Textures;
}
std::unordered_map<std::uint64_t, SDL_Texture*>& Grey() {
    return RenderState::Get().GreyTextures;
}
}  // namespace

void TextureCache::Bind(SDL_Renderer* renderer) {
    if (renderer == BoundRenderer()) return;
    // Clear has to run while the old renderer is still bound, because it destroys textures only
    // when one is. SDL frees a renderer's textures along with it, so bind the new one, or nullptr,
    // before destroying the old.
    Clear();
    BoundRenderer() = renderer;
}

void TextureCache::Clear() {
    for (auto* map : {&Normal(), &Grey()}) {
        if (BoundRenderer())
            for (auto& [id, tex] : *map)
                SDL_DestroyTexture(tex);
        map->clear();
    }
    while (!Tints().Map.empty())
        Forget(Tints().Map.begin());
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, bool grey, SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return Get(sprite, grey);
    if (!BoundRenderer()) return nullptr;
    rendercache::TintStore& store = Tints();
    const TintKey key{sprite.Id(), grey,
                      (std::uint32_t(tint.r) << 24) | (std::uint32_t(tint.g) << 16) |
                          (std::uint32_t(tint.b) << 8) | tint.a};
    ++store.Clock;
    if (auto it = store.Map.find(key); it != store.Map.end()) {
        it->second.LastUse = store.Clock;
        return it->second.Texture;
    }
    SDL_Surface* source = grey ? sprite.GreySurface() : sprite.Surface();
    if (!source) return nullptr;
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform, which the px indices
    // below rely on. The conversion also makes a copy, so the sprite's own surface stays
    // untouched.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) return nullptr;
    // Straight alpha: every channel scaled by its tint, alpha too.
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        auto* px = static_cast<Uint8*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x, px += 4) {
            // Adding 127 rounds to the nearest value: 200 tinted by 128 gives 25727 / 255 = 100. A
            // tint of 255 leaves the channel as it was.
            px[0] = static_cast<Uint8>((px[0] * tint.r + 127) / 255);
            px[1] = static_cast<Uint8>((px[1] * tint.g + 127) / 255);
            px[2] = static_cast<Uint8>((px[2] * tint.b + 127) / 255);
            px[3] = static_cast<Uint8>((px[3] * tint.a + 127) / 255);
        }
    }
    SDL_UnlockSurface(copy);
    SDL_Texture* t = SDL_CreateTextureFromSurface(BoundRenderer(), copy);
    const std::size_t pixels = static_cast<std::size_t>(copy->w) * static_cast<std::size_t>(copy->h);
    SDL_FreeSurface(copy);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Room first: the copies drawn longest ago go.
    while (!store.Map.empty() && store.Pixels + pixels > TintedPixelBudget) {
        auto oldest = store.Map.begin();
        // A linear scan for the smallest LastUse. The outer loop also stops at an empty store, so
        // a copy larger than the whole budget is still kept, alone.
        for (auto it = store.Map.begin(); it != store.Map.end(); ++it)
            if (it->second.LastUse < oldest->second.LastUse) oldest = it;
        Forget(oldest);
    }
    // Stored after the eviction, so the new copy can't be chosen to make room for itself.
    store.Map[key] = {t, pixels, store.Clock};
    store.Pixels += pixels;
    return t;
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, bool grey) {
    if (!BoundRenderer()) return nullptr;
    auto& map = grey ? Grey() : Normal();
    // The lookup goes by id alone, so changed pixels under the same id show up only after Drop.
    if (auto it = map.find(sprite.Id()); it != map.end()) return it->second;
    SDL_Surface* s = grey ? sprite.GreySurface() : sprite.Surface();
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(BoundRenderer(), s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    map[sprite.Id()] = t;
    return t;
}

void TextureCache::Drop(std::uint64_t spriteId) {
    for (auto it = Tints().Map.begin(); it != Tints().Map.end();) {
        // Taken before Forget erases the entry; erasing from an unordered_map leaves the other
        // iterators valid. The id is just part of the key, so the whole store is walked.
        auto next = std::next(it);
        if (it->first.Id == spriteId) Forget(it);
        it = next;
    }
    for (auto* map : {&Normal(), &Grey()}) {
        auto it = map->find(spriteId);
        if (it == map->end()) continue;
        if (BoundRenderer() && it->second) SDL_DestroyTexture(it->second);
        map->erase(it);
    }
}

}  // namespace engine
