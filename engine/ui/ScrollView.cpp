/*
 * Slides a content node under a fixed window and keeps it from leaving gaps. Bounds measures both
 * rectangles in the window's own space, Overshoot turns them into the correction still needed, and
 * MoveBy carries a shift over to the content's anchored position. Drag events gather movement in
 * _frameDelta, Update turns it into _velocity once per frame, and after release Update spends that
 * velocity as a glide.
 */
#include "engine/ui/ScrollView.h"

#include "engine/render/DrawList.h"
#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>
#include <cmath>

namespace engine {

Node* ScrollView::ViewNode() const {
    Node* view = Viewport.Get();
    return view ? view : GetNode();
}

void ScrollView::Awake() {
    Node* view = ViewNode();
    if (view && !view->GetComponent<RectMask>()) view->AddComponent<RectMask>();
}

bool ScrollView::Bounds(Rect& content, Rect& view) const {
    Node* c = Content.Get();
    Node* v = ViewNode();
    if (!c || !v) return false;
    const Rect local = c->LocalRect();
    // All four corners go through world space because a rotated or flipped content node can have
    // another corner as its minimum; the result is the box around them.
    const Vec2 corners[4] = {{local.X, local.Y},
                             {local.X + local.W, local.Y},
                             {local.X, local.Y + local.H},
                             {local.X + local.W, local.Y + local.H}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = v->WorldToLocal(c->LocalToWorld(corners[i]));
        if (i == 0 || p.X < x0) x0 = p.X;
        if (i == 0 || p.X > x1) x1 = p.X;
        if (i == 0 || p.Y < y0) y0 = p.Y;
        if (i == 0 || p.Y > y1) y1 = p.Y;
    }
    content = {x0, y0, x1 - x0, y1 - y0};
    view = v->LocalRect();
    return true;
}

Vec2 ScrollView::Overshoot() const {
    Rect c, v;
    if (!Bounds(c, v)) return {0, 0};
    Vec2 o{0, 0};
    if (Horizontal) {
        // With a view from 0 to 100 and content from -150 to 80, the right end falls 20 short, so
        // X becomes +20.
        if (c.W <= v.W || c.X > v.X)
            o.X = v.X - c.X;  // short content keeps to the left end
        else if (c.X + c.W < v.X + v.W)
            o.X = v.X + v.W - (c.X + c.W);
    }
    if (Vertical) {
        const float cTop = c.Y + c.H, vTop = v.Y + v.H;
        if (c.H <= v.H || cTop < vTop)
            o.Y = vTop - cTop;  // short content keeps to the top
        else if (c.Y > v.Y)
            o.Y = v.Y - c.Y;
    }
    return o;
}

void ScrollView::MoveBy(Vec2 delta) {
    Node* c = Content.Get();
    Node* v = ViewNode();
    if (!c || !v || !c->Parent()) return;
    if (!Horizontal) delta.X = 0;
    if (!Vertical) delta.Y = 0;
    if (delta.X == 0 && delta.Y == 0) return;
    // Viewport space -> the content parent's space.
    Node* parent = c->Parent();
    // Converting two points and subtracting cancels the parent's offset, leaving just the shift
    // with scale and rotation applied.
    const Vec2 a = parent->WorldToLocal(v->LocalToWorld({0, 0}));
    const Vec2 b = parent->WorldToLocal(v->LocalToWorld(delta));
    c->SetAnchoredPosition(c->AnchoredPosition() + (b - a));
}

void ScrollView::Clamp() {
    MoveBy(Overshoot());
}

Vec2 ScrollView::ContentPosition() const {
    Node* c = Content.Get();
    return c ? c->AnchoredPosition() : Vec2{0, 0};
}

void ScrollView::SetContentPosition(Vec2 position) {
    Node* c = Content.Get();
    if (!c) return;
    c->SetAnchoredPosition(position);
    Clamp();
}

Vec2 ScrollView::NormalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return {0, 0};
    const float rangeX = c.W - v.W, rangeY = c.H - v.H;
    return {rangeX > 0 ? std::clamp((v.X - c.X) / rangeX, 0.f, 1.f) : 0.f,
            rangeY > 0 ? std::clamp((v.Y - c.Y) / rangeY, 0.f, 1.f) : 0.f};
}

void ScrollView::SetNormalizedPosition(Vec2 n) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    const float rangeX = std::max(0.f, c.W - v.W), rangeY = std::max(0.f, c.H - v.H);
    const float wantX = v.X - std::clamp(n.X, 0.f, 1.f) * rangeX;
    const float wantY = v.Y - std::clamp(n.Y, 0.f, 1.f) * rangeY;
    MoveBy({wantX - c.X, wantY - c.Y});
    // Content shorter than the window has range 0 and lands at the bottom; Clamp lifts it to the
    // top.
    Clamp();
}

Vec2 ScrollView::ScreenToView(Vec2 screen) const {
    Node* v = ViewNode();
    return v ? v->WorldToLocal(DrawList::WorldFromScreen(screen)) : Vec2{0, 0};
}

void ScrollView::OnPointerDown(const PointerEvent&) {
    StopMovement();
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    _dragging = true;
    _velocity = {0, 0};
    _frameDelta = {0, 0};
    _lastPointer = ScreenToView(e.PressPosition);  // the content follows the finger from the press on
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!_dragging) OnBeginDrag(e);
    const Vec2 now = ScreenToView(e.Position);
    Vec2 delta = now - _lastPointer;
    _lastPointer = now;
    if (!Horizontal) delta.X = 0;
    if (!Vertical) delta.Y = 0;
    MoveBy(delta);
    const Vec2 over = Overshoot();
    MoveBy(over);
    // Counts the movement left after the correction: a drag of 10 pushed back by 4 adds 6, so
    // pulling against an end builds no glide speed.
    _frameDelta = _frameDelta + delta + over;
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    _dragging = false;
    if (!Inertia) _velocity = {0, 0};
}

void ScrollView::Update(float dt) {
    if (dt <= 0) return;
    if (_dragging) {
        // Glide speed: the drag speed of the last frames.
        const Vec2 speed = _frameDelta * (1.f / dt);
        // Blends towards the new speed, half way at a dt of 0.05 and fully from 0.1 up; a finger
        // held still feeds in zeros and the glide fades.
        const float k = std::min(1.f, dt * 10.f);
        _velocity = _velocity + (speed - _velocity) * k;
        _frameDelta = {0, 0};
        return;
    }
    if (Inertia && _velocity.Length() > 1.f) {
        // Raising the rate to dt makes the slowdown independent of frame rate: two steps of 0.5 s
        // multiply to the same 0.135 as one of 1 s.
        _velocity = _velocity * std::pow(DecelerationRate, dt);
        MoveBy(_velocity * dt);
        const Vec2 over = Overshoot();
        if (over.X != 0) _velocity.X = 0;
        if (over.Y != 0) _velocity.Y = 0;
        MoveBy(over);
        return;
    }
    // At rest the limits are still enforced on each update, which catches content whose size
    // changed.
    _velocity = {0, 0};
    Clamp();
}

void ScrollView::Load(const nlohmann::json& j) {
    Horizontal = j.value("horizontal", false);
    Vertical = j.value("vertical", true);
    Inertia = j.value("inertia", true);
    // A missing key keeps the current rate, while the three settings above fall back to fixed
    // defaults.
    DecelerationRate = j.value("decelerationRate", DecelerationRate);
}

void ScrollView::BindRefs(const TemplateRefs& refs) {
    if (refs.Has("Content")) Content = Handle<Node>(refs.GetNode("Content"));
    if (refs.Has("Viewport")) Viewport = Handle<Node>(refs.GetNode("Viewport"));
}

}  // namespace engine
