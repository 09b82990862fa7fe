/*
 * Advances the game frame by frame on a single scene root and keeps the canvas size that the root
 * follows. Step takes a snapshot of the active components, runs their callbacks from it, then lets
 * routines and tweens move before destroyed objects are freed. The Run helpers repeat Step against
 * the virtual clock. Init resets the canvas and the input hook, so both have to be set after it.
 */
#include "engine/time/FrameLoop.h"

#include "engine/scene/CoreState.h"
#include "engine/scene/SceneInternals.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

#include <cmath>

namespace engine {

FrameLoop& FrameLoop::Instance() {
    return CoreState::Get().Loop;
}

Vec2 FrameLoop::CanvasSizeFor(int width, int height) {
    if (width <= 0 || height <= 0) return {DesignWidth, DesignHeight};
    double aspect = static_cast<double>(height) / width;
    // The tolerance keeps an exact 9:16 screen on this branch despite rounding. A 1080x2400 screen
    // gives 1080x2400 here; 1920x1080 has aspect 0.5625 and gives 3413x1920 below.
    if (aspect >= DesignHeight / DesignWidth - 1e-6)
        return {DesignWidth, static_cast<float>(std::round(DesignWidth * aspect))};
    return {static_cast<float>(std::round(DesignHeight / aspect)), DesignHeight};
}

void FrameLoop::SetScreenSize(int width, int height) {
    _canvas = CanvasSizeFor(width, height);
    _screenAspect = width > 0 && height > 0 ? static_cast<float>(height) / width : DesignHeight / DesignWidth;
    if (!_root) return;
    _root->SetSizeDelta(_canvas);
    SceneInternals::Relayout(*_root);
}

void FrameLoop::Init() {
    Shutdown();
    _canvas = {DesignWidth, DesignHeight};
    _screenAspect = DesignHeight / DesignWidth;
    _root = std::make_unique<Node>("Scene");
    _root->SetSizeDelta(_canvas);
    _root->SetLocalScale(Vec3{RootScale, RootScale, RootScale});
    Node::SetSceneRoot(_root.get());
}

void FrameLoop::Shutdown() {
    Scheduler::Instance().Clear();
    Tweens::KillAll();
    MainThreadQueue::Instance().Clear();
    if (_root) {
        _root->Destroy();
        SceneInternals::FlushDestroyed();
        // The shared root pointer is cleared before the node is freed, so it is not left dangling.
        Node::SetSceneRoot(nullptr);
        _root.reset();
    }
    SceneInternals::FlushDestroyed();
    Time::Reset();
    _fixedAccumulator = 0;
    BeforeUpdate = nullptr;
}

// Parents come before their children; an inactive or destroyed node hides its whole subtree.
static void Collect(Node& n, std::vector<Component*>& out) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    for (auto& c : n.Components())
        if (c->Enabled() && !c->IsDestroyed()) out.push_back(c.get());
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        Collect(*n.Child(i), out);
}

void FrameLoop::Step(float dt) {
    Time::Advance(dt);
    MainThreadQueue::Instance().Drain();
    if (BeforeUpdate) BeforeUpdate();
    if (_root) {
        _scratch.clear();
        Collect(*_root, _scratch);
        auto alive = [](Component* c) { return !c->IsDestroyed() && c->IsActiveAndEnabled(); };
        // Leftover time carries over, so a frame may run no fixed step or several. Whether a
        // component has started is not checked here, so FixedUpdate can precede its Start.
        _fixedAccumulator += Time::DeltaTime();
        while (_fixedAccumulator >= Time::FixedDeltaTime) {
            _fixedAccumulator -= Time::FixedDeltaTime;
            for (Component* c : _scratch)
                if (alive(c)) c->FixedUpdate();
        }
        // Everything collected stays allocated until the end-of-frame flush, so raw pointers are safe.
        for (Component* c : _scratch)
            if (!SceneInternals::IsStarted(*c) && alive(c)) {
                SceneInternals::MarkStarted(*c);
                c->Start();
            }
        float gameDt = Time::DeltaTime();
        for (Component* c : _scratch)
            if (alive(c) && SceneInternals::IsStarted(*c)) c->Update(gameDt);
    }
    Scheduler::Instance().Tick();
    Tweens::Tick(Time::DeltaTime(), Time::UnscaledDeltaTime());
    SceneInternals::FlushDestroyed();
}

void FrameLoop::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void FrameLoop::RunSeconds(double seconds, float dt) {
    // The 1e-9 absorbs rounding in the summed clock, which could otherwise cost an extra frame.
    double end = Time::TimeSinceStart() + seconds - 1e-9;
    while (Time::TimeSinceStart() < end)
        Step(dt);
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    double end = Time::TimeSinceStart() + maxSeconds;
    // Tested before the first step too, so a condition that already holds costs no frame.
    while (!done()) {
        if (Time::TimeSinceStart() >= end) return false;
        Step(dt);
    }
    return true;
}

void FrameLoop::Broadcast(const std::function<void(Component&)>& fn) {
    if (!_root) return;
    // A list of its own: refilling _scratch would disturb Step's loops if a component callback led
    // here.
    std::vector<Component*> list;
    Collect(*_root, list);
    for (Component* c : list)
        if (!c->IsDestroyed()) fn(*c);
}

void FrameLoop::NotifyPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void FrameLoop::NotifyQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
