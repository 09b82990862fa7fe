#include "engine/render/Sprite.h"

#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
std::unordered_map<std::string, SpritePtr>& SpriteCache() {
    static std::unordered_map<std::string, SpritePtr> cache;
    return cache;
}
}  // namespace

Sprite::Sprite(SDL_Surface* surface, std::string name) : _name(std::move(name)), _id(g_nextId++) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    _surface = surface;
}

Sprite::~Sprite() {
    TextureCache::Drop(_id);
    if (_surface) SDL_FreeSurface(_surface);
    if (_grey) SDL_FreeSurface(_grey);
}

SDL_Surface* Sprite::GreySurface() const {
    if (_grey || !_surface) return _grey;
    _grey = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!_grey) return nullptr;
    SDL_LockSurface(_grey);
    for (int y = 0; y < _grey->h; ++y) {
        auto* row = static_cast<Uint8*>(_grey->pixels) + y * _grey->pitch;
        for (int x = 0; x < _grey->w; ++x) {
            Uint8* p = row + x * 4;
            auto l = static_cast<Uint8>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
            p[0] = p[1] = p[2] = l;
        }
    }
    SDL_UnlockSurface(_grey);
    return _grey;
}

SpritePtr Sprite::FromFile(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    return std::make_shared<Sprite>(s, file);
}

SpritePtr Sprite::Load(std::string_view path) {
    std::string key(path);
    auto& cache = SpriteCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SpritePtr sprite;
    if (auto file = Resources::Find(path, {".png"})) {
        sprite = FromFile(file->string());
        if (sprite) {
            sprite->_name = key;
            // Optional 9-slice border next to the picture: NAME.png.border = "l b r t".
            std::ifstream border(file->string() + ".border");
            float l, b, r, t;
            if (border >> l >> b >> r >> t) {
                sprite->BorderLeft = l;
                sprite->BorderBottom = b;
                sprite->BorderRight = r;
                sprite->BorderTop = t;
            }
        }
    }
    cache[key] = sprite;
    return sprite;
}

bool Sprite::IsOpaque() const {
    if (_opaque < 0) {
        _opaque = _surface ? 1 : 0;
        if (_surface) {
            SDL_LockSurface(_surface);
            for (int y = 0; y < _surface->h && _opaque; ++y) {
                const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
                for (int x = 0; x < _surface->w; ++x)
                    if (row[x * 4 + 3] != 255) {
                        _opaque = 0;
                        break;
                    }
            }
            SDL_UnlockSurface(_surface);
        }
    }
    return _opaque == 1;
}

void Sprite::ClearCache() {
    SpriteCache().clear();
}

void Sprite::ReleasePixels() {
    if (_surface) SDL_FreeSurface(_surface);
    if (_grey) SDL_FreeSurface(_grey);
    _surface = _grey = nullptr;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    static std::unordered_map<std::string, std::shared_ptr<Material>> cache;
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Material> m;
    if (auto text = Resources::ReadText(path)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            m = std::make_shared<Material>();
            m->Name = key;
            m->Grey = j.value("shader", std::string()) == "grey";
        }
    }
    cache[key] = m;
    return m;
}

}  // namespace engine
