// A notification that components listen to ("the coin balance changed"). Each connection
// belongs to a component and ends when that component is destroyed, so a listener never
// outlives what set it: a closed panel hears nothing, and nothing has to be unhooked by hand.
//
//   UserManager::Instance().CoinChanged.Connect(*this, [this](bool tip, int add) { ... });
#pragma once

#include "engine/scene/Component.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    // Calls `slot` on every Emit while `owner` lives; the id can end it earlier.
    int Connect(const Component& owner, Slot slot) {
        Prune();
        _entries.push_back({_nextId, owner.Alive(), std::make_shared<Slot>(std::move(slot))});
        return _nextId++;
    }
    void Disconnect(int id) {
        std::erase_if(_entries, [id](const Entry& e) { return e.Id == id; });
    }
    // Calls every live connection in the order they were made. A listener may connect,
    // disconnect or destroy listeners meanwhile: those destroyed are not called any more.
    void Emit(Args... args) {
        std::vector<Entry> now = _entries;
        for (const Entry& e : now)
            if (Alive(e) && Connected(e.Id)) (*e.Fn)(args...);
        Prune();
    }
    // Live connections.
    std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), Alive));
    }

private:
    struct Entry {
        int Id;
        std::weak_ptr<bool> Owner;
        std::shared_ptr<Slot> Fn;
    };
    static bool Alive(const Entry& e) {
        auto alive = e.Owner.lock();
        return alive && *alive;
    }
    bool Connected(int id) const {
        return std::any_of(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.Id == id; });
    }
    void Prune() {
        std::erase_if(_entries, [](const Entry& e) { return !Alive(e); });
    }
    std::vector<Entry> _entries;
    int _nextId = 1;
};

}  // namespace engine
