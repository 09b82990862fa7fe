#include "engine/render/DrawList.h"

#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
    int Order = 0;
    float Alpha = 1;
    std::optional<Rect> Clip;
    bool Blocks = true;
    bool Interactable = true;
};

Rect ScreenBounds(const Affine& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.X, r.Y}), m.Apply({r.X + r.W, r.Y}), m.Apply({r.X, r.Y + r.H}),
                 m.Apply({r.X + r.W, r.Y + r.H})};
    float x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
    for (auto& q : p)
        x0 = std::min(x0, q.X), x1 = std::max(x1, q.X), y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Walk(Node& n, State s, std::vector<DrawItem>& out, int& seq, const Affine& screen) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    Affine m = screen * n.WorldMatrix();
    for (auto& c : n.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->OverrideSorting)
            s.Order = canvas->SortingOrder;
        else if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            s.Alpha *= group->Alpha;
            s.Blocks = s.Blocks && group->BlocksRaycasts;
            s.Interactable = s.Interactable && group->Interactable;
        }
    }
    for (auto& c : n.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            DrawItem item;
            item.G = g;
            item.Order = s.Order;
            item.Seq = seq++;
            item.Info = {m, s.Alpha, s.Clip};
            item.BlocksRaycasts = s.Blocks;
            item.Interactable = s.Interactable;
            out.push_back(item);
        }
    }
    for (auto& c : n.Components())
        if (!c->IsDestroyed() && c->Enabled() && dynamic_cast<RectMask*>(c.get())) {
            Rect r = ScreenBounds(m, n.LocalRect());
            s.Clip = s.Clip ? s.Clip->Intersect(r) : r;
        }
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        Walk(*n.Child(i), s, out, seq, screen);
}
}  // namespace

Affine DrawList::ScreenFromWorld() {
    float k = 1.f / FrameLoop::RootScale;
    return {k, 0, 0, -k, FrameLoop::DesignWidth / 2, FrameLoop::DesignHeight / 2};
}

Vec2 DrawList::WorldFromScreen(Vec2 screen) {
    return ScreenFromWorld().Inverse().Apply(screen);
}

void DrawList::Build(Node& root, std::vector<DrawItem>& out) {
    out.clear();
    int seq = 0;
    Walk(root, State{}, out, seq, ScreenFromWorld());
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.Order < b.Order; });
}

}  // namespace engine
