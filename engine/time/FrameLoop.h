// The frame loop: one Step() is one frame. Order within a frame:
//   clock -> main-thread queue (HTTP completions, host messages) -> input hook ->
//   fixed steps -> Start (new components) -> Update(dt) -> routines -> tweens -> end-of-frame removal.
// The scene root is a node of design size 1080x1920 scaled by RootScale (world units per UI unit).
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

    // Creates a fresh scene root (and clears routines, tweens, queued work and the clock).
    void Init();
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
    float _fixedAccumulator = 0;
    std::vector<Component*> _scratch;
};

}  // namespace engine
