/*
 * Builds a mesh that covers one node's rectangle except for a rounded hole over another node.
 * CalcBounds brings both rectangles into this node's local space; OnPopulateMesh turns them into a
 * frame, four corner fillers and, through AddSoftEdge, a fading band. The bounds are stored, not
 * worked out while drawing, so a target that moves is followed only after RefreshBounds, which
 * Update calls each frame when realtimeRefresh is set.
 */
#include "game/ui/UIHollowOutImage.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void UIHollowOutImage::Awake() {
    engine::MeshGraphic::Awake();
    // Must come before CalcBounds, which returns early without an outer node.
    outer_trans = engine::Handle<engine::Node>(GetNode());
    CalcBounds();
}

void UIHollowOutImage::Update(float) {
    if (realtimeRefresh) RefreshBounds();
}

void UIHollowOutImage::CalcBounds() {
    engine::Node* inner = inner_trans.Get();
    engine::Node* outer = outer_trans.Get();
    // With either node gone the last bounds stay as they were.
    if (!inner || !outer) return;
    const engine::Rect r = inner->LocalRect();
    const engine::Vec2 corners[4] = {{r.X, r.Y}, {r.X + r.W, r.Y}, {r.X, r.Y + r.H}, {r.X + r.W, r.Y + r.H}};
    // All four corners are converted, since a target turned relative to this node has its extremes
    // at different corners. The result is the upright box around it: a 100 by 100 target turned by
    // 45 degrees gives a hole about 141 wide.
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 p = outer->WorldToLocal(inner->LocalToWorld(corners[i]));
        if (i == 0) {
            inner_lb = inner_rt = p;
            continue;
        }
        inner_lb = {std::min(inner_lb.X, p.X), std::min(inner_lb.Y, p.Y)};
        inner_rt = {std::max(inner_rt.X, p.X), std::max(inner_rt.Y, p.Y)};
    }
    const engine::Rect own = outer->LocalRect();
    outer_lb = {own.X, own.Y};
    outer_rt = {own.X + own.W, own.Y + own.H};
}

void UIHollowOutImage::RefreshBounds() {
    CalcBounds();
    SetAllDirty();
}

void UIHollowOutImage::OnPopulateMesh(engine::UiMesh& mesh) {
    if (Radius < 0) Radius = 0;
    // Written back to the field and at least 1, because the arc step below divides by it.
    if (TriangleNum < 1) TriangleNum = 1;
    const SDL_Color color = engine::ToVertexColor(_color);
    mesh.AddVertex(outer_lb, color);                  // 0
    mesh.AddVertex({outer_lb.X, outer_rt.Y}, color);  // 1
    mesh.AddVertex(outer_rt, color);                  // 2
    mesh.AddVertex({outer_rt.X, outer_lb.Y}, color);  // 3
    mesh.AddVertex(inner_lb, color);                  // 4
    mesh.AddVertex({inner_lb.X, inner_rt.Y}, color);  // 5
    mesh.AddVertex(inner_rt, color);                  // 6
    mesh.AddVertex({inner_rt.X, inner_lb.Y}, color);  // 7
    // Without a hole, vertices 4 to 7 stay in the mesh but no triangle uses them.
    if (!ShowHollowOut) {
        mesh.AddTriangle(0, 1, 2);
        mesh.AddTriangle(2, 3, 0);
        return;
    }
    // The frame between the two rectangles.
    mesh.AddTriangle(0, 1, 4);
    mesh.AddTriangle(1, 4, 5);
    mesh.AddTriangle(1, 5, 2);
    mesh.AddTriangle(2, 5, 6);
    mesh.AddTriangle(2, 6, 3);
    mesh.AddTriangle(6, 3, 7);
    mesh.AddTriangle(4, 7, 3);
    mesh.AddTriangle(0, 4, 3);

    // Rounded corners: each fills the space between a sharp corner of the hole and its arc.
    const float w = std::fabs(inner_rt.X - inner_lb.X);
    // Half the width is the upper limit, where the left and right arcs meet. For a hole 200 wide,
    // Radius 4 gives 50, while Radius 1 and Radius 0 both give 100.
    const float r = Radius == 0 ? w / 2 : std::min(w / Radius, w / 2);
    constexpr float pi = std::numbers::pi_v<float>;
    struct Corner {
        int Vertex;
        engine::Vec2 Centre;
        float Start;
    };
    // Each arc is a quarter turn counter-clockwise from Start about a centre lying r inwards on
    // both axes. The left-bottom one runs from pi (its leftmost point) to 3 pi / 2 (its lowest).
    const Corner corners[4] = {
        {4, {inner_lb.X + r, inner_lb.Y + r}, pi},
        {5, {inner_lb.X + r, inner_rt.Y - r}, pi / 2},
        {6, {inner_rt.X - r, inner_rt.Y - r}, 0},
        {7, {inner_rt.X - r, inner_lb.Y + r}, 3 * pi / 2},
    };
    // TriangleNum 3 gives steps of 30 degrees: four points and three triangles a corner. With 1
    // the corner is a straight cut.
    const float step = (pi / 2) / static_cast<float>(TriangleNum);
    for (const Corner& c : corners) {
        int previous = -1;
        for (int k = 0; k <= TriangleNum; ++k) {
            const float a = c.Start + step * static_cast<float>(k);
            const int point =
                mesh.AddVertex({c.Centre.X + r * std::cos(a), c.Centre.Y + r * std::sin(a)}, color);
            // A fan from the sharp corner; the first arc point has no predecessor and only starts
            // it.
            if (previous >= 0) mesh.AddTriangle(c.Vertex, previous, point);
            previous = point;
        }
    }
    AddSoftEdge(mesh, r, color);
}

// Lays four closed outlines with equal point counts inside the hole and joins each to the one
// before. The fade itself comes from blending vertex alpha across the triangles.
void UIHollowOutImage::AddSoftEdge(engine::UiMesh& mesh, float r, SDL_Color color) const {
    const float w = std::fabs(inner_rt.X - inner_lb.X), h = std::fabs(inner_rt.Y - inner_lb.Y);
    // Kept 1 unit short of half the smaller side, so the innermost outline cannot cross itself. A
    // 60 by 40 hole with Feather 30 gets a band of 19; a side of 2 or less gets none.
    const float feather = std::min(Feather, std::min(w, h) / 2 - 1);
    if (feather <= 0) return;
    constexpr float pi = std::numbers::pi_v<float>;
    // Rings around the hole, from its edge inwards: the rounded outline of the hole (the mask's
    // colour), then outlines inset by part of the band, fading to clear. An eased fade: most of
    // the darkening sits near the edge.
    struct Ring {
        float Inset, Alpha;
    };
    // With a band of 20 and a mask alpha of 200, the outlines lie 0, 6, 12 and 20 units in, with
    // alphas 200, 90, 28 and 0.
    const Ring rings[] = {{0, 1}, {0.3f, 0.45f}, {0.6f, 0.14f}, {1, 0}};
    const int perCorner = std::max(TriangleNum, 1);
    // Corners in order around the hole (counter-clockwise): left-bottom, right-bottom, right-top,
    // left-top, each with the direction towards the hole's inside and the angle its arc starts at.
    struct Corner {
        engine::Vec2 Point, Inside;
        float Start;
    };
    const Corner corners[4] = {
        {inner_lb, {1, 1}, pi},
        {{inner_rt.X, inner_lb.Y}, {-1, 1}, 3 * pi / 2},
        {inner_rt, {-1, -1}, 0},
        {{inner_lb.X, inner_rt.Y}, {1, -1}, pi / 2},
    };
    const int loop = 4 * (perCorner + 1);
    int first = -1;
    for (const Ring& ring : rings) {
        const float inset = feather * ring.Inset;
        const float radius = std::max(r - inset, 0.f);
        // While the inset is below r the arc's centre stays put and only its radius shrinks: r 10
        // and inset 6 give radius 4, reach 10. At inset 12 the radius is 0 and reach 12, so the
        // corner's points all fall on one spot, but their number, which the joining relies on, is
        // unchanged.
        const float reach = inset + radius;  // from the sharp corner to the arc's centre, each way
        SDL_Color c = color;
        c.a = static_cast<Uint8>(std::lround(color.a * ring.Alpha));
        const int start = static_cast<int>(mesh.VertexCount());
        for (const Corner& corner : corners) {
            const engine::Vec2 centre{corner.Point.X + corner.Inside.X * reach,
                                      corner.Point.Y + corner.Inside.Y * reach};
            for (int k = 0; k <= perCorner; ++k) {
                const float a =
                    corner.Start + (pi / 2) * static_cast<float>(k) / static_cast<float>(perCorner);
                mesh.AddVertex({centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)}, c);
            }
        }
        if (first >= 0)
            for (int i = 0; i < loop; ++i) {
                // The remainder closes the loop: with 8 points, point 7 joins point 0.
                const int j = (i + 1) % loop;
                mesh.AddTriangle(first + i, first + j, start + i);
                mesh.AddTriangle(first + j, start + j, start + i);
            }
        first = start;
    }
}

// A key missing from the JSON keeps the field's present value. Radius and TriangleNum are not
// limited here but when the mesh is built.
void UIHollowOutImage::Load(const nlohmann::json& j) {
    engine::MeshGraphic::Load(j);
    Radius = j.value("Radius", Radius);
    TriangleNum = j.value("TriangleNum", TriangleNum);
    realtimeRefresh = j.value("realtimeRefresh", realtimeRefresh);
    ShowHollowOut = j.value("ShowHollowOut", ShowHollowOut);
    Feather = j.value("Feather", Feather);
}

void UIHollowOutImage::BindRefs(const engine::TemplateRefs& refs) {
    if (refs.Has("inner_trans")) inner_trans = engine::Handle<engine::Node>(refs.GetNode("inner_trans"));
}
