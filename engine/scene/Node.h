// A named object in the scene tree: active flag, local transform (position, scale,
// rotation about z), a layout rectangle (size, pivot, anchors) and components.
// A node owns its children; everything else refers to it through Handle<Node>.
// Destroy() takes effect at the end of the frame, but the node reports destroyed at once.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const AliveToken& Alive() const { return _alive; }
    bool IsDestroyed() const { return !*_alive; }

    // ---- tree
    Node* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    Node* Child(std::size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    Node* CreateChild(std::string name);
    Node* AddChild(std::unique_ptr<Node> child);  // keeps the child's local transform
    // Moves this node under `parent` (nullptr is refused: nodes always have an owner except
    // roots). keepWorld keeps world position, rotation and scale.
    void SetParent(Node* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // "A/B/C": walks child names (first match at each step); ".." steps to the parent. Empty path = this
    // node.
    Node* Find(std::string_view path) const;
    Node* Root();
    bool IsChildOf(const Node* ancestor) const;

    // ---- activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;  // active itself, all parents active, and in the running scene
    void SetActive(bool active);

    // ---- transform (local units of the parent; rotation in degrees about z)
    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p);
    void SetLocalX(float x) { SetLocalPosition({x, _localPosition.Y, _localPosition.Z}); }
    void SetLocalY(float y) { SetLocalPosition({_localPosition.X, y, _localPosition.Z}); }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }
    float LocalRotationZ() const { return _localRotationZ; }
    void SetLocalRotationZ(float degrees);

    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec3 LossyScale() const;
    float WorldRotationZ() const;
    const Affine& WorldMatrix() const;  // local 2D -> world 2D
    Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }

    // ---- layout rectangle (UI units in the node's own space)
    // The rectangle is Size big, placed so that Pivot (0..1 each way) sits at the node's origin.
    Vec2 Size() const;
    void SetSize(Vec2 size);  // sets the size delta so that Size() == size under the current anchors
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot) { _pivot = pivot; }
    Rect LocalRect() const;
    // Anchors in the parent's rectangle (0..1). AnchorMin == AnchorMax: fixed size; otherwise the
    // size stretches with the parent by SizeDelta.
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 d) { _sizeDelta = d; }
    // Position of the pivot relative to the anchor reference point in the parent rectangle.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Fill the parent rectangle (anchors 0..1, size delta 0, centred).
    void StretchToParent();
    // Places this node and the anchored nodes below it again, after its own size, anchors or
    // pivot were changed by code (a screen laid out differently).
    void Relayout() { ResolveLayout(); }

    // ---- components
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children) {
            if (child->IsDestroyed() || (!includeInactive && !child->_activeSelf)) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto& child : _children) {
            if (child->IsDestroyed() || (!includeInactive && !child->_activeSelf)) continue;
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    void DestroyComponent(Component* component);

    // ---- life
    // Marks this node and its subtree destroyed at once; removal happens at the end of the frame.
    void Destroy();
    // Deep copy of `source` (components cloned, reference fields re-bound) under `parent`.
    // The copy wakes when it lands in the running scene.
    static Node* Instantiate(const Node& source, Node* parent, bool keepLocalLayout = true);
    static std::unique_ptr<Node> CloneTree(const Node& source);

    // The node the runtime treats as the running scene's root (set by the runtime).
    static Node* SceneRoot();
    static void SetSceneRoot(Node* root);

    // Visits this subtree depth-first in tree order.
    void Visit(const std::function<void(Node&)>& fn);

private:
    friend class Runtime;
    friend class Component;
    friend class SceneInternals;
    friend class TemplateLoader;
    void InvalidateTransform() const;
    static std::unique_ptr<Node> CloneTreeInto(const Node& source, CloneMap& map);
    void ResolveLayout();
    Vec2 ParentSize() const;
    Vec2 AnchorReference() const;  // the anchor point in the parent's space
    void PropagateActive(bool wasActive);
    void MarkDestroyed();
    static void RunEnable(Component& c);
    static void RunDisable(Component& c);
    static void WakeSubtree(Node& n);

    std::string _name;
    AliveToken _alive;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;

    Vec3 _localPosition;
    Vec3 _localScale{1, 1, 1};
    float _localRotationZ = 0;
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};

    std::optional<Vec2> _pendingAnchored;  // anchored position kept until code moves the node

    mutable Affine _world;
    mutable float _worldZ = 0;
    mutable bool _worldDirty = true;
};

template <class T> T* Component::GetComponent() const {
    return _node ? _node->GetComponent<T>() : nullptr;
}

}  // namespace engine
