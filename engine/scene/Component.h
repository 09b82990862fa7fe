// A behaviour or a piece of data attached to a node: Awake, OnEnable, Start, Update(dt),
// OnDisable, OnDestroy, in that order, driven by the runtime's frame loop.
#pragma once

#include "engine/scene/Handle.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Node;
class Routine;
class TemplateRefs;
class Component;

// Source object -> its copy, for the nodes and components of one copied subtree.
class CloneMap {
public:
    void AddNode(const Node* source, Node* copy) { _nodes[source] = copy; }
    void AddComponent(const Component* source, Component* copy) { _components[source] = copy; }
    Node* MapNode(const Node* source) const {
        auto it = _nodes.find(source);
        return it == _nodes.end() ? nullptr : it->second;
    }
    // The copy of a component (any type derived from Component), or nullptr when outside.
    template <class T> T* MapComponent(const T* source) const {
        auto it = _components.find(static_cast<const Component*>(source));
        return it == _components.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Node*, Node*> _nodes;
    std::unordered_map<const Component*, Component*> _components;
};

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
    // After a subtree was copied: re-point references into the source subtree at their copies
    // (`map` turns a source node or component into its copy, or nullptr when outside).
    virtual void OnCloned(const CloneMap& /*map*/) {}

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
