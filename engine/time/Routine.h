// Stepped routines: C++20 coroutines run by the frame loop on the main thread.
//
//   engine::Routine Blink(Node* n) {
//       co_await engine::WaitSeconds{0.5};
//       auto ready = engine::WaitUntil([&] { return loaded; });  // a named awaiter: see below
//       co_await ready;
//       co_await engine::NextFrame{};
//   }
//   component->StartRoutine(Blink(node));
//
// A routine belongs to an owner component and stops (its frame is destroyed) when the owner is
// destroyed. It runs at once up to its first wait and resumes on a later frame, never in the
// frame it suspended in. Keep awaiters trivial or named: g++ 12 miscompiles non-trivial
// temporaries inside a co_await expression.
#pragma once

#include "engine/time/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace engine {

class Routine {
public:
    enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

    struct promise_type {
        WaitKind Kind = WaitKind::None;
        double Deadline = 0;                               // game or real seconds
        const std::function<bool()>* Predicate = nullptr;  // lives in the suspended awaiter
        std::uint64_t SuspendFrame = 0;
        std::exception_ptr Error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { Error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = o._h;
            o._h = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    Handle Release() {
        Handle h = _h;
        _h = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

namespace detail {
void MarkSuspended(Routine::promise_type& p);  // records the frame (see Scheduler)
}

// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().Kind = Routine::WaitKind::NextFrame;
        detail::MarkSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

// Resume once `Seconds` of game time (scaled) have passed.
struct WaitSeconds {
    double Seconds;
    explicit WaitSeconds(double seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume once `Seconds` of real (unscaled) time have passed.
struct WaitSecondsRealtime {
    double Seconds;
    explicit WaitSecondsRealtime(double seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume on the first later frame on which the predicate holds (tested once per frame).
struct WaitUntil {
    std::function<bool()> Predicate;
    explicit WaitUntil(std::function<bool()> predicate) : Predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().Kind = Routine::WaitKind::Until;
        h.promise().Predicate = &Predicate;
        detail::MarkSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
