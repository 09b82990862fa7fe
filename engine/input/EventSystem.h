// Turns mouse and touch input into pointer events on the scene: hit test of the topmost
// raycast target (reverse drawing order), press / release / click, and drags past a small
// threshold (a drag cancels the click). Events queued from SDL or the automation port are
// dispatched once per frame by the frame loop's input hook.
#pragma once

#include "engine/input/Pointer.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Handle.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace engine {

class EventSystem {
public:
    static EventSystem& Instance();

    // Queue input (design pixels).
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void Tap(Vec2 p);  // a press and release at one point, delivered over this and the next frame
    // SDL mouse/touch events (already in logical coordinates for a window with a logical size).
    void HandleSdlEvent(const SDL_Event& e);

    // Dispatches what was queued (called by the frame loop once per frame).
    void Process();
    // The topmost raycast target at `p`, or nullptr.
    Node* HitTest(Vec2 p);
    void Reset();

    float DragThreshold = 10;  // design pixels
    bool Enabled = true;

    // Told of every press before it is dispatched, with the raycast target it hit (nullptr for
    // none): the text field with the keyboard focus ends its edit when anything else is
    // touched. One observer; Reset keeps it.
    using PressObserver = void (*)(Node* hit);
    void SetPressObserver(PressObserver observer) { _pressObserver = observer; }

private:
    struct Queued {
        enum Kind { Down, Move, Up } K;
        Vec2 P;
    };
    void DoDown(Vec2 p);
    void DoMove(Vec2 p);
    void DoUp(Vec2 p);
    std::deque<Queued> _queue;
    std::vector<DrawItem> _items;
    bool _pressed = false;
    bool _dragging = false;
    PointerEvent _press;
    Vec2 _last;
    Handle<Node> _pressTarget;
    Handle<Node> _downHandler;
    PressObserver _pressObserver = nullptr;
};

}  // namespace engine
