/*
 * Creates, plays and ends tweens, all held in one list in CoreState. A helper wraps a getter and a
 * setter in a Tween, Add puts it in the list, and the returned handle shares ownership, so the
 * tween can outlive its list entry. Nothing plays until a Tick steps the list, so settings chained
 * on a new handle are in place before the start value is read. Step ends a tween by marking it
 * killed, as Kill does, and Tick drops the marked ones after its loop.
 */
#include "engine/tween/Tween.h"

#include "engine/scene/CoreState.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {
namespace {
std::vector<std::shared_ptr<Tween>>& All() {
    return CoreState::Get().Tweens;
}
TweenHandle Add(std::shared_ptr<Tween> t) {
    All().push_back(t);
    return TweenHandle(std::move(t));
}
}  // namespace

Tween::Tween(int components, Getter get, Setter set, Values to, float duration)
    : Duration(duration), _n(components), _get(std::move(get)), _set(std::move(set)), _to(to) {}

// Easing may go past the ends: from 10 to 20 with an eased value of 1.1, the setter gets 21.
// Components beyond _n are handed over as 0.
void Tween::Apply(float progress) {
    float e = Evaluate(EaseType, progress, Overshoot);
    Values v{};
    for (int i = 0; i < _n; ++i)
        v[i] = _from[i] + (_end[i] - _from[i]) * e;
    _set(v);
}

void Tween::Step(float dt, float unscaledDt) {
    if (_killed) return;
    // HasTarget tells a tween that never had a node from one whose node is gone. The check comes
    // before _get and _set, since the node helpers' lambdas use a bare node pointer.
    if (HasTarget && !Target) {
        _killed = true;  // its node is gone: stop without touching anything
        return;
    }
    _elapsed += IgnoreTimeScale ? unscaledDt : dt;
    if (_elapsed < Delay) return;
    // The start is read once, on the first step past the delay, so changing Relative later has no
    // effect.
    if (!_started) {
        _started = true;
        _from = _get();
        _end = _to;
        if (Relative)
            for (int i = 0; i < _n; ++i)
                _end[i] = _from[i] + _to[i];
    }
    float t = _elapsed - Delay;
    bool done;
    float progress;
    int loopIndex;
    // A zero duration cannot be divided by, so the tween jumps to the end of its last loop; an
    // endless one sets the end value again on each step.
    if (Duration <= 0) {
        loopIndex = Loops < 0 ? 0 : Loops - 1;
        progress = 1;
        done = Loops >= 0;
    } else {
        // With Duration 2, Loops 3 and t at 5, loopIndex is 2 and progress (5 - 4) / 2 = 0.5. At t
        // = 6 the index reaches 3, so it is set back to 2 with progress 1 to land exactly on the
        // end.
        loopIndex = static_cast<int>(std::floor(t / Duration));
        done = Loops >= 0 && loopIndex >= Loops;
        if (done) {
            loopIndex = Loops - 1;
            progress = 1;
        } else {
            progress = (t - loopIndex * Duration) / Duration;
        }
    }
    // Odd loops run backwards. The flip comes before the easing, so the way back retraces the same
    // curve, and a yoyo of 2 loops ends with index 1 and progress 0, at its start.
    if (Loop == LoopType::Yoyo && (loopIndex % 2) == 1) progress = 1 - progress;
    Apply(progress);
    if (OnUpdateFn) OnUpdateFn();
    if (done) {
        _killed = true;
        if (OnCompleteFn) {
            // Moved out first, so the callback can give the tween a new OnCompleteFn without
            // replacing the function that is running. The tween already counts as dead, so a Kill
            // from inside returns at once.
            auto fn = std::move(OnCompleteFn);
            fn();
        }
    }
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    // Without complete, or with the node gone, the tween just stops: no setter call and no
    // callback.
    if (complete && !(HasTarget && !Target)) {
        if (!_started) {
            _from = _get();
            _end = _to;
            if (Relative)
                for (int i = 0; i < _n; ++i)
                    _end[i] = _from[i] + _to[i];
        }
        // An even number of yoyo loops finishes where it began, so the jump goes to progress 0, as
        // in Step.
        bool backAtStart = Loop == LoopType::Yoyo && Loops > 0 && Loops % 2 == 0;
        Apply(backAtStart ? 0.f : 1.f);
        _killed = true;
        if (OnCompleteFn) {
            auto fn = std::move(OnCompleteFn);
            fn();
        }
        return;
    }
    _killed = true;
}

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease e, float overshoot) {
    if (_t) _t->EaseType = e, _t->Overshoot = overshoot;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (_t) _t->Delay = seconds;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    // Zero would make Step finish at once with a loop index of -1, so it counts as one loop.
    if (_t) _t->Loops = loops == 0 ? 1 : loops, _t->Loop = type;
    return *this;
}
TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (_t) _t->Relative = relative;
    return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
    if (_t) _t->IgnoreTimeScale = ignoreTimeScale;
    return *this;
}
TweenHandle& TweenHandle::SetTarget(Node* node) {
    // Sets whose life the tween follows and which node Tweens::Kill finds it by; the getter and
    // setter keep working on what they captured. Null unties it.
    if (_t) _t->Target = Handle<Node>(node), _t->HasTarget = node != nullptr;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (_t) _t->OnCompleteFn = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (_t) _t->OnUpdateFn = std::move(fn);
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (_t) _t->Kill(complete);
}

// ---------------------------------------------------------------- helpers

TweenHandle Tweens::Raw(int components, Tween::Getter get, Tween::Setter set, Tween::Values to,
                        float duration, Node* target) {
    auto t = std::make_shared<Tween>(components, std::move(get), std::move(set), to, duration);
    if (target) {
        t->Target = Handle<Node>(target);
        t->HasTarget = true;
    }
    return Add(std::move(t));
}

TweenHandle Tweens::LocalMoveX(Node* n, float to, float d) {
    return Raw(
        1, [n] { return Tween::Values{n->LocalPosition().X}; },
        [n](const Tween::Values& v) { n->SetLocalX(v[0]); }, {to}, d, n);
}
TweenHandle Tweens::LocalMoveY(Node* n, float to, float d) {
    return Raw(
        1, [n] { return Tween::Values{n->LocalPosition().Y}; },
        [n](const Tween::Values& v) { n->SetLocalY(v[0]); }, {to}, d, n);
}
namespace {
// A tween of one three-part property of a node (read by `get`, written by `set`).
template <class Get, class Set> TweenHandle NodeVec3(Node* n, Get get, Set set, Vec3 to, float d) {
    return Tweens::Raw(
        3,
        [n, get] {
            Vec3 p = (n->*get)();
            return Tween::Values{p.X, p.Y, p.Z};
        },
        [n, set](const Tween::Values& v) {
            (n->*set)(Vec3{v[0], v[1], v[2]});
        },
        {to.X, to.Y, to.Z}, d, n);
}
}  // namespace

TweenHandle Tweens::LocalMove(Node* n, Vec3 to, float d) {
    return NodeVec3(n, &Node::LocalPosition, &Node::SetLocalPosition, to, d);
}
TweenHandle Tweens::Move(Node* n, Vec3 to, float d) {
    return NodeVec3(n, &Node::WorldPosition, &Node::SetWorldPosition, to, d);
}
TweenHandle Tweens::AnchorMove(Node* n, Vec2 to, float d) {
    return Raw(
        2,
        [n] {
            auto p = n->AnchoredPosition();
            return Tween::Values{p.X, p.Y};
        },
        [n](const Tween::Values& v) {
            n->SetAnchoredPosition({v[0], v[1]});
        },
        {to.X, to.Y}, d, n);
}
TweenHandle Tweens::Scale(Node* n, Vec3 to, float d) {
    return NodeVec3(n, &Node::LocalScale, static_cast<void (Node::*)(Vec3)>(&Node::SetLocalScale), to, d);
}
TweenHandle Tweens::RotateZ(Node* n, float to, float d) {
    return Raw(
        1, [n] { return Tween::Values{n->LocalRotationZ()}; },
        [n](const Tween::Values& v) { n->SetLocalRotationZ(v[0]); }, {to}, d, n);
}
TweenHandle Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return Raw(
        1, [get = std::move(get)] { return Tween::Values{get()}; },
        [set = std::move(set)](const Tween::Values& v) { set(v[0]); }, {to}, d, nullptr);
}
TweenHandle Tweens::ToColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
    return Raw(
        4,
        [get = std::move(get)] {
            Color c = get();
            return Tween::Values{c.R, c.G, c.B, c.A};
        },
        [set = std::move(set)](const Tween::Values& v) {
            set(Color{v[0], v[1], v[2], v[3]});
        },
        {to.R, to.G, to.B, to.A}, d, nullptr);
}
TweenHandle Tweens::Value(float from, float to, float d, std::function<void(float)> onValue) {
    auto h = Raw(
        1, [from] { return Tween::Values{from}; },
        [fn = std::move(onValue)](const Tween::Values& v) {
            if (fn) fn(v[0]);
        },
        {to}, d, nullptr);
    return h;
}
TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> fn) {
    // With no duration, the first step past the delay takes the zero-duration branch of Step and
    // completes, which runs fn. Even a delay of 0 waits for a Tick.
    auto h = Raw(
        1, [] { return Tween::Values{}; }, [](const Tween::Values&) {}, {}, 0, nullptr);
    h.SetDelay(seconds).SetEase(Ease::Linear).OnComplete(std::move(fn));
    return h;
}

int Tweens::Kill(const Node* target, bool complete) {
    int n = 0;
    // A copy of the list, since a completion callback may add tweens and move the list's storage
    // during the loop.
    auto snapshot = All();
    for (auto& t : snapshot)
        if (t->IsAlive() && t->HasTarget && t->Target.Raw() == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void Tweens::KillAll() {
    // Killing without completing runs no completion callback; handles still held elsewhere then
    // report IsActive as false.
    for (auto& t : All())
        t->Kill(false);
    All().clear();
}

void Tweens::Tick(float dt, float unscaledDt) {
    auto& all = All();
    std::size_t n = all.size();  // tweens made during this tick start next frame
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = all[i];  // a callback may add tweens and grow the list
        t->Step(dt, unscaledDt);
    }
    // Removal waits until the loop is over, since erasing inside it would shift the indices.
    std::erase_if(all, [](const std::shared_ptr<Tween>& t) { return !t->IsAlive(); });
}

std::size_t Tweens::ActiveCount() {
    std::size_t n = 0;
    for (auto& t : All())
        n += t->IsAlive() ? 1 : 0;
    return n;
}

}  // namespace engine
