// One drawing target: a desktop window (SDL_Renderer, fitted to the window with letterboxing)
// or an offscreen surface of the design size drawn by SDL's software renderer (headless,
// screenshots; byte-identical frames). Both draw the active tree in DrawList order.
#pragma once

#include "engine/render/DrawList.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A resizable window of `width` x `height` screen pixels (design 1080x1920 fitted inside).
    static std::unique_ptr<Renderer> CreateWindow(const std::string& title, int width, int height);
    // An offscreen target of the design size.
    static std::unique_ptr<Renderer> CreateOffscreen();

    void Render(Node& root);  // clears, draws, presents
    // PNG of the last frame at design resolution. False with one error line on failure.
    bool SaveScreenshot(const std::string& file);

    SDL_Renderer* Sdl() const { return _renderer; }
    SDL_Window* Window() const { return _window; }
    bool IsOffscreen() const { return _surface != nullptr; }
    double LastFrameMs() const { return _lastFrameMs; }
    Color ClearColor{0.96f, 0.93f, 0.86f, 1};

private:
    Renderer() = default;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    std::vector<DrawItem> _items;
    double _lastFrameMs = 0;
};

// SDL video for the process: initialised once (SDL_VIDEODRIVER respected; "dummy" when headless).
bool InitVideo(bool headless);

}  // namespace engine
