// Runs every stepped routine once per frame (after the components' Update) and drops
// routines whose owner is gone. Process-wide; the runtime ticks it.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;

class Scheduler {
public:
    static Scheduler& Instance();

    // Runs `routine` at once up to its first wait; then it belongs to `owner` (may be empty:
    // then it lives until it ends).
    void Start(Routine routine, Handle<Component> owner);
    void StopAll(const Component* owner);
    void Tick();   // resumes every routine whose wait is over
    void Clear();  // destroys every routine (tests, shutdown)
    std::size_t Count() const { return _entries.size(); }

private:
    struct Entry {
        Routine::Handle H;
        Handle<Component> Owner;
        bool HasOwner = false;
        const Component* OwnerRaw = nullptr;
        bool Dead = false;
    };
    bool Ready(const Entry& e) const;
    void Finish(Entry& e);
    void Sweep();  // destroys the frames of dead routines and drops them
    std::vector<std::unique_ptr<Entry>> _entries;
    bool _ticking = false;
};

}  // namespace engine
