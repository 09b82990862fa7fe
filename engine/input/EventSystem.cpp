/*
 * Queues mouse and finger input as canvas points, then turns the queue into handler calls on scene
 * nodes when Process runs. A press hit-tests the scene and remembers its target and its down
 * handler; the moves and the release that follow go to nodes found from these, not from what lies
 * under the pointer by then. One gesture is tracked at a time, shared by mouse and fingers.
 * Handlers run inside Process and may destroy nodes, so targets are kept as handles between
 * events.
 */
#include "engine/input/EventSystem.h"

#include "engine/render/RenderState.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"

namespace engine {
namespace {
// Climbs from `from` towards the root to the first node with a live, enabled component of type I.
// A destroyed node ends the search, so its ancestors receive nothing.
template <class I> Node* FindHandlerNode(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        if (n->IsDestroyed()) return nullptr;
        for (auto& c : n->Components())
            if (c->Enabled() && !c->IsDestroyed() && dynamic_cast<I*>(c.get())) return n;
    }
    return nullptr;
}
// A handler may add or remove components or destroy the node, so the loop goes by index, rereads
// the size each turn and stops once the handle is empty.
template <class I, class F> void Send(Node* n, F&& fn) {
    if (!n) return;
    Handle<Node> keep(n);
    for (std::size_t i = 0; i < n->Components().size(); ++i) {
        if (!keep) return;
        Component* c = n->Components()[i].get();
        if (!c->Enabled() || c->IsDestroyed()) continue;
        if (auto* h = dynamic_cast<I*>(c)) fn(*h);
    }
}
Vec2 FingerPoint(float x, float y) {
    Vec2 canvas = FrameLoop::Instance().CanvasSize();
    return {x * canvas.X, y * canvas.Y};
}

// A mouse position in window coordinates, on the canvas (the window has the canvas's shape).
Vec2 MousePoint(Uint32 windowId, int x, int y) {
    Vec2 canvas = FrameLoop::Instance().CanvasSize();
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    // The half pixel aims at the pixel's centre: with a window 540 wide and a canvas 1080 wide, x
    // = 0 gives 1 and x = 539 gives 1079.
    return {(x + 0.5f) * canvas.X / w, (y + 0.5f) * canvas.Y / h};
}
}  // namespace

EventSystem& EventSystem::Instance() {
    return RenderState::Get().Events;
}

// Drops a gesture in progress without sending OnPointerUp or OnEndDrag.
void EventSystem::Reset() {
    _queue.clear();
    _pressed = _dragging = false;
    _downHandler.Reset();
    _pressTarget.Reset();
    Enabled = true;
}

void EventSystem::PointerDown(Vec2 p) {
    _queue.push_back({Queued::Down, p});
}
void EventSystem::PointerMove(Vec2 p) {
    _queue.push_back({Queued::Move, p});
}
void EventSystem::PointerUp(Vec2 p) {
    _queue.push_back({Queued::Up, p});
}
void EventSystem::Tap(Vec2 p) {
    PointerDown(p);
    PointerUp(p);
}

void EventSystem::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event, marked SDL_TOUCH_MOUSEID; taking it here
        // would queue the touch twice, as the finger cases handle it too.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            PointerDown(MousePoint(e.button.windowID, e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            PointerUp(MousePoint(e.button.windowID, e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (_pressed && e.motion.which != SDL_TOUCH_MOUSEID)
            PointerMove(MousePoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    // Fingers report fractions of the window, which has the canvas's shape.
    case SDL_FINGERDOWN:
        PointerDown(FingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        PointerMove(FingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        PointerUp(FingerPoint(e.tfinger.x, e.tfinger.y));
        break;
    default:
        break;
    }
}

Node* EventSystem::HitTest(Vec2 p) {
    Node* root = Node::SceneRoot();
    if (!root) return nullptr;
    DrawList::Build(*root, _items);
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (!it->G->RaycastTarget || !it->BlocksRaycasts) continue;
        if (it->Info.Clip && !it->Info.Clip->Contains(p)) continue;
        // The test is made in the node's own space. An item that fails any of these checks lets
        // the point through to the items drawn beneath it.
        Vec2 local = it->HitToScreen.Inverse().Apply(p);
        if (it->G->Raycast(local)) return it->G->GetNode();
    }
    return nullptr;
}

void EventSystem::Process() {
    // A tap queued as down+up is spread over two frames so that the press is seen first.
    int downs = 0;
    while (!_queue.empty()) {
        Queued q = _queue.front();
        // One press per call: with Down, Up, Down, Up queued, this call dispatches the first pair
        // and the next call the second. While Enabled is false the whole queue is thrown away.
        if (q.K == Queued::Down && downs > 0) break;
        _queue.pop_front();
        if (!Enabled) continue;
        if (q.K == Queued::Down) {
            ++downs;
            DoDown(q.P);
        } else if (q.K == Queued::Move) {
            DoMove(q.P);
        } else {
            DoUp(q.P);
        }
    }
}

void EventSystem::DoDown(Vec2 p) {
    _pressed = true;
    _dragging = false;
    _press = {};
    _press.Position = _press.PressPosition = p;
    _last = p;
    Node* hit = HitTest(p);
    if (_pressObserver) {
        Handle<Node> keep(hit);
        _pressObserver(hit);
        if (hit && !keep) hit = nullptr;  // the observer's work removed what was hit
    }
    _press.PressTarget = hit;
    _pressTarget = Handle<Node>(hit);
    Node* downNode = FindHandlerNode<IPointerDownHandler>(hit);
    _downHandler = Handle<Node>(downNode);
    Send<IPointerDownHandler>(downNode, [&](IPointerDownHandler& h) { h.OnPointerDown(_press); });
}

void EventSystem::DoMove(Vec2 p) {
    if (!_pressed) return;
    PointerEvent e = _press;
    e.Position = p;
    e.Delta = p - _last;
    _last = p;
    Node* target = _pressTarget.Get();  // empty once the pressed object is destroyed
    e.PressTarget = target;
    Node* dragNode = FindHandlerNode<IDragHandler>(target);
    // Distance counts from the press point, not the last move: after a press at (100, 100), a move
    // to (106, 100) is 6 and sends nothing, then (106, 108) is 10 and sends OnBeginDrag and
    // OnDrag. Without a drag handler _dragging stays false, so the release can still click.
    if (!_dragging && (p - _press.PressPosition).Length() >= DragThreshold && dragNode) {
        _dragging = true;
        Send<IDragHandler>(dragNode, [&](IDragHandler& h) { h.OnBeginDrag(e); });
    }
    if (_dragging) Send<IDragHandler>(dragNode, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::DoUp(Vec2 p) {
    if (!_pressed) return;
    _pressed = false;
    PointerEvent e = _press;
    e.Position = p;
    Node* target = _pressTarget.Get();
    e.PressTarget = target;
    // The node that took the press gets the release wherever the pointer is now; if there is none,
    // the search starts from the pressed target.
    Node* upNode = _downHandler ? _downHandler.Get() : FindHandlerNode<IPointerUpHandler>(target);
    Send<IPointerUpHandler>(upNode, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    _downHandler.Reset();
    if (_dragging) {
        Node* dragNode = FindHandlerNode<IDragHandler>(target);
        Send<IDragHandler>(dragNode, [&](IDragHandler& h) { h.OnEndDrag(e); });
        _dragging = false;
        return;
    }
    // A click needs the release over the pressed object.
    Node* clickNode = FindHandlerNode<IPointerClickHandler>(target);
    if (!clickNode) return;
    bool over = false;
    // Any hit inside clickNode's subtree counts, so a press on a button's label released on its
    // icon is still a click.
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (n == clickNode) over = true;
    if (over) Send<IPointerClickHandler>(clickNode, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}
}  // namespace engine
