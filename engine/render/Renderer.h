// One drawing target. The scene is always drawn by SDL's software renderer onto a canvas
// surface of the canvas size (byte-identical frames: a window shows exactly what a headless
// screenshot holds). Offscreen, that surface is the result. In a window it is then presented:
// through a hardware SDL_Renderer with vsync when the machine has a real GPU, otherwise straight
// into the window's framebuffer. A window redraws only what changed since the last frame (the
// draw list is compared item by item), so a still screen costs next to nothing.
#pragma once

#include "engine/render/DrawList.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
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

    // A resizable window of `width` x `height` screen pixels. A GPU renderer (SDL_RENDER_DRIVER
    // respected) presents with vsync when asked; a software GL (llvmpipe and the like) or
    // SDL_RENDER_DRIVER=software gives the window framebuffer instead.
    static std::unique_ptr<Renderer> CreateWindow(const std::string& title, int width, int height,
                                                  bool vsync = true);
    // An offscreen target of the canvas size.
    static std::unique_ptr<Renderer> CreateOffscreen();

    // Where an offscreen target shows its frames when a platform shows them itself (the browser
    // page's canvas): called after each drawn frame with the canvas and the areas drawn.
    using PresentHook = std::function<void(const SDL_Surface& canvas, const std::vector<SDL_Rect>& areas)>;
    void SetPresentHook(PresentHook hook) { _presentHook = std::move(hook); }

    void Render(Node& root);  // draws the whole frame (and presents it in a window)
    // Draws what changed since the last frame and presents it; false when nothing changed.
    bool RenderIfChanged(Node& root);
    // The window was exposed or resized: the next frame is drawn whole.
    void Invalidate() { _mustDraw = true; }
    // PNG of the last frame at canvas resolution. False with one error line on failure (the
    // file is then not left half written).
    bool SaveScreenshot(const std::string& file);
    // Whether presenting waits for the display's refresh (measured: a driver may accept vsync
    // and still return at once).
    bool PresentWaits() const { return _presentWaits; }
    // How the window is presented: "gpu" (SDL_Renderer, its driver's name appended),
    // "framebuffer", or "offscreen".
    std::string PresentMode() const;

    SDL_Renderer* Sdl() const { return _renderer; }  // the canvas's software renderer
    SDL_Window* Window() const { return _window; }
    bool IsOffscreen() const { return _window == nullptr; }
    double LastFrameMs() const { return _lastFrameMs; }
    // Canvas pixels drawn by the last RenderIfChanged that drew (the whole canvas for Render).
    std::int64_t LastDrawnPixels() const { return _lastDrawnPixels; }
    Color ClearColor{0.96f, 0.93f, 0.86f, 1};

private:
    struct Seen {  // one draw item of the last frame drawn
        const Graphic* G;
        std::uint64_t Key;
        Rect Bounds;
    };
    Renderer() = default;
    bool FitCanvas();  // the canvas surface follows the canvas size; false on failure
    std::vector<SDL_Rect> ChangedAreas();
    void DrawAreas(const std::vector<SDL_Rect>& areas);
    void Present(const std::vector<SDL_Rect>& areas);
    SDL_Window* _window = nullptr;
    PresentHook _presentHook;
    SDL_Renderer* _presenter = nullptr;      // GPU renderer of the window, if any
    SDL_Texture* _presentTexture = nullptr;  // the canvas on the GPU
    SDL_Renderer* _renderer = nullptr;       // software renderer drawing the canvas surface
    SDL_Surface* _surface = nullptr;         // the canvas
    std::vector<DrawItem> _items;
    std::vector<Seen> _seen;
    double _lastFrameMs = 0;
    std::int64_t _lastDrawnPixels = 0;
    int _canvasW = 0, _canvasH = 0;
    bool _presentWaits = false;
    int _slowPresents = 0;
    bool _mustDraw = true;
};

// SDL video for the process: initialised once (SDL_VIDEODRIVER respected; "dummy" when headless).
bool InitVideo(bool headless);

}  // namespace engine
