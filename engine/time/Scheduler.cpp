/*
 * Owns the frames of suspended coroutines and resumes each one once its wait is over. An awaiter
 * writes the kind of wait, any deadline and the current frame into the promise; Tick reads them
 * through Ready. While Tick runs, ended routines are only marked Dead, and Sweep destroys and
 * removes them afterwards.
 */
#include "engine/time/Scheduler.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/CoreState.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace detail {
void MarkSuspended(Routine::promise_type& p) {
    p.SuspendFrame = Time::FrameCount();
}
}  // namespace detail

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().Kind = Routine::WaitKind::GameSeconds;
    // Counted from the moment of suspension: 0.5 seconds asked for at 2.0 is due at 2.5.
    h.promise().Deadline = Time::TimeSinceStart() + Seconds;
    detail::MarkSuspended(h.promise());
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().Kind = Routine::WaitKind::RealSeconds;
    h.promise().Deadline = Time::RealtimeSinceStartup() + Seconds;
    detail::MarkSuspended(h.promise());
}

Scheduler& Scheduler::Instance() {
    return CoreState::Get().Routines;
}

static void ReportError(Routine::Handle h) {
    if (!h.promise().Error) return;
    try {
        std::rethrow_exception(h.promise().Error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped: unknown error");
    }
}

void Scheduler::Start(Routine routine, Handle<Component> owner) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    auto e = std::make_unique<Entry>();
    e->H = h;
    // Kept apart from the handle, which turns empty when the owner is destroyed; otherwise Tick
    // could not tell an orphan from a routine that never had an owner.
    e->HasOwner = static_cast<bool>(owner);
    e->OwnerRaw = owner.Get();
    e->Owner = owner;
    Entry* raw = e.get();
    _entries.push_back(std::move(e));
    h.resume();
    if (h.done()) Finish(*raw);
}

void Scheduler::Finish(Entry& e) {
    if (e.Dead) return;
    e.Dead = true;
    // The error lives in the promise, so it is reported before the frame is destroyed.
    if (e.H.done()) ReportError(e.H);
    if (!_ticking) {
        e.H.destroy();
        e.H = nullptr;
        _entries.erase(
            std::remove_if(_entries.begin(), _entries.end(), [&](auto& p) { return p.get() == &e; }),
            _entries.end());
    }
}

bool Scheduler::Ready(const Entry& e) const {
    const auto& p = e.H.promise();
    // A routine suspended in frame 10 is first considered in frame 11, even if Tick comes later in
    // frame 10.
    if (Time::FrameCount() <= p.SuspendFrame) return false;
    switch (p.Kind) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::NextFrame:
        return true;
    case Routine::WaitKind::GameSeconds:
        return Time::TimeSinceStart() + 1e-9 >= p.Deadline;
    case Routine::WaitKind::RealSeconds:
        return Time::RealtimeSinceStartup() + 1e-9 >= p.Deadline;
    case Routine::WaitKind::Until:
        return !p.Predicate || !*p.Predicate || (*p.Predicate)();
    }
    return true;
}

void Scheduler::Tick() {
    _ticking = true;
    // Routines started during this pass are appended past n and wait for the next Tick; entries
    // are separate heap objects, so e stays valid when the vector grows.
    std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *_entries[i];
        if (e.Dead) continue;
        if (e.HasOwner && !e.Owner) {
            e.Dead = true;
            continue;
        }
        if (!Ready(e)) continue;
        e.H.resume();
        if (e.H.done()) Finish(e);
    }
    _ticking = false;
    Sweep();
}

void Scheduler::Sweep() {
    for (auto& e : _entries)
        if (e->Dead && e->H) {
            e->H.destroy();
            e->H = nullptr;
        }
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](auto& p) { return p->Dead; }),
                   _entries.end());
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& e : _entries)
        if (e->HasOwner && e->OwnerRaw == owner) e->Dead = true;
    // A routine resumed by Tick may stop its own owner's routines; its running frame must not be
    // destroyed under it, so removal waits.
    if (!_ticking) Sweep();
}

void Scheduler::Clear() {
    for (auto& e : _entries)
        if (e->H) e->H.destroy();
    _entries.clear();
}

}  // namespace engine
