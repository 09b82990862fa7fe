// Work that other threads hand to the main thread: HTTP completions, host messages.
// Post() may be called from any thread; Drain() runs on the main thread between frames.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& Instance();

    void Post(std::function<void()> work);  // thread-safe
    // Runs every item posted before the call, in posting order. Items posted while draining
    // run at the next Drain. Returns how many ran.
    int Drain();
    std::size_t Pending() const;
    void Clear();  // drops pending work (tests starting from a clean state)

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _items;
};

}  // namespace engine
