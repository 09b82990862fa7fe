// The tutorial's see-through mask: its eight-vertex frame, the rounded corners of the hole,
// the soft edge, and what it looks like on screen.
#include "UiFixture.h"

#include <cmath>
#include <numbers>

namespace {

using engine::Vec2;

// Holds the one mask layout that the tests share, so the expected coordinates in all of them come
// from the same 300 x 200 window.
class HollowOutTest : public uitest::UiFixture {
protected:
    // A full-screen mask with a 300 x 200 window centred at (100, 200): the hole spans
    // x -50..250 and y 100..300 in the mask's space.
    UIHollowOutImage* Mask(const std::string& settings) {
        // `settings` is pasted right after the "refs" object, so it must start with a comma, as in
        // `, "Radius": 4`. The mask stretches over PanelCanvas, which is why its outer corners are
        // expected at (-540, -960) and (540, 960).
        engine::Node* n =
            Add(R"({"name": "Guide", "stretch": true, "components": [{"type": "UIHollowOutImage",
              "color": "#000000CC", "refs": {"inner_trans": "Window"})" +
                    settings + R"(}],
            "children": [{"name": "Window", "size": [300, 200], "pos": [100, 200]}]})",
                ui->PanelCanvas.Get());
        return n->GetComponent<UIHollowOutImage>();
    }
    // The red channel of one pixel of the renderer's last frame.
    static int Red(engine::Renderer& renderer, int x, int y) {
        // RGBA32 fixes the byte order in memory, so byte 0 is red on any machine. The pixel comes
        // from the renderer's current target, so Render has to be called first.
        Uint8 p[4];
        SDL_Rect at{x, y, 1, 1};
        SDL_RenderReadPixels(renderer.Sdl(), &at, SDL_PIXELFORMAT_RGBA32, p, 4);
        return static_cast<int>(p[0]);
    }
    // `what` names the point in the failure message, which helps when the call sits in a loop over
    // vertices.
    static void ExpectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.X, b.X, 1e-3) << what;
        EXPECT_NEAR(a.Y, b.Y, 1e-3) << what;
    }
};

TEST_F(HollowOutTest, TheFrameIsEightVerticesAndEightTriangles) {
    UIHollowOutImage* mask = Mask(R"(, "Radius": 2, "TriangleNum": 2)");
    ExpectNear(mask->inner_lb, {-50, 100}, "inner_lb");
    ExpectNear(mask->inner_rt, {250, 300}, "inner_rt");
    ExpectNear(mask->outer_lb, {-540, -960}, "outer_lb");
    ExpectNear(mask->outer_rt, {540, 960}, "outer_rt");
    const engine::UiMesh& mesh = mask->GetMesh();
    // Vertices 0 to 3 are the outer corners and 4 to 7 the hole's, both in the order left-bottom,
    // left-top, right-top, right-bottom. Vertex i + 4 is therefore the hole corner that belongs to
    // outer corner i.
    const Vec2 expected[8] = {{-540, -960}, {-540, 960}, {540, 960}, {540, -960},
                              {-50, 100},   {-50, 300},  {250, 300}, {250, 100}};
    for (int i = 0; i < 8; ++i)
        ExpectNear(mesh.Positions[static_cast<std::size_t>(i)], expected[i], "frame vertex");
    // Two triangles per side: left (0,1,4 and 1,4,5), top (1,5,2 and 2,5,6), right (2,6,3 and
    // 6,3,7) and bottom (4,7,3 and 0,4,3). The winding is mixed, so the test pins the exact index
    // order and not just the area covered.
    const std::vector<int> frame = {0, 1, 4, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 6, 3, 7, 4, 7, 3, 0, 4, 3};
    EXPECT_EQ(std::vector<int>(mesh.Indices.begin(), mesh.Indices.begin() + 24), frame);
    // Each corner adds TriangleNum triangles, here 2, giving 8 + 8 = 16.
    EXPECT_EQ(mesh.TriangleCount(), 8u + 4u * 2u);
    // A fan of 2 triangles needs 3 arc points and reuses the frame's sharp corner as its tip, so 8
    // + 4 * 3 = 20 vertices.
    EXPECT_EQ(mesh.VertexCount(), 8u + 4u * 3u);
    // The colour, rounded to 8 bits, on every vertex.
    for (const SDL_Color& c : mesh.Colors)
        EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 204);
    // Half alpha shows the rounding: 0.5 * 255 = 127.5 becomes 128, where cutting off would give
    // 127. The mesh is fetched again to see the new colour.
    mask->SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    const SDL_Color c = mask->GetMesh().Colors[5];
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{51, 102, 153, 128}));

    mask->ShowHollowOut = false;
    // ShowHollowOut is a plain field, so writing it doesn't rebuild the mesh. The mask has to be
    // marked dirty by hand before GetMesh shows the change.
    mask->SetAllDirty();
    // Without the hole two triangles cover the outer rectangle. The four hole vertices stay in the
    // buffer, but no index refers to them.
    EXPECT_EQ(mask->GetMesh().Indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mask->GetMesh().VertexCount(), 8u);
}

TEST_F(HollowOutTest, CornersAreFansAlongQuarterArcs) {
    UIHollowOutImage* mask = Mask(R"(, "Radius": 4, "TriangleNum": 3)");
    const engine::UiMesh& mesh = mask->GetMesh();
    // Radius is a divisor of the width, not a length: a larger value gives a smaller corner. Here
    // 300 / 4 = 75 is below the limit of 150.
    const float r = 75;  // min(300 / 4, 300 / 2)
    // One rounded corner: the frame vertex its fan starts from, the centre of its arc (the corner
    // moved inwards by r on both axes) and the angle where its quarter turn begins.
    struct Corner {
        int Vertex;
        Vec2 Centre;
        float Start;
    };
    constexpr float pi = std::numbers::pi_v<float>;
    const Corner corners[4] = {{4, {-50 + r, 100 + r}, pi},
                               {5, {-50 + r, 300 - r}, pi / 2},
                               {6, {250 - r, 300 - r}, 0},
                               {7, {250 - r, 100 + r}, 3 * pi / 2}};
    // Triangles 0 to 7 are the frame. `t` runs on across all four corners, so the fans must follow
    // it in the order of the table above.
    std::size_t t = 8;  // the first corner triangle
    for (const Corner& c : corners) {
        for (int k = 0; k < 3; ++k, ++t) {
            const int* tri = &mesh.Indices[t * 3];
            EXPECT_EQ(tri[0], c.Vertex) << "each fan starts at the sharp corner";
            for (int e = 0; e < 2; ++e) {
                // Each triangle spans a third of the quarter turn. For the left-bottom corner the
                // arc points lie at 180, 210, 240 and 270 degrees, and the end of one triangle is
                // the start of the next.
                const float a = c.Start + (pi / 2) / 3 * static_cast<float>(k + e);
                ExpectNear(mesh.Positions[static_cast<std::size_t>(tri[1 + e])],
                           {c.Centre.X + r * std::cos(a), c.Centre.Y + r * std::sin(a)}, "arc point");
            }
        }
    }
    // 8 + 4 * 3 = 20 triangles were visited, so nothing follows the last fan.
    EXPECT_EQ(t, mesh.TriangleCount());
    // The arcs meet the hole's edges: the left-bottom one runs from the left edge to the bottom edge.
    ExpectNear(mesh.Positions[8], {-50, 100 + r}, "arc start");
    // Three triangles use four arc points, so the first corner owns vertices 8 to 11 and 11 is its
    // last.
    ExpectNear(mesh.Positions[11], {-50 + r, 100}, "arc end");
}

TEST_F(HollowOutTest, ZeroTrianglesAndANegativeRadiusDrawAsOneTriangleAndHalfTheWidth) {
    UIHollowOutImage* odd = Mask(R"(, "Radius": -1, "TriangleNum": 0)");
    // A copy, so it can be compared with the second mask's mesh whatever happens to the first mask
    // afterwards.
    const engine::UiMesh oddMesh = odd->GetMesh();
    // The corrected values are written back into the fields, 0 to 1 and -1 to 0, so both masks end
    // up with the same settings.
    EXPECT_EQ(odd->TriangleNum, 1);
    EXPECT_EQ(odd->Radius, 0);
    UIHollowOutImage* plain = Mask(R"(, "Radius": 0, "TriangleNum": 1)");
    const engine::UiMesh& plainMesh = plain->GetMesh();
    EXPECT_EQ(oddMesh.Indices, plainMesh.Indices);
    // Fatal, because the loop and the fixed indices below read up to vertex 15. One triangle per
    // corner needs two arc points: 8 + 4 * 2 = 16.
    ASSERT_EQ(oddMesh.VertexCount(), 8u + 4u * 2u);
    for (std::size_t i = 0; i < oddMesh.VertexCount(); ++i)
        ExpectNear(oddMesh.Positions[i], plainMesh.Positions[i], "same mesh");
    // r = 300 / 2: the left-bottom fan is one triangle from the corner to two arc ends.
    ExpectNear(oddMesh.Positions[8], {-50, 100 + 150}, "left edge");
    ExpectNear(oddMesh.Positions[9], {-50 + 150, 100}, "bottom edge");
    // The frame takes 8 * 3 = 24 indices, so the first fan starts at index 24.
    EXPECT_EQ((std::vector<int>(oddMesh.Indices.begin() + 24, oddMesh.Indices.begin() + 27)),
              (std::vector<int>{4, 8, 9}));
}

TEST_F(HollowOutTest, TheHoleFollowsItsNodeWhenAskedOrEveryFrame) {
    UIHollowOutImage* mask = Mask(R"(, "Radius": 4)");
    engine::Node* window = mask->GetNode()->Find("Window");
    // Centred at the origin, the 300 x 200 window spans x -150..150 and y -100..100. The mask
    // keeps the old bounds after a frame because realtimeRefresh is off.
    window->SetAnchoredPosition({0, 0});
    Frames(1);
    ExpectNear(mask->inner_lb, {-50, 100}, "not followed by itself");
    mask->RefreshBounds();
    ExpectNear(mask->inner_lb, {-150, -100}, "refreshed");
    // The mesh has followed without a separate SetAllDirty: RefreshBounds is enough to bring both
    // the bounds and the vertices up to date.
    ExpectNear(mask->GetMesh().Positions[4], {-150, -100}, "and redrawn");

    mask->realtimeRefresh = true;
    window->SetLocalRotationZ(90);  // turned: the hole is the turned rectangle's bounds
    // The scale applies along the window's own x axis, making it 600 x 200. The quarter turn then
    // swaps the sides, so the bounds are 200 wide and 600 high: x -100..100, y -300..300.
    window->SetLocalScale(engine::Vec3{2, 1, 1});
    Frames(1);
    ExpectNear(mask->inner_lb, {-100, -300}, "turned and stretched");
    ExpectNear(mask->inner_rt, {100, 300}, "turned and stretched");
}

TEST_F(HollowOutTest, OnScreenTheHoleIsClearAndItsCornersAreRound) {
    Mask(R"(, "Radius": 4, "TriangleNum": 6)");
    auto renderer = engine::Renderer::CreateOffscreen();
    renderer->Render(*Scene());
    auto pixel = [&](int x, int y) { return Red(*renderer, x, y); };
    // Hole: screen x 490..790, y 660..860 (centre 640, 760).
    const int clear = pixel(640, 760), dark = pixel(100, 100);
    EXPECT_GT(clear, 200) << "the background shows through the hole";
    EXPECT_LT(dark, 80) << "the rest is darkened";
    // This pixel is 3 in from the hole's left and bottom edges. With r = 75 the arc's centre is at
    // (565, 785), about 102 pixels away, so the point lies outside the arc and under the corner
    // fan.
    EXPECT_LT(pixel(493, 857), 80) << "the sharp corner is covered";
    // The same distance from the left edge but halfway up, far from both arcs, so nothing covers
    // it.
    EXPECT_GT(pixel(493, 760), 200) << "the straight part of the edge is open";
    EXPECT_GT(pixel(640, 858), 200);
    // The opposite corner, right and top, 3 pixels in from both edges.
    EXPECT_LT(pixel(787, 663), 80);
    // Added later to the same canvas, so it draws over the first mask. Its hole would also be
    // centred at the origin, but with ShowHollowOut off it covers the pixel that was clear before.
    engine::Node* hidden = Add(R"({"name": "Off", "stretch": true, "components": [{"type": "UIHollowOutImage",
        "color": "#000000CC", "ShowHollowOut": false, "refs": {"inner_trans": "W"}}],
        "children": [{"name": "W", "size": [300, 200]}]})",
                               ui->PanelCanvas.Get());
    renderer->Render(*Scene());
    EXPECT_LT(pixel(640, 760), 80) << "without the hole everything is covered";
    (void)hidden;
}

TEST_F(HollowOutTest, ASoftEdgeFadesFromTheMaskAtTheHolesEdgeToClearInside) {
    // Without a feather the mesh is the frame and the corners alone (see above); with one, rings
    // inside the hole follow its rounded outline.
    UIHollowOutImage* mask = Mask(R"(, "Radius": 10, "TriangleNum": 4, "Feather": 20)");
    const engine::UiMesh& mesh = mask->GetMesh();
    // The vertex count the same mask would have without a feather: 8 for the frame and 5 arc
    // points for each corner's 4 triangles, 28 in all. Vertices from there on belong to the soft
    // edge.
    const std::size_t sharp = 8 + 4 * 5;
    ASSERT_GT(mesh.VertexCount(), sharp);
    int edge = 0, cleared = 0;
    for (std::size_t i = sharp; i < mesh.VertexCount(); ++i) {
        const Vec2 p = mesh.Positions[i];
        EXPECT_GE(p.X, -50 - 1e-3f);
        EXPECT_LE(p.X, 250 + 1e-3f);
        EXPECT_GE(p.Y, 100 - 1e-3f);
        EXPECT_LE(p.Y, 300 + 1e-3f) << "the soft edge lies inside the hole";
        // Touching one of the four sides is enough to count as on the edge. Points on the rounded
        // corners usually touch none of them, so their colour isn't checked here.
        const bool onEdge = std::fabs(p.X + 50) < 1e-3f || std::fabs(p.X - 250) < 1e-3f ||
                            std::fabs(p.Y - 100) < 1e-3f || std::fabs(p.Y - 300) < 1e-3f;
        if (onEdge) {
            EXPECT_EQ(mesh.Colors[i].a, 204) << "the mask's own colour where the hole begins";
        }
        edge += onEdge;
        cleared += mesh.Colors[i].a == 0;
    }
    // Both counts have to be above zero, or the checks in the loop could have passed without a
    // single vertex at the edge or a fully clear one.
    EXPECT_GT(edge, 0);
    EXPECT_GT(cleared, 0);

    // On screen: dark at the edge, lighter a little inside, clear in the middle (hole: screen
    // x 490..790, y 660..860).
    auto renderer = engine::Renderer::CreateOffscreen();
    renderer->Render(*Scene());
    auto pixel = [&](int x, int y) { return Red(*renderer, x, y); };
    // The samples lie 1, 10, 30 and 150 pixels in from the hole's left edge at x 490. Row 760 is
    // the hole's middle, and corners of 300 / 10 = 30 pixels don't reach it.
    const int atEdge = pixel(491, 760), inside = pixel(500, 760), deeper = pixel(520, 760),
              middle = pixel(640, 760);
    // The limit is a little looser than the 80 used for a sharp mask, because one pixel inside the
    // hole the fade may already have begun.
    EXPECT_LT(atEdge, 90);
    EXPECT_GT(inside, atEdge);
    EXPECT_GT(deeper, inside);
    EXPECT_GT(middle, 200);
}

}  // namespace
