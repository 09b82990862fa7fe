// Pointer events in canvas pixels (1080 wide, origin top left, y down) and the handler
// interfaces a component implements to receive them. An event goes to the first node, from
// the topmost raycast target up through its parents, that has a handler; every handler
// component on that node receives it.
#pragma once

#include "engine/scene/Math.h"

namespace engine {

class Node;

struct PointerEvent {
    Vec2 Position;       // design pixels
    Vec2 PressPosition;  // where the press began
    Vec2 Delta;          // since the last event (drags)
    int PointerId = 0;
    Node* PressTarget = nullptr;  // raycast target node hit at press time
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
