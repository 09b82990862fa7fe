#include "engine/render/Renderer.h"

#include "engine/log/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/time/FrameLoop.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// SDL_image's PNG writer into memory: an SDL_RWops that appends to a byte vector.
struct ByteSink {
    static Sint64 Size(SDL_RWops*) { return -1; }
    static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* ctx, const void* data, size_t size, size_t count) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx->hidden.unknown.data1);
        auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    }
    static int Close(SDL_RWops* ctx) {
        SDL_FreeRW(ctx);
        return 0;
    }
};

// Encodes the picture, then writes the file checking every step: a full disk or a folder that
// cannot be written fails here instead of leaving a cut-off picture behind a success.
bool WritePng(SDL_Surface* picture, const std::string& file) {
    std::vector<unsigned char> bytes;
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        Log::Error(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    sink->size = ByteSink::Size;
    sink->seek = ByteSink::Seek;
    sink->read = ByteSink::Read;
    sink->write = ByteSink::Write;
    sink->close = ByteSink::Close;
    sink->hidden.unknown.data1 = &bytes;
    if (IMG_SavePNG_RW(picture, sink, 1) != 0 || bytes.empty()) {
        Log::Error(std::string("Screenshot failed: cannot encode the picture: ") + SDL_GetError());
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        Log::Error("Screenshot failed: cannot write " + file + ": " + std::strerror(errno));
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        if (!err) err = errno;
        Log::Error("Screenshot failed: cannot write " + file + ": " + std::strerror(err));
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    }
    return ok;
}

}  // namespace

bool InitVideo(bool headless) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("SDL video init failed: ") + SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    return true;
}

Renderer::~Renderer() {
    TextureCache::Bind(nullptr);
    if (_presentTexture) SDL_DestroyTexture(_presentTexture);
    if (_presenter) SDL_DestroyRenderer(_presenter);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
}

namespace {
// A GL that rasterises on the CPU (Mesa's llvmpipe under Xvfb, say) only adds a full-screen
// copy per frame to what the canvas already costs: the framebuffer is cheaper there.
bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || std::string(info.name) == "software") return true;
    if (std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    std::string gl = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}
// Whether the machine has a graphics device at all; without one any GL would be a software
// one, and loading it only costs memory (tens of megabytes of compiler for the shaders).
bool HasGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int width, int height,
                                                 bool vsync) {
    if (!InitVideo(false)) return nullptr;
    // The framebuffer path wants the window system's own surface, not one emulated on GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->_window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // A driver named in SDL_RENDER_DRIVER is taken as asked (but "software", which is what the
    // canvas is already); otherwise a GPU renderer only when there is a GPU that is not emulated.
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const std::string wanted = hint ? hint : "";
    if (wanted != "software" && (!wanted.empty() || HasGpuDevice())) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r->_presenter = SDL_CreateRenderer(r->_window, -1, flags);
        if (r->_presenter && wanted.empty() && IsSoftwareGl(r->_presenter)) {
            SDL_DestroyRenderer(r->_presenter);
            r->_presenter = nullptr;
        }
    }
    if (!r->_presenter && !SDL_GetWindowSurface(r->_window)) {
        Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        return nullptr;
    }
    if (!r->FitCanvas()) return nullptr;
    Log::Dev("Window presented by " + r->PresentMode());
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen() {
    InitVideo(true);
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->FitCanvas()) return nullptr;
    return r;
}

std::string Renderer::PresentMode() const {
    if (!_window) return "offscreen";
    if (!_presenter) return "framebuffer";
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_presenter, &info);
    return std::string("gpu ") + (info.name ? info.name : "?");
}

bool Renderer::FitCanvas() {
    Vec2 canvas = FrameLoop::Instance().CanvasSize();
    int w = static_cast<int>(canvas.X), h = static_cast<int>(canvas.Y);
    if (w == _canvasW && h == _canvasH && _renderer) return true;
    // The canvas takes the window framebuffer's pixel format, so presenting is a plain copy.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (_window && !_presenter)
        if (SDL_Surface* screen = SDL_GetWindowSurface(_window)) format = screen->format->format;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!surface) {
        Log::Error(std::string("Cannot create the canvas surface: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to the old renderer: they are made again on first draw.
    TextureCache::Bind(renderer);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    _renderer = renderer;
    _surface = surface;
    if (_presenter) {
        if (_presentTexture) SDL_DestroyTexture(_presentTexture);
        _presentTexture = SDL_CreateTexture(_presenter, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!_presentTexture) {
            Log::Error(std::string("Cannot create the window's canvas texture: ") + SDL_GetError());
            return false;
        }
    }
    _canvasW = w;
    _canvasH = h;
    _seen.clear();
    _mustDraw = true;
    return true;
}

void Renderer::Render(Node& root) {
    auto t0 = std::chrono::steady_clock::now();
    ForgetIdleScaledPictures();
    if (!FitCanvas()) return;
    DrawList::Build(root, _items);
    std::vector<SDL_Rect> all{{0, 0, _canvasW, _canvasH}};
    DrawAreas(all);
    Present(all);
    _mustDraw = false;
    _lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool Renderer::RenderIfChanged(Node& root) {
    auto t0 = std::chrono::steady_clock::now();
    ForgetIdleScaledPictures();
    if (!FitCanvas()) return false;
    DrawList::Build(root, _items);
    std::vector<SDL_Rect> areas = ChangedAreas();
    _mustDraw = false;
    if (areas.empty()) return false;
    DrawAreas(areas);
    Present(areas);
    _lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

namespace {
SDL_Rect Outward(const Rect& r, int margin) {
    int x0 = static_cast<int>(std::floor(r.X)) - margin, y0 = static_cast<int>(std::floor(r.Y)) - margin;
    int x1 = static_cast<int>(std::ceil(r.X + r.W)) + margin,
        y1 = static_cast<int>(std::ceil(r.Y + r.H)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}
std::int64_t Area(const SDL_Rect& r) {
    return static_cast<std::int64_t>(r.w) * r.h;
}
// Joins areas that overlap or lie within `margin` pixels of each other until none do.
std::vector<SDL_Rect> MergeAreas(std::vector<SDL_Rect> areas, int margin) {
    std::sort(areas.begin(), areas.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    std::vector<SDL_Rect> merged;
    for (const SDL_Rect& r : areas) {
        bool joined = false;
        for (SDL_Rect& m : merged) {
            SDL_Rect grown{m.x - margin, m.y - margin, m.w + 2 * margin, m.h + 2 * margin};
            if (SDL_HasIntersection(&grown, &r)) {
                SDL_UnionRect(&m, &r, &m);
                joined = true;
                break;
            }
        }
        if (!joined) merged.push_back(r);
    }
    // A union can now touch another area: merge until nothing overlaps.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < merged.size() && !again; ++i)
            for (std::size_t j = i + 1; j < merged.size(); ++j)
                if (SDL_HasIntersection(&merged[i], &merged[j])) {
                    SDL_UnionRect(&merged[i], &merged[j], &merged[i]);
                    merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
                    again = true;
                    break;
                }
    }
    return merged;
}
}  // namespace

std::vector<SDL_Rect> Renderer::ChangedAreas() {
    // Every item that appeared, went, moved, changed or changed places with another marks the
    // pixels it covered last frame and covers now.
    std::vector<Seen> now;
    now.reserve(_items.size());
    for (DrawItem& item : _items) {
        // A graphic that shows nothing (a see-through mask over the screen that only takes the
        // touches while a tile flies) covers nothing: its coming and going redraw nothing.
        Rect bounds = item.G->ShowsNothing(item.Info) ? Rect{} : item.G->DrawBounds(item.Info);
        if (item.Info.Clip) bounds = bounds.Intersect(*item.Info.Clip);
        now.push_back({item.G, DrawList::ItemKey(item), bounds});
    }
    const SDL_Rect canvas{0, 0, _canvasW, _canvasH};
    std::vector<SDL_Rect> dirty;
    auto mark = [&](const Rect& r) {
        // Nothing to mark where an item shows nothing: a winner line scrolled out of its band
        // is clipped to an empty rectangle at its own place, far from anything that changed.
        if (r.W <= 0 || r.H <= 0) return;
        SDL_Rect px = Outward(r, 2), cut;
        if (SDL_IntersectRect(&px, &canvas, &cut)) dirty.push_back(cut);
    };
    if (_mustDraw) {
        dirty.push_back(canvas);
    } else {
        std::unordered_map<const Graphic*, std::size_t> before;
        before.reserve(_seen.size());
        for (std::size_t i = 0; i < _seen.size(); ++i)
            before.emplace(_seen[i].G, i);
        std::vector<bool> kept(_seen.size(), false);
        std::size_t lastIndex = 0;
        bool any = false;
        for (const Seen& item : now) {
            auto it = before.find(item.G);
            if (it == before.end()) {
                mark(item.Bounds);
                continue;
            }
            const Seen& old = _seen[it->second];
            kept[it->second] = true;
            bool reordered = any && it->second < lastIndex;
            if (old.Key != item.Key || reordered) {
                mark(old.Bounds);
                mark(item.Bounds);
            }
            lastIndex = std::max(lastIndex, it->second);
            any = true;
        }
        for (std::size_t i = 0; i < _seen.size(); ++i)
            if (!kept[i]) mark(_seen[i].Bounds);
    }
    _seen = std::move(now);
    if (dirty.empty()) return dirty;

    // Overlapping or close areas merge; when that leaves many, areas further apart merge too
    // (a ticker's glyph runs become one area, a button bouncing elsewhere stays its own), and
    // most of the screen becomes the whole screen.
    std::vector<SDL_Rect> merged = MergeAreas(std::move(dirty), 16);
    for (int margin = 64; merged.size() > 12 && margin < 1024; margin *= 2)
        merged = MergeAreas(std::move(merged), margin);
    std::int64_t total = 0;
    for (const SDL_Rect& r : merged)
        total += Area(r);
    if (merged.size() > 12 || total * 2 > Area(canvas)) return {canvas};
    return merged;
}

void Renderer::DrawAreas(const std::vector<SDL_Rect>& areas) {
    TextureCache::Bind(_renderer);
    SDL_Color c = ToSdl(ClearColor);
    _lastDrawnPixels = 0;
    for (const SDL_Rect& area : areas) {
        _lastDrawnPixels += Area(area);
        SDL_RenderSetClipRect(_renderer, &area);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(_renderer, &area);
        const Rect areaF{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                         static_cast<float>(area.h)};
        const bool whole = area.w == _canvasW && area.h == _canvasH;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            DrawItem& item = _items[i];
            DrawInfo info = item.Info;
            // Only what overlaps the area is drawn, cut to it (the item's own clip kept): nothing
            // parked outside the screen or its clip (an open curtain, a hidden strip) is drawn, so
            // none of its pictures is even made into a texture.
            Rect bounds =
                i < _seen.size() && _seen[i].G == item.G ? _seen[i].Bounds : item.G->DrawBounds(info);
            if (info.Clip) bounds = bounds.Intersect(*info.Clip);
            Rect cut = bounds.Intersect(areaF);
            if (cut.W <= 0 || cut.H <= 0) continue;
            if (!whole) {
                info.Clip = info.Clip ? info.Clip->Intersect(areaF) : areaF;
                if (info.Clip->W <= 0 || info.Clip->H <= 0) continue;
            }
            item.G->Draw(_renderer, info);
            // A graphic resets the clip after drawing with one of its own: keep the area's.
            SDL_RenderSetClipRect(_renderer, &area);
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void Renderer::Present(const std::vector<SDL_Rect>& areas) {
    if (_presentHook) _presentHook(*_surface, areas);
    if (!_window) return;
    auto beforePresent = std::chrono::steady_clock::now();
    if (_presenter) {
        for (const SDL_Rect& a : areas) {
            const auto* pixels =
                static_cast<const Uint8*>(_surface->pixels) + a.y * _surface->pitch + a.x * 4;
            SDL_UpdateTexture(_presentTexture, &a, pixels, _surface->pitch);
        }
        SDL_SetRenderDrawColor(_presenter, 0, 0, 0, 255);
        SDL_RenderClear(_presenter);
        SDL_RenderCopy(_presenter, _presentTexture, nullptr, nullptr);
        SDL_RenderPresent(_presenter);
    } else {
        SDL_Surface* screen = SDL_GetWindowSurface(_window);
        if (!screen) return;
        if (screen->format->format != _surface->format->format) {
            // The window changed its pixel format (moved to another screen): start over.
            _canvasW = _canvasH = 0;
            _mustDraw = true;
            return;
        }
        const bool sameSize = screen->w == _canvasW && screen->h == _canvasH;
        const double sx = static_cast<double>(screen->w) / _canvasW,
                     sy = static_cast<double>(screen->h) / _canvasH;
        std::vector<SDL_Rect> shown;
        SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& a : areas) {
            if (sameSize) {
                SDL_Rect d = a;
                SDL_BlitSurface(_surface, &a, screen, &d);
                shown.push_back(a);
                continue;
            }
            // The window's pixels over the area, and the canvas pixels that map onto them.
            int x0 = static_cast<int>(std::floor(a.x * sx)), y0 = static_cast<int>(std::floor(a.y * sy));
            int x1 = std::min(screen->w, static_cast<int>(std::ceil((a.x + a.w) * sx)));
            int y1 = std::min(screen->h, static_cast<int>(std::ceil((a.y + a.h) * sy)));
            SDL_Rect d{x0, y0, x1 - x0, y1 - y0};
            int cx0 = static_cast<int>(std::floor(x0 / sx)), cy0 = static_cast<int>(std::floor(y0 / sy));
            int cx1 = std::min(_canvasW, static_cast<int>(std::ceil(x1 / sx)));
            int cy1 = std::min(_canvasH, static_cast<int>(std::ceil(y1 / sy)));
            SDL_Rect src{cx0, cy0, cx1 - cx0, cy1 - cy0};
            if (d.w <= 0 || d.h <= 0 || src.w <= 0 || src.h <= 0) continue;
            SDL_SoftStretchLinear(_surface, &src, screen, &d);
            shown.push_back(d);
        }
        if (!shown.empty())
            SDL_UpdateWindowSurfaceRects(_window, shown.data(), static_cast<int>(shown.size()));
    }
    auto end = std::chrono::steady_clock::now();
    // A present that keeps taking a good part of a 60 Hz frame is waiting for the display.
    double presentMs = std::chrono::duration<double, std::milli>(end - beforePresent).count();
    _slowPresents = presentMs > 8.0 ? std::min(_slowPresents + 1, 10) : std::max(_slowPresents - 1, 0);
    _presentWaits = _presenter && _slowPresents >= 5;
}

bool Renderer::SaveScreenshot(const std::string& file) {
    // The canvas as it is, whatever the window's size.
    if (!_surface) {
        Log::Error("Screenshot failed: nothing has been drawn");
        return false;
    }
    return WritePng(_surface, file);
}

}  // namespace engine
