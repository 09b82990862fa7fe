// A window over a larger content node: dragging moves the content (with a little glide after
// release), it never leaves a gap at either end, and everything outside the window is clipped.
//
//   { "type": "ScrollView", "vertical": true, "refs": { "Content": "Viewport/Content",
//                                                      "Viewport": "Viewport" } }
#pragma once

#include "engine/input/Pointer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

namespace engine {

class Node;

class ScrollView : public ComponentT<ScrollView>, public IDragHandler, public IPointerDownHandler {
public:
    Handle<Node> Content;
    Handle<Node> Viewport;  // default: this node
    bool Horizontal = false;
    bool Vertical = true;
    bool Inertia = true;
    float DecelerationRate = 0.135f;  // share of the glide speed left after one second

    // The content's anchored position (content position 0, 0 = the start of the list when the
    // content's pivot sits at its top-left).
    Vec2 ContentPosition() const;
    // Moves the content there, clamped so that the window stays covered.
    void SetContentPosition(Vec2 position);
    // 0..1 on each axis: x 0 = left end, y 1 = top end. Axes without room to scroll read 0.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 normalized);
    Vec2 Velocity() const { return _velocity; }  // local units per second
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }
    // Pulls the content back inside its limits (after its size changed).
    void Clamp();

    void Awake() override;
    void Update(float dt) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Load(const nlohmann::json& j) override;
    void BindRefs(const TemplateRefs& refs) override;

private:
    Node* ViewNode() const;
    // How far the content must move (viewport space) to sit inside its limits.
    Vec2 Overshoot() const;
    // The content's and the viewport's rectangles in viewport space.
    bool Bounds(Rect& content, Rect& view) const;
    // Moves the content by `delta` in viewport space, axes filtered.
    void MoveBy(Vec2 delta);
    Vec2 ScreenToView(Vec2 screen) const;

    Vec2 _velocity;
    bool _dragging = false;
    Vec2 _lastPointer;  // viewport space
    Vec2 _frameDelta;   // dragged this frame, viewport space
};

}  // namespace engine
