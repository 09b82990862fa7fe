// What the engine's core keeps for the whole process, in one place: the log's sink, the clock,
// the resource roots, the component factories, the scene root and the nodes and components
// waiting to be destroyed, the template cache, the tweens, the main-thread queue, the routines
// and the frame loop. The accessors (FrameLoop::Instance(), Scheduler::Instance(), Time::...,
// Resources::Roots(), Log::...) reach into it; EngineState::Reset() puts it back as at start.
//
// It is made on first use and never destroyed: nothing in it is torn down by the process's exit
// (the desktop and the tests shut the frame loop down themselves), so no other static's
// destructor can meet a log or a clock already gone.
#pragma once

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Tween;

struct CoreState {
    struct Logging {
        std::mutex Lock;  // the HTTP threads log too
        Log::Sink Sink;   // empty: lines go to stdout/stderr
#ifdef NDEBUG
        bool Dev = false;
#else
        bool Dev = true;
#endif
    };

    Logging Logs;
    Time::Values Clock;
    std::vector<std::filesystem::path> ResourceRoots;
    // Filled at start-up by each component's registration; a reset keeps them.
    std::map<std::string, ComponentRegistry::Factory> Factories;

    Node* SceneRoot = nullptr;
    std::vector<Node*> PendingNodes;  // destroyed at the end of the frame
    std::vector<Component*> PendingComponents;
    std::unordered_map<std::string, std::unique_ptr<Node>> TemplateCache;  // by resource path
    std::vector<std::shared_ptr<Tween>> Tweens;
    MainThreadQueue Queue;
    Scheduler Routines;
    FrameLoop Loop;

    // Inline and without a guard once made, as the frame reads it for every node (the scene
    // root) and every tween.
    static CoreState& Get() {
        CoreState* state = s_state.load(std::memory_order_acquire);
        return state ? *state : Make();
    }

    // The core layer's start and reset (EngineState's, for the layers above, call these):
    // a scene root and the clock at 0.
    static void Start();
    // Back to a clean core: the scene destroyed, every routine, tween and queued work gone, the
    // clock at 0, the template cache empty and the resource roots as at start. The component
    // factories stay (they are registered once, at start-up), and so do the log's sink and dev
    // flag (a LogCapture puts back what it found).
    static void Reset();
    // The game started again in the same process: a reset that keeps the resource roots, then a
    // start.
    static void Restart();

private:
    static CoreState& Make();                                // the first use makes it, once
    static inline std::atomic<CoreState*> s_state{nullptr};  // the holder
};

}  // namespace engine
