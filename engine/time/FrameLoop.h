// The frame loop: one Step() is one frame. Order within a frame:
//   clock -> main-thread queue (HTTP completions, host messages) -> input hook ->
//   fixed steps -> Start (new components) -> Update(dt) -> routines -> tweens -> end-of-frame removal.
// The scene root is a node of the canvas size scaled by RootScale (world units per UI unit).
// The canvas keeps the design width 1080 and takes the screen's shape for its height (1920 at
// 9:16, 2160 at 1:2, 2400 at 9:20); a screen wider than 9:16 keeps the height 1920 and grows the
// width instead. Layouts anchor to the canvas's edges, so nothing is letterboxed.
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace engine {

class FrameLoop {
public:
    static constexpr float DesignWidth = 1080;
    static constexpr float DesignHeight = 1920;
    static constexpr float RootScale = 0.05773502692f;  // 1 / (10 * sqrt(3))

    static FrameLoop& Instance();

    // The canvas for a screen of width x height pixels (any unit; only the shape counts).
    static Vec2 CanvasSizeFor(int width, int height);

    // Creates a fresh scene root of the design size (and clears routines, tweens, queued work
    // and the clock).
    void Init();
    // The screen changed shape (window resized, a phone's real screen): the canvas follows and
    // every anchored layout under the root is placed again.
    void SetScreenSize(int width, int height);
    Vec2 CanvasSize() const { return _canvas; }
    // Height divided by width of the screen (1.777... for 9:16).
    float ScreenAspect() const { return _screenAspect; }
    // Destroys the scene and everything that runs on it; the next Init starts clean.
    void Shutdown();
    bool IsRunning() const { return _root != nullptr; }
    Node* Scene() const { return _root.get(); }

    void Step(float dt);
    // Headless helpers: frames of a fixed dt on the virtual clock.
    void RunFrames(int frames, float dt = 1.f / 60.f);
    void RunSeconds(double seconds, float dt = 1.f / 60.f);
    // Steps until `done` holds or `maxSeconds` of game time pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, float dt = 1.f / 60.f);

    void NotifyPause(bool paused);
    void NotifyQuit();

    // Called each frame after the queue is drained, before components update (input dispatch).
    std::function<void()> BeforeUpdate;

private:
    void Broadcast(const std::function<void(Component&)>& fn);
    std::unique_ptr<Node> _root;
    Vec2 _canvas{DesignWidth, DesignHeight};
    float _screenAspect = DesignHeight / DesignWidth;
    float _fixedAccumulator = 0;
    std::vector<Component*> _scratch;
};

}  // namespace engine
