// Tweens: a value moved from its current state to a target over a duration, retimed by an
// easing curve, with delay, loops (restart or yoyo; -1 = without end), relative mode, a
// completion callback and a kill handle. A tween with a target node dies with the node.
//
//   engine::Tweens::LocalMoveY(node, node->LocalPosition().Y + 30, 0.8f)
//       .SetLoops(-1, engine::LoopType::Yoyo);
//
// The start value is read when the tween starts playing (after its delay). Default ease: OutQuad.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"
#include "engine/tween/Ease.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    using Values = std::array<float, 4>;
    using Getter = std::function<Values()>;
    using Setter = std::function<void(const Values&)>;

    Tween(int components, Getter get, Setter set, Values to, float duration);

    void Step(float dt, float unscaledDt);  // called by the manager once per frame
    void Kill(bool complete);
    bool IsAlive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _started; }

    float Duration = 0;
    float Delay = 0;
    Ease EaseType = Ease::OutQuad;
    float Overshoot = 1.70158f;
    int Loops = 1;  // -1: endless
    LoopType Loop = LoopType::Restart;
    bool Relative = false;
    bool IgnoreTimeScale = false;
    bool HasTarget = false;
    Handle<Node> Target;
    std::function<void()> OnCompleteFn;
    std::function<void()> OnUpdateFn;

private:
    void Apply(float progress);
    int _n;
    Getter _get;
    Setter _set;
    Values _to, _from{}, _end{};
    float _elapsed = 0;
    bool _started = false;
    bool _killed = false;
};

// The handle a helper returns: fluent settings, and Kill(). Empty handles do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : _t(std::move(t)) {}
    TweenHandle& SetEase(Ease e, float overshoot = 1.70158f);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& SetUpdate(bool ignoreTimeScale);
    TweenHandle& SetTarget(Node* node);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const { return _t && _t->IsAlive(); }
    Tween* Get() const { return _t.get(); }

private:
    std::shared_ptr<Tween> _t;
};

class Tweens {
public:
    // Node helpers (the node is the tween's target).
    static TweenHandle LocalMoveX(Node* node, float to, float duration);
    static TweenHandle LocalMoveY(Node* node, float to, float duration);
    static TweenHandle LocalMove(Node* node, Vec3 to, float duration);
    static TweenHandle Move(Node* node, Vec3 worldTo, float duration);
    static TweenHandle AnchorMove(Node* node, Vec2 to, float duration);
    static TweenHandle Scale(Node* node, Vec3 to, float duration);
    static TweenHandle Scale(Node* node, float to, float duration) {
        return Scale(node, Vec3{to, to, to}, duration);
    }
    static TweenHandle RotateZ(Node* node, float toDegrees, float duration);
    // Any value: from its getter to `to`.
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to,
                          float duration);
    static TweenHandle ToColor(std::function<Color()> get, std::function<void(Color)> set, Color to,
                               float duration);
    static TweenHandle Raw(int components, Tween::Getter get, Tween::Setter set, Tween::Values to,
                           float duration, Node* target);
    // A value from `from` to `to`, handed to `onValue` every frame.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    // A call after `seconds` of game time.
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn);

    // Kills every tween on `target`; with complete, each jumps to its end and calls back.
    static int Kill(const Node* target, bool complete = false);
    static void KillAll();
    static void Tick(float dt, float unscaledDt);
    static std::size_t ActiveCount();
};

}  // namespace engine
