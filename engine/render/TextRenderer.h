// Turns a label's text into one picture with alpha, laid out by TextLayout, and keeps the
// pictures of recent labels so that drawing hundreds of labels a frame costs only the blits.
#pragma once

#include "engine/render/TextLayout.h"

#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

struct RenderedText {
    RenderedText() = default;
    ~RenderedText();
    RenderedText(const RenderedText&) = delete;
    RenderedText& operator=(const RenderedText&) = delete;

    std::uint64_t Id = 0;            // unique per rendering: a key for textures made from it
    SDL_Surface* Surface = nullptr;  // RGBA32, straight alpha, cut to the ink; nullptr when nothing shows
    int X = 0;                       // the surface's top-left corner from the box's top-left
    int Y = 0;
    int Width = 0;  // surface size in pixels (without a surface: the lines' size)
    int Height = 0;
    bool Cut = false;   // the lines were larger than a picture may be: cut to MaxPictureSide
    TextLayout Layout;  // where the lines and runs sit in the box
};

class TextRenderer {
public:
    static constexpr std::size_t DefaultCapacity = 1024;                 // cached labels
    static constexpr std::size_t DefaultPixelBudget = 16 * 1024 * 1024;  // cached pixels (4 bytes each)
    static constexpr int MaxPictureSide = 4096;  // a label's picture is cut to this many pixels a side

    explicit TextRenderer(FontLibrary& fonts, std::size_t capacity = DefaultCapacity,
                          std::size_t pixelBudget = DefaultPixelBudget);

    // The process's renderer over FontLibrary::Shared() (main thread only).
    static TextRenderer& Shared();

    // The picture of a style, from the cache when the same style was drawn recently: the same
    // object comes back for the same style until it is evicted.
    std::shared_ptr<const RenderedText> Render(const TextStyle& style);

    // Lays out and draws without touching the cache.
    std::shared_ptr<RenderedText> RenderUncached(const TextStyle& style);

    void Clear();
    std::size_t CachedCount() const { return _lru.size(); }
    std::size_t CachedPixels() const { return _pixels; }
    std::uint64_t Hits() const { return _hits; }
    std::uint64_t Misses() const { return _misses; }
    FontLibrary& Fonts() { return _fonts; }

private:
    struct Entry {
        std::string Key;
        std::shared_ptr<const RenderedText> Text;
    };
    static std::string KeyOf(const TextStyle& style);
    void Evict();

    FontLibrary& _fonts;
    std::size_t _capacity;
    std::size_t _pixelBudget;
    std::size_t _pixels = 0;
    std::list<Entry> _lru;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> _index;
    std::uint64_t _hits = 0;
    std::uint64_t _misses = 0;
};

}  // namespace engine
