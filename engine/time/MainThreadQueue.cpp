/*
 * Collects callables under a mutex until the main thread swaps the whole batch out and runs it.
 */
#include "engine/time/MainThreadQueue.h"

#include "engine/scene/CoreState.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
    return CoreState::Get().Queue;
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _items.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    // The items run after the lock is released, so one that calls Post does not deadlock on the
    // non-recursive mutex.
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(_mutex);
        items.swap(_items);
    }
    for (auto& item : items)
        if (item) item();
    return static_cast<int>(items.size());
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _items.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(_mutex);
    _items.clear();
}

}  // namespace engine
