/*
 * Pictures held as RGBA32 surfaces, plus the caches that hand out sprites and materials by
 * resource path. Loading a QOI or PNG reads just the size from its header; the first call that
 * needs pixels, including the grey copy and the opacity test, decodes them through `Surface()`.
 * Those results are stored in mutable members, so even a const call can change a sprite. The id
 * counter and both caches live in `RenderState`.
 */
#include "engine/render/Sprite.h"

#include "engine/log/Log.h"
#include "engine/render/QoiCodec.h"
#include "engine/render/RenderState.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {
// Ids come from one running counter; a sprite's id is what its destructor passes to
// `TextureCache`.
std::uint64_t NextId() {
    return RenderState::Get().NextSpriteId++;
}
std::unordered_map<std::string, SpritePtr>& SpriteCache() {
    return RenderState::Get().Sprites;
}

// Consumes its argument: the original is freed even when the conversion fails, and the result is
// then null. Null input passes through.
SDL_Surface* ToRgba32(SDL_Surface* surface) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    return surface;
}

// Width and height from the header of a QOI or PNG file; nullopt for anything else.
std::optional<QoiCodec::Size> HeaderSize(const std::string& file) {
    // 24 bytes reach exactly to the end of a PNG's height field (offset 20 plus 4).
    std::array<std::uint8_t, 24> head{};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    const std::size_t got = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    if (auto qoi = QoiCodec::ReadHeader(std::span(head.data(), got))) return qoi;
    // PNG: the signature, then the IHDR chunk with width and height (big-endian) at 16 and 20.
    static constexpr std::uint8_t Png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (got < 24 || std::memcmp(head.data(), Png, sizeof Png) != 0) return std::nullopt;
    // Most significant byte first: 00 00 01 40 reads as 320.
    auto be = [&](std::size_t at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | head[at + 3];
    };
    const std::uint32_t w = be(16), h = be(20);
    // Checked while still unsigned, so the casts to int below cannot turn a huge value negative.
    if (w == 0 || h == 0 || w > QoiCodec::MaxSide || h > QoiCodec::MaxSide) return std::nullopt;
    return QoiCodec::Size{static_cast<int>(w), static_cast<int>(h)};
}

// The pixels of a picture file as an RGBA32 surface; nullptr with the reason in `error`.
SDL_Surface* DecodeFile(const std::string& file, std::string& error) {
    auto bytes = Resources::ReadFile(file);
    if (!bytes) {
        error = "cannot read the file";
        return nullptr;
    }
    if (auto size = QoiCodec::ReadHeader(*bytes)) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, size->Width, size->Height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            error = SDL_GetError();
            return nullptr;
        }
        // Decodes straight into the surface, using its pitch because rows may be padded.
        if (!QoiCodec::Decode(*bytes, static_cast<std::uint8_t*>(s->pixels), s->pitch, error)) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL_image close `rw` whether or not loading works. `rw` only points into
    // `bytes`, which must stay alive until the load is done.
    SDL_Surface* s = rw ? ToRgba32(IMG_Load_RW(rw, 1)) : nullptr;
    if (!s) error = IMG_GetError();
    return s;
}
}  // namespace

// A null surface, passed in or left by a failed conversion, makes a sprite of size 0 by 0.
Sprite::Sprite(SDL_Surface* surface, std::string name) : _name(std::move(name)), _id(NextId()) {
    _surface = ToRgba32(surface);
    if (_surface) {
        _width = _surface->w;
        _height = _surface->h;
    }
}

// A non-empty `_file` marks pixels still to be decoded. Members are initialised in declaration
// order, `_file` before `_name`, so the string is copied before it is moved from.
Sprite::Sprite(std::string file, int width, int height)
    : _file(file), _width(width), _height(height), _name(std::move(file)), _id(NextId()) {}

SDL_Surface* Sprite::Surface() const {
    if (!_surface && !_file.empty()) Decode();
    return _surface;
}

void Sprite::Decode() const {
    const std::string file = std::exchange(_file, {});  // one try: a broken file is reported once
    std::string error;
    SDL_Surface* s = DecodeFile(file, error);
    // Callers could read the header's size since construction, so pixels of another size are
    // refused rather than changing it.
    if (s && (s->w != _width || s->h != _height)) {
        error = "its pixels are " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", its header said " +
                std::to_string(_width) + "x" + std::to_string(_height);
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        Log::Error("Sprite: cannot decode the picture " + file + " (" + error + "); it is left out");
        return;
    }
    _surface = s;
}

Sprite::~Sprite() {
    TextureCache::Drop(_id);
    if (_surface) SDL_FreeSurface(_surface);
    if (_grey) SDL_FreeSurface(_grey);
}

// The copy belongs to the sprite and callers must not free it. Without pixels the result is null.
SDL_Surface* Sprite::GreySurface() const {
    if (_grey || !Surface()) return _grey;
    // Converting to the same format still makes a separate surface, so the coloured pixels stay
    // untouched.
    _grey = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!_grey) return nullptr;
    SDL_LockSurface(_grey);
    for (int y = 0; y < _grey->h; ++y) {
        auto* row = static_cast<Uint8*>(_grey->pixels) + y * _grey->pitch;
        for (int x = 0; x < _grey->w; ++x) {
            Uint8* p = row + x * 4;
            // The weights add up to 1, so the result fits a byte: pure red (255, 0, 0) becomes 76.
            // Alpha is left alone.
            auto l = static_cast<Uint8>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
            p[0] = p[1] = p[2] = l;
        }
    }
    SDL_UnlockSurface(_grey);
    return _grey;
}

// A recognised header is enough for a sprite, so success here does not yet mean the pixels will
// decode. Anything else goes through SDL_image at once. The header constructor is private, hence
// `new` instead of `make_shared`.
SpritePtr Sprite::FromFile(const std::string& file) {
    if (auto size = HeaderSize(file)) return SpritePtr(new Sprite(file, size->Width, size->Height));
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    return std::make_shared<Sprite>(s, file);
}

SpritePtr Sprite::Load(std::string_view path) {
    std::string key(path);
    auto& cache = SpriteCache();
    // A cached miss returns null here too, so a file added later is not found until `ClearCache`.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SpritePtr sprite;
    if (auto file = Resources::Find(path, {".qoi", ".png"})) {
        sprite = FromFile(file->string());
        if (sprite) {
            // `FromFile` named the sprite after its file; a loaded one carries its resource path
            // instead.
            sprite->_name = key;
            // Optional 9-slice border next to the picture: NAME.qoi.border = "l b r t".
            std::ifstream border(file->string() + ".border");
            float l, b, r, t;
            // All four numbers must parse; a missing or short border file leaves the insets at 0.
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

// The scan runs once and its answer is kept, even after the pixels are released. A picture that
// cannot be decoded counts as not opaque.
bool Sprite::IsOpaque() const {
    if (_opaque < 0) {
        _opaque = Surface() ? 1 : 0;
        if (_surface) {
            SDL_LockSurface(_surface);
            // The inner `break` leaves just one row; testing `_opaque` here ends the whole scan at
            // the first translucent pixel.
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

// Sprites still held elsewhere live on, but the next `Load` of the same path builds a new one with
// a new id.
void Sprite::ClearCache() {
    SpriteCache().clear();
}

void Sprite::ReleasePixels() {
    if (_surface) SDL_FreeSurface(_surface);
    if (_grey) SDL_FreeSurface(_grey);
    // Cleared so the destructor does not free them again. Size and id stay, and the texture is not
    // dropped here.
    _surface = _grey = nullptr;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    auto& cache = RenderState::Get().Materials;
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Material> m;
    if (auto text = Resources::ReadText(path)) {
        // With exceptions turned off, malformed JSON yields a discarded value, which fails
        // `is_object` and leaves `m` null.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            m = std::make_shared<Material>();
            m->Name = key;
            m->Grey = j.value("shader", std::string()) == "grey";
        }
    }
    // Stores null as well, so a missing or malformed material is not read again.
    cache[key] = m;
    return m;
}

}  // namespace engine
