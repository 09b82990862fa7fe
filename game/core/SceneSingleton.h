// Instance holder for scene components: the component captures itself when it wakes.
//   class UIManager : public engine::ComponentT<UIManager, SceneSingleton<UIManager>> { ... };
//   UIManager::Instance()  // nullptr until the component has woken, and again once destroyed
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

template <class T> class SceneSingleton : public engine::Component {
public:
    static T* Instance() { return s_Instance.Get(); }

    void Awake() override {
        if (auto* self = GetNode()->template GetComponent<T>()) s_Instance = engine::Handle<T>(self);
    }

private:
    static inline engine::Handle<T> s_Instance;
};
