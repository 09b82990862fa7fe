#include "engine/render/Renderer.h"

#include "engine/log/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/time/FrameLoop.h"

#include <SDL_image.h>

#include <chrono>
#include <cstdlib>

namespace engine {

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
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int width, int height) {
    if (!InitVideo(false)) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->_window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->_renderer) r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->_renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(r->_renderer, static_cast<int>(FrameLoop::DesignWidth),
                             static_cast<int>(FrameLoop::DesignHeight));
    TextureCache::Bind(r->_renderer);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen() {
    InitVideo(true);
    std::unique_ptr<Renderer> r(new Renderer());
    r->_surface =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(FrameLoop::DesignWidth),
                                       static_cast<int>(FrameLoop::DesignHeight), 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->_surface) {
        Log::Error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
    if (!r->_renderer) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    TextureCache::Bind(r->_renderer);
    return r;
}

void Renderer::Render(Node& root) {
    auto t0 = std::chrono::steady_clock::now();
    TextureCache::Bind(_renderer);
    SDL_Color c = ToSdl(ClearColor);
    if (_window) {
        // Letterbox bars black, the design area in the clear colour.
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_FRect all{0, 0, FrameLoop::DesignWidth, FrameLoop::DesignHeight};
        SDL_RenderFillRectF(_renderer, &all);
    } else {
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(_renderer);
    }
    DrawList::Build(root, _items);
    for (auto& item : _items)
        item.G->Draw(_renderer, item.Info);
    SDL_RenderPresent(_renderer);
    _lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool Renderer::SaveScreenshot(const std::string& file) {
    SDL_Surface* shot = nullptr;
    if (_surface) {
        shot = _surface;
    } else {
        int w = static_cast<int>(FrameLoop::DesignWidth), h = static_cast<int>(FrameLoop::DesignHeight);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(_renderer, &ow, &oh);
        SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
        if (!raw ||
            SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, raw->pixels, raw->pitch) != 0) {
            Log::Error(std::string("Screenshot failed: ") + SDL_GetError());
            if (raw) SDL_FreeSurface(raw);
            return false;
        }
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_BlitScaled(raw, nullptr, shot, nullptr);
        SDL_FreeSurface(raw);
    }
    bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) Log::Error("Screenshot failed: cannot write " + file + ": " + SDL_GetError());
    if (shot != _surface) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
