// Lazily created, process-wide instance holder for the game's managers:
//   class UserManager : public Singleton<UserManager> { ... };   UserManager::Instance().AddCoin(5);
// The instance is made on first access under a lock and lives until the process ends.
// Tests start every scenario from a clean state with SingletonRegistry::ResetAll().
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace game {

class SingletonRegistry {
public:
    // Destroys every instance made so far; the next access creates a fresh one.
    static void ResetAll();
    static void Register(std::function<void()> reset);
};

template <class T> class Singleton {
public:
    static T& Instance() {
        T* p = s_Instance.get();
        if (!p) {
            std::lock_guard lock(s_Lock);
            if (!s_Instance) {
                s_Instance = std::make_unique<T>();
                SingletonRegistry::Register([] { Reset(); });
            }
            p = s_Instance.get();
        }
        return *p;
    }
    static bool HasInstance() { return s_Instance != nullptr; }
    static void Reset() {
        std::lock_guard lock(s_Lock);
        s_Instance.reset();
    }

protected:
    Singleton() = default;

private:
    static inline std::mutex s_Lock;
    static inline std::unique_ptr<T> s_Instance;
};

}  // namespace game

using game::Singleton;
