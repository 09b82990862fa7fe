/*
 * The scene tree at work: ownership, activity callbacks, cached world transforms, anchored layout,
 * cloning and end-of-frame removal. A parent holds its children by unique_ptr, and a change that
 * may switch a node on or off reads ActiveInHierarchy() first, makes the change, then hands the
 * old value to PropagateActive(), which sends the callbacks. World matrices are worked out on
 * demand and kept until InvalidateTransform() marks them stale. Destroying only marks objects and
 * queues them in CoreState; FlushDestroyed() later sends OnDestroy and frees them. Copies are
 * built detached and asleep, and wake through AddChild().
 */
#include "engine/scene/Node.h"

#include "engine/log/Log.h"
#include "engine/scene/CoreState.h"
#include "engine/scene/SceneInternals.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>

namespace engine {
namespace {
// Returns a reference to the pointer itself, so callers can assign the root through it.
Node*& SceneRootSlot() {
    return CoreState::Get().SceneRoot;
}
std::vector<Node*>& PendingNodes() {
    return CoreState::Get().PendingNodes;
}
std::vector<Component*>& PendingComponents() {
    return CoreState::Get().PendingComponents;
}
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.X + (b.X - a.X) * t.X, a.Y + (b.Y - a.Y) * t.Y};
}
}  // namespace

Node::Node(std::string name) : _name(std::move(name)), _alive(std::make_shared<bool>(true)) {}

// The flags drop before anything is freed, so handles to this node or its components already read
// empty while the subtree is torn down.
Node::~Node() {
    *_alive = false;
    for (auto& c : _components)
        *c->_alive = false;
    // Explicit because members die in reverse order of declaration, which would free the
    // components before the children.
    _children.clear();
    _components.clear();
    // Clears the slot so that ActiveInHierarchy() never compares against a dead root.
    if (Node*& root = SceneRootSlot(); root == this) root = nullptr;
}

Node* Node::SceneRoot() {
    return SceneRootSlot();
}
void Node::SetSceneRoot(Node* root) {
    SceneRootSlot() = root;
}

// ---------------------------------------------------------------- tree

Node* Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    if (!raw) return nullptr;
    // A detached node is inactive unless it is the scene root itself, so a new child normally
    // wakes here if its new parent is active.
    bool wasActive = raw->ActiveInHierarchy();
    raw->_parent = this;
    _children.push_back(std::move(child));
    raw->ResolveLayout();
    raw->InvalidateTransform();
    // Runs last so that Awake and OnEnable see the node already linked and laid out.
    raw->PropagateActive(wasActive);
    return raw;
}

// Moving a node under itself or its own descendant would make an ownership loop, so that is
// refused without a message, as is the parent it already has. Only a null parent or a node without
// an owner is logged.
void Node::SetParent(Node* parent, bool keepWorld) {
    if (!parent || parent == _parent || parent == this || parent->IsChildOf(this)) {
        if (!parent) Log::Error("Node::SetParent: " + _name + " needs a parent");
        return;
    }
    if (!_parent) {
        Log::Error("Node::SetParent: " + _name + " has no owner to move from");
        return;
    }
    // Read before the move, since all of these depend on the old chain of parents.
    Vec3 worldPos = WorldPosition();
    Vec3 worldScale = LossyScale();
    float worldRot = WorldRotationZ();
    bool wasActive = ActiveInHierarchy();

    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; erasing a filled unique_ptr would delete this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = parent;
    parent->_children.push_back(std::move(self));

    // Solves for the local values that give the old world values under the new parent. World scale
    // 2 under a parent scaled 4 stores 0.5, and world rotation 90 under a parent at 30 stores 60.
    // A parent scale of 0 cannot be divided out, so that axis gets 0.
    if (keepWorld) {
        const Affine& pw = parent->WorldMatrix();
        Vec2 local = pw.Inverse().Apply({worldPos.X, worldPos.Y});
        float psx = pw.ScaleX(), psy = pw.ScaleY();
        Vec3 parentScale = parent->LossyScale();
        _localPosition = {local.X, local.Y, worldPos.Z - parent->WorldPosition().Z};
        _localScale = {psx != 0 ? worldScale.X / psx : 0, psy != 0 ? worldScale.Y / psy : 0,
                       parentScale.Z != 0 ? worldScale.Z / parentScale.Z : 0};
        _localRotationZ = worldRot - parent->WorldRotationZ();
        // Otherwise the next ResolveLayout() would pull the node back to its anchored offset.
        _pendingAnchored.reset();
        InvalidateTransform();
    } else {
        ResolveLayout();
    }
    // A move between two active parents changes nothing here, so no callbacks are sent.
    PropagateActive(wasActive);
}

// A root also answers 0, the same as a first child.
int Node::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is the final position, because the insert happens after the removal: in a, b, c, d,
// moving a to 2 gives b, c, a, d. Values out of range are clamped.
void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    int cur = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (cur == index) return;
    auto self = std::move(s[cur]);
    s.erase(s.begin() + cur);
    s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

// Follows the first live match at each step and does not go back to try another of the same name.
// Empty parts are skipped, so "A//B" equals "A/B", and ".." above the root ends the walk with
// null.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        if (part == "..") {
            cur = cur->_parent;
            continue;
        }
        const Node* next = nullptr;
        for (auto& c : cur->_children)
            if (!c->IsDestroyed() && c->_name == part) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

void Node::Visit(const std::function<void(Node&)>& fn) {
    fn(*this);
    // The size is read again on each turn, so children that fn appends here are visited too.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->Visit(fn);
}

// ---------------------------------------------------------------- activity

bool Node::ActiveInHierarchy() const {
    const Node* n = this;
    for (; n; n = n->_parent) {
        if (!n->_activeSelf || n->IsDestroyed()) return false;
        // The top of the chain must be the running scene's root, so templates and half-built
        // copies count as inactive.
        if (!n->_parent) return n == SceneRootSlot();
    }
    return false;
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    PropagateActive(wasActive);
}

// Awake comes once per component, even for a disabled one; OnEnable needs the enabled flag. Each
// mark is set before its call, so a nested call cannot repeat it, and the state is checked again
// after Awake, which may have disabled or destroyed the component.
void Node::RunEnable(Component& c) {
    if (c.IsDestroyed()) return;
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    if (c._enabled && !c._enabledCalled && !c.IsDestroyed()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
}

// Pairs with OnEnable: a component that never received it gets no OnDisable.
void Node::RunDisable(Component& c) {
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
}

void Node::WakeSubtree(Node& n) {
    // Components may add components or children while waking: index loops, re-read sizes.
    for (std::size_t i = 0; i < n._components.size(); ++i)
        RunEnable(*n._components[i]);
    for (std::size_t i = 0; i < n._children.size(); ++i) {
        Node& child = *n._children[i];
        if (child._activeSelf && !child.IsDestroyed()) WakeSubtree(child);
    }
}

// The caller must take wasActive before its change; equal values mean nothing to deliver.
void Node::PropagateActive(bool wasActive) {
    bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive) return;
    if (nowActive) {
        WakeSubtree(*this);
    } else {
        std::function<void(Node&)> sleep = [&](Node& n) {
            for (std::size_t i = 0; i < n._components.size(); ++i)
                RunDisable(*n._components[i]);
            // Children switched off themselves are skipped, as they were not active through this
            // node.
            for (std::size_t i = 0; i < n._children.size(); ++i)
                if (n._children[i]->_activeSelf) sleep(*n._children[i]);
        };
        sleep(*this);
    }
}

// ---------------------------------------------------------------- transform

void Node::InvalidateTransform() const {
    if (_worldDirty) return;  // a dirty node's whole subtree is already dirty
    _worldDirty = true;
    for (auto& c : _children)
        c->InvalidateTransform();
}

void Node::ResolveLayout() {
    // Template nodes keep their anchored position until code places them: re-derive the local
    // position from it now that the parent (and so its size) is known. Parents first.
    if (_pendingAnchored) {
        // Without a pending offset the local position stays as code set it.
        Vec2 ref = AnchorReference();
        _localPosition = {ref.X + _pendingAnchored->X, ref.Y + _pendingAnchored->Y, _localPosition.Z};
    }
    // InvalidateTransform() stops at a dirty node, so the flag is cleared to force the walk into
    // the children.
    _worldDirty = false;
    InvalidateTransform();
    for (auto& c : _children)
        c->ResolveLayout();
}

void Node::SetLocalPosition(Vec3 p) {
    // An explicit position replaces the anchored one, so later layouts leave it alone.
    _pendingAnchored.reset();
    _localPosition = p;
    _worldDirty = false;
    InvalidateTransform();
}

void Node::SetLocalScale(Vec3 s) {
    _localScale = s;
    _worldDirty = false;
    InvalidateTransform();
}

void Node::SetLocalRotationZ(float degrees) {
    _localRotationZ = degrees;
    _worldDirty = false;
    InvalidateTransform();
}

const Affine& Node::WorldMatrix() const {
    if (_worldDirty) {
        Affine local = Affine::Trs({_localPosition.X, _localPosition.Y}, _localRotationZ,
                                   {_localScale.X, _localScale.Y});
        if (_parent) {
            _world = _parent->WorldMatrix() * local;
            // The parent's _worldZ is fresh only because WorldMatrix() was called on it just
            // above. Depth simply adds up; scale does not affect it.
            _worldZ = _parent->_worldZ + _localPosition.Z;
        } else {
            _world = local;
            _worldZ = _localPosition.Z;
        }
        _worldDirty = false;
    }
    return _world;
}

Vec3 Node::WorldPosition() const {
    // This call also refreshes _worldZ, so it must come before the read below.
    const Affine& w = WorldMatrix();
    return {w.Tx, w.Ty, _worldZ};
}

void Node::SetWorldPosition(Vec3 p) {
    if (!_parent) {
        SetLocalPosition(p);
        return;
    }
    Vec2 local = _parent->WorldMatrix().Inverse().Apply({p.X, p.Y});
    SetLocalPosition({local.X, local.Y, p.Z - _parent->WorldPosition().Z});
}

Vec3 Node::LossyScale() const {
    const Affine& w = WorldMatrix();
    // The matrix is 2D, so the z scale is multiplied up the chain separately.
    float z = _localScale.Z;
    for (const Node* n = _parent; n; n = n->_parent)
        z *= n->_localScale.Z;
    return {w.ScaleX(), w.ScaleY(), z};
}

float Node::WorldRotationZ() const {
    // Degrees are summed without wrapping: 350 under a parent at 20 reads 370.
    float r = _localRotationZ;
    for (const Node* n = _parent; n; n = n->_parent)
        r += n->_localRotationZ;
    return r;
}

// ---------------------------------------------------------------- layout

Vec2 Node::ParentSize() const {
    return _parent ? _parent->Size() : Vec2{0, 0};
}

// With anchors 0 to 1 under a parent 400 wide, a delta of -20 gives 380. With equal anchors, or no
// parent, the size is just the delta.
Vec2 Node::Size() const {
    Vec2 ps = ParentSize();
    return {_sizeDelta.X + (_anchorMax.X - _anchorMin.X) * ps.X,
            _sizeDelta.Y + (_anchorMax.Y - _anchorMin.Y) * ps.Y};
}

// The inverse of Size(): asking for 380 in that case stores -20. Positions are not touched, so
// anchored children stay put until ResolveLayout() runs.
void Node::SetSize(Vec2 size) {
    Vec2 ps = ParentSize();
    _sizeDelta = {size.X - (_anchorMax.X - _anchorMin.X) * ps.X,
                  size.Y - (_anchorMax.Y - _anchorMin.Y) * ps.Y};
}

Rect Node::LocalRect() const {
    Vec2 s = Size();
    // A width of 100 with pivot 0.5 starts at -50, as the pivot sits at the origin.
    return {-_pivot.X * s.X, -_pivot.Y * s.Y, s.X, s.Y};
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    // Size and offset are read under the old anchors and applied under the new ones, so the node
    // keeps both and shifts with its reference point.
    Vec2 size = Size();
    Vec2 anchored = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    SetSize(size);
    SetAnchoredPosition(anchored);
}

Vec2 Node::AnchorReference() const {
    if (!_parent) return {0, 0};
    Vec2 ps = _parent->Size();
    Vec2 pp = _parent->_pivot;
    // When the anchors differ, the pivot picks the point between them. For a parent 400 wide with
    // pivot 0.5, anchors at 1 give (1 - 0.5) * 400 = 200, so an anchored x of -20 lands at local x
    // 180.
    Vec2 a = Lerp(_anchorMin, _anchorMax, _pivot);
    return {(a.X - pp.X) * ps.X, (a.Y - pp.Y) * ps.Y};
}

Vec2 Node::AnchoredPosition() const {
    Vec2 ref = AnchorReference();
    return {_localPosition.X - ref.X, _localPosition.Y - ref.Y};
}

void Node::SetAnchoredPosition(Vec2 p) {
    Vec2 ref = AnchorReference();
    SetLocalPosition({ref.X + p.X, ref.Y + p.Y, _localPosition.Z});
    // Must follow SetLocalPosition(), which clears the pending offset.
    _pendingAnchored = p;
}

void Node::StretchToParent() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// ---------------------------------------------------------------- components

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_node = this;
    _components.push_back(std::move(component));
    // In an inactive tree the component waits for WakeSubtree().
    if (ActiveInHierarchy()) RunEnable(*raw);
    return raw;
}

void Node::DestroyComponent(Component* component) {
    if (!component || component->IsDestroyed() || component->_node != this) return;
    // Sent while the component still counts as alive, so handles to it work inside OnDisable.
    RunDisable(*component);
    *component->_alive = false;
    PendingComponents().push_back(component);
}

// ---------------------------------------------------------------- life

void Node::MarkDestroyed() {
    *_alive = false;
    for (auto& c : _components)
        *c->_alive = false;
    for (auto& child : _children)
        child->MarkDestroyed();
}

void Node::Destroy() {
    if (IsDestroyed()) return;
    if (ActiveInHierarchy()) {
        bool was = true;
        _activeSelf = false;  // deliver OnDisable through the normal path
        PropagateActive(was);
        // Restoring true is right, since the node could not have been active in the hierarchy
        // otherwise.
        _activeSelf = true;
    }
    bool ancestorGone = false;
    for (Node* n = _parent; n; n = n->_parent)
        if (n->IsDestroyed()) ancestorGone = true;
    MarkDestroyed();
    // Under a destroyed ancestor this node is freed along with it, and queueing it as well would
    // leave a dangling pointer. A root has no parent list to be erased from and is only marked.
    if (_parent && !ancestorGone) PendingNodes().push_back(this);
}

void SceneInternals::FlushDestroyed() {
    // Components first: they live on nodes that may go too.
    auto comps = std::move(PendingComponents());
    // The list was taken out first, so components destroyed inside OnDestroy join a new list
    // instead of changing the one being walked.
    PendingComponents().clear();
    for (Component* c : comps) {
        Node* n = c->_node;
        // A component that never woke gets no OnDestroy.
        if (c->_awoken) c->OnDestroy();
        auto& list = n->_components;
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                   list.end());
    }
    auto nodes = std::move(PendingNodes());
    PendingNodes().clear();
    for (Node* n : nodes) {
        // The whole subtree is told, parents first, before any of it is freed. Components removed
        // above are already off their nodes, so they are not told twice.
        std::function<void(Node&)> notify = [&](Node& x) {
            for (auto& c : x._components)
                if (c->_awoken) c->OnDestroy();
            for (auto& child : x._children)
                notify(*child);
        };
        notify(*n);
        // Not null, because Destroy() queues only nodes that have a parent.
        Node* parent = n->_parent;
        auto& s = parent->_children;
        s.erase(std::remove_if(s.begin(), s.end(), [n](auto& p) { return p.get() == n; }), s.end());
    }
}

bool SceneInternals::HasPendingDestroy() {
    return !PendingNodes().empty() || !PendingComponents().empty();
}

std::unique_ptr<Node> Node::CloneTree(const Node& source) {
    CloneMap map;
    auto copy = CloneTreeInto(source, map);
    // A second pass, so the map already holds every copied node and component, including ones
    // later in the tree than the component asking.
    copy->Visit([&](Node& n) {
        for (auto& c : n._components)
            c->OnCloned(map);
    });
    return copy;
}

std::unique_ptr<Node> Node::CloneTreeInto(const Node& source, CloneMap& map) {
    auto copy = std::make_unique<Node>(source._name);
    map.AddNode(&source, copy.get());
    copy->_activeSelf = source._activeSelf;
    copy->_localPosition = source._localPosition;
    copy->_localScale = source._localScale;
    copy->_localRotationZ = source._localRotationZ;
    copy->_pivot = source._pivot;
    copy->_anchorMin = source._anchorMin;
    copy->_anchorMax = source._anchorMax;
    copy->_sizeDelta = source._sizeDelta;
    // Carried over so that AddChild() can place the copy by the size of its new parent.
    copy->_pendingAnchored = source._pendingAnchored;
    for (auto& c : source._components) {
        if (c->IsDestroyed()) continue;
        auto cc = c->Clone();
        // Set directly rather than through AttachComponent(), so nothing wakes during the copy.
        cc->_node = copy.get();
        map.AddComponent(c.get(), cc.get());
        copy->_components.push_back(std::move(cc));
    }
    for (auto& child : source._children) {
        if (child->IsDestroyed()) continue;
        auto cc = CloneTreeInto(*child, map);
        cc->_parent = copy.get();
        copy->_children.push_back(std::move(cc));
    }
    return copy;
}

Node* Node::Instantiate(const Node& source, Node* parent, bool keepLocalLayout) {
    auto copy = CloneTree(source);
    // Drops the offset of the copy's root only; nodes below keep theirs.
    if (!keepLocalLayout) copy->_pendingAnchored.reset();
    // Must precede AddChild(), which may run Awake at once.
    TemplateRefs::BindAll(*copy);
    if (!parent) {
        Log::Error("Node::Instantiate: " + source._name + " needs a parent");
        return nullptr;
    }
    return parent->AddChild(std::move(copy));
}

// ---------------------------------------------------------------- Component

Component::Component() : _alive(std::make_shared<bool>(true)) {}
// The copy gets its own alive flag, so destroying one does not empty handles to the other. Its
// node and its awoken and started marks are not taken over, so it wakes afresh.
Component::Component(const Component& other)
    : RefPaths(other.RefPaths), _alive(std::make_shared<bool>(true)), _enabled(other._enabled) {}
Component::~Component() {
    *_alive = false;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Outside the active scene only the flag changes; RunEnable() reads it when the node wakes.
    if (!_node || !_node->ActiveInHierarchy()) return;
    if (enabled)
        Node::RunEnable(*this);
    else
        Node::RunDisable(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !IsDestroyed() && _node && _node->ActiveInHierarchy();
}

}  // namespace engine

#include "engine/time/Scheduler.h"

namespace engine {
void Component::StartRoutine(Routine routine) {
    // The routine is tied to a non-owning handle, which reads empty once the component is
    // destroyed.
    Scheduler::Instance().Start(std::move(routine), Handle<Component>(this));
}
void Component::StopAllRoutines() {
    Scheduler::Instance().StopAll(this);
}
bool SceneInternals::IsStarted(const Component& c) {
    return c._started;
}
void SceneInternals::Relayout(Node& n) {
    n.ResolveLayout();
}

void SceneInternals::MarkStarted(Component& c) {
    c._started = true;
}
}  // namespace engine
