/*
 * Flattens the active node tree into a list of draw items sorted for painting, back to front. Walk
 * carries sorting order, alpha, clip and input flags down from parent to child, and Build then
 * sorts its output by order. The class also converts between world units and canvas pixels and
 * hashes an item so that unchanged drawing can be recognised.
 */
#include "engine/render/DrawList.h"

#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// What a node inherits from its ancestors. Walk takes it by value, so changes reach the node's
// children but not its siblings.
struct State {
    int Order = 0;
    float Alpha = 1;
    std::optional<Rect> Clip;
    bool Blocks = true;
    bool Interactable = true;
};

void Walk(Node& n, State s, std::vector<DrawItem>& out, int& seq, const Affine& screen) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    Affine m = screen * n.WorldMatrix();
    // Canvas and group settings are gathered before any graphic is added, so the order of
    // components on a node does not matter. Alpha multiplies: a group of 0.5 inside another of 0.5
    // gives 0.25.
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
            const bool moved = g->DrawScale != 1 || g->DrawOffset.X != 0 || g->DrawOffset.Y != 0;
            item.Info = {
                moved ? m * Affine{g->DrawScale, 0, 0, g->DrawScale, g->DrawOffset.X, g->DrawOffset.Y} : m,
                s.Alpha, s.Clip};
            item.HitToScreen = m;
            item.BlocksRaycasts = s.Blocks;
            item.Interactable = s.Interactable;
            out.push_back(item);
        }
    }
    // Masks come after the node's own graphics, so a mask clips the children but not its own node.
    // Nested masks intersect.
    for (auto& c : n.Components())
        if (!c->IsDestroyed() && c->Enabled() && dynamic_cast<RectMask*>(c.get())) {
            Rect r = ScreenBoundsOf(m, n.LocalRect());
            s.Clip = s.Clip ? s.Clip->Intersect(r) : r;
        }
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        Walk(*n.Child(i), s, out, seq, screen);
}
}  // namespace

Affine DrawList::ScreenFromWorld() {
    float k = 1.f / FrameLoop::RootScale;
    Vec2 canvas = FrameLoop::Instance().CanvasSize();
    // World origin lands at the canvas centre and y is flipped: on a canvas 1080 wide, world x = 0
    // becomes 540.
    return {k, 0, 0, -k, canvas.X / 2, canvas.Y / 2};
}

Vec2 DrawList::WorldFromScreen(Vec2 screen) {
    return ScreenFromWorld().Inverse().Apply(screen);
}

Rect DrawList::ScreenRect(const Node& node) {
    Affine m = ScreenFromWorld() * node.WorldMatrix();
    Rect r = node.LocalRect();
    Vec2 a = m.Apply({r.X, r.Y}), b = m.Apply({r.X + r.W, r.Y + r.H});
    // The y flip can swap the two corners, hence the minimum and the absolute size.
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)};
}

void DrawList::Build(Node& root, std::vector<DrawItem>& out) {
    out.clear();
    int seq = 0;
    Walk(root, State{}, out, seq, ScreenFromWorld());
    // The sort must be stable: items of equal order keep their tree order, so children paint over
    // their parents.
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.Order < b.Order; });
}

namespace {
struct Hasher {
    std::uint64_t H = 1469598103934665603ull;  // FNV-1a
    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            H = (H ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes, so T needs to be free of padding, or equal values could hash
    // differently.
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
};
}  // namespace

std::uint64_t DrawList::ItemKey(const DrawItem& item) {
    Hasher h;
    const Graphic* g = item.G;
    // The graphic's address is part of the hash, so keys can be compared only within one run.
    h.Add(g);
    h.Add(item.Order);
    const Affine& m = item.Info.LocalToScreen;
    float floats[] = {m.A, m.B, m.C, m.D, m.Tx, m.Ty, item.Info.Alpha};
    h.Add(floats);
    if (item.Info.Clip) h.Add(*item.Info.Clip);
    h.Add(g->GetColor());
    h.Add(g->StateTint);
    h.Add(g->IsGrey());
    if (const Node* n = g->GetNode()) h.Add(n->LocalRect());
    h.Add(g->ContentKey());
    return h.H;
}

}  // namespace engine
