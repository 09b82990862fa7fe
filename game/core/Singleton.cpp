#include "game/core/Singleton.h"

#include <vector>

namespace game {
namespace {
std::mutex g_registryLock;
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void SingletonRegistry::Register(std::function<void()> reset) {
    std::lock_guard lock(g_registryLock);
    Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard lock(g_registryLock);
        resets.swap(Resets());
    }
    // Newest first: a manager made later may refer to one made earlier.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it)
        (*it)();
}

}  // namespace game
