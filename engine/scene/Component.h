// A behaviour or a piece of data attached to a node: Awake, OnEnable, Start, Update(dt),
// OnDisable, OnDestroy, in that order, driven by the runtime's frame loop.
#pragma once

#include "engine/scene/Handle.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;
class Routine;
class TemplateRefs;

class Component {
public:
    Component();
    Component(const Component& other);  // copies data fields only (used by Clone)
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node* GetNode() const { return _node; }
    template <class T> T* GetComponent() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return !*_alive; }
    const AliveToken& Alive() const { return _alive; }

    // Starts a stepped routine owned by this component: it stops when the component is
    // destroyed. The routine runs at once up to its first wait.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Life cycle, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void FixedUpdate() {}
    // The app went to the background (true) or came back (false); the app is quitting.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Templates: fields read from the component's JSON object, and reference fields bound
    // by child path (relative to this component's node) after every instantiation.
    virtual void Load(const nlohmann::json& /*fields*/) {}
    virtual void BindRefs(const TemplateRefs& /*refs*/) {}
    std::vector<std::pair<std::string, std::string>> RefPaths;

    // Deep copy for Instantiate; implemented by ComponentT<Derived>.
    virtual std::unique_ptr<Component> Clone() const = 0;

private:
    friend class Node;
    friend class Runtime;
    friend class SceneInternals;
    friend class TemplateLoader;
    Node* _node = nullptr;
    AliveToken _alive;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
};

// Base for concrete components: gives them Clone() through their copy constructor.
template <class Derived, class Base = Component> class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
