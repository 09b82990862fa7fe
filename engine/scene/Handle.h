// A non-owning reference to a node or component that reads as empty once its object is
// destroyed (at once, not at the end of the frame). Delayed callbacks, tweens and routines
// hold these so that nothing outliving its object ever dangles.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared flag an object flips to false when it is destroyed.
using AliveToken = std::shared_ptr<bool>;

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _ptr(object) {
        if (object) _alive = object->Alive();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : _ptr(other.Raw()), _alive(other.Token()) {}

    T* Get() const {
        auto alive = _alive.lock();
        return alive && *alive ? _ptr : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _ptr = nullptr;
        _alive.reset();
    }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    // The pointer as stored, alive or not (for identity checks only).
    T* Raw() const { return _ptr; }
    const std::weak_ptr<bool>& Token() const { return _alive; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<bool> _alive;
};

}  // namespace engine
