// Scroll views (drag, glide, limits, clipping) and program-built meshes, with colour tweens.
#include "UiSceneFixture.h"

#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace {

using engine::ScrollView;
using engine::Vec2;

// A 600 x 400 window at the screen centre (screen y 760..1160) over a list of ten 100-unit rows.
class ScrollViewTest : public uitest::UiScene {
protected:
    // Rows are 100 apart and 90 tall, placed around the content's centre: with ten rows, row 0
    // sits at 450 and row 9 at -450. The content hangs from the window's top edge, so position 0
    // shows the first row and the largest offset is rows * 100 - 400, which is 600 for ten rows.
    ScrollView* List(int rows = 10, bool inertia = false) {
        std::string children;
        for (int i = 0; i < rows; ++i) {
            if (i) children += ",";
            children += R"({"name": "Row)" + std::to_string(i) + R"(", "size": [560, 90], "pos": [0, )" +
                        std::to_string(rows * 50 - 50 - 100 * i) +
                        R"(], "components": [{"type": "Image", "color": "#3366FF"}, {"type": "Button"}]})";
        }
        engine::Node* n = Add(R"({"name": "List", "size": [600, 400], "components": [{"type": "Image"},
              {"type": "ScrollView", "inertia": )" +
                              std::string(inertia ? "true" : "false") + R"(, "refs": {"Content": "Content"}}],
            "children": [{"name": "Content", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                          "size": [0, )" +
                              std::to_string(rows * 100) + R"(], "children": [)" + children + "]}]}");
        for (int i = 0; i < rows; ++i) {
            auto* button = n->Find("Content/Row" + std::to_string(i))->GetComponent<engine::Button>();
            // The index is copied for each row, while the shared list is reached through the
            // fixture, so taps are recorded in the order they happen.
            button->AddListener([this, i] { clicked.push_back(i); });
        }
        return n->GetComponent<ScrollView>();
    }
    float Y(ScrollView* s) { return s->ContentPosition().Y; }
    std::vector<int> clicked;
};

TEST_F(ScrollViewTest, DraggingMovesTheContentAndStopsAtBothEnds) {
    ScrollView* list = List();
    EXPECT_FLOAT_EQ(Y(list), 0);
    EXPECT_FLOAT_EQ(list->NormalizedPosition().Y, 1) << "at the top";

    Drag({540, 1100}, {540, 800});  // finger up 300 px: the list follows it
    EXPECT_NEAR(Y(list), 300, 0.5);
    Drag({540, 1100}, {540, 100});
    // The finger asks for 300 + 1000 = 1300, and the limit of 600 holds it.
    EXPECT_NEAR(Y(list), 600, 0.5) << "no further than the last row";
    // The normalized position runs the other way from the offset: 1 at the top, 0 at the bottom,
    // so 0.5 below means 300.
    EXPECT_NEAR(list->NormalizedPosition().Y, 0, 1e-4);
    Drag({540, 800}, {540, 1900});
    EXPECT_NEAR(Y(list), 0, 0.5) << "no further than the first row";
    Drag({540, 1000}, {900, 1000});
    EXPECT_NEAR(list->ContentPosition().X, 0, 0.01) << "a vertical list does not move sideways";
    EXPECT_TRUE(clicked.empty()) << "a drag is not a tap";

    list->SetContentPosition({0, 5000});
    // Positions set from code obey the same limits as a drag.
    EXPECT_NEAR(Y(list), 600, 0.5);
    list->SetContentPosition({0, -40});
    EXPECT_NEAR(Y(list), 0, 0.5);
    list->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(Y(list), 300, 0.5);
}

TEST_F(ScrollViewTest, ShortContentStaysAtTheTop) {
    // Three rows are 300 tall in a 400 window, which leaves nothing to scroll, so drags in either
    // direction must end at 0.
    ScrollView* list = List(3);
    Drag({540, 1000}, {540, 800});
    EXPECT_NEAR(Y(list), 0, 0.5);
    Drag({540, 900}, {540, 1100});
    EXPECT_NEAR(Y(list), 0, 0.5);
}

TEST_F(ScrollViewTest, AFlickGlidesOnButNeverPastTheEnd) {
    ScrollView* list = List(10, true);
    // Covers 140 px in four frames, 35 a frame, so the finger is still moving when it lifts and
    // the list has a speed to glide with.
    Drag({540, 1100}, {540, 960}, 4);
    const float released = Y(list);
    Frames(10);
    const float glided = Y(list);
    EXPECT_GT(glided, released + 20) << "it keeps moving after the finger lifts";
    // Gives the glide ample time to die out; the extra ten frames further down then prove that the
    // list rests and does not creep.
    Frames(240);
    EXPECT_NEAR(list->Velocity().Y, 0, 1e-3);
    const float rest = Y(list);
    Frames(10);
    EXPECT_FLOAT_EQ(Y(list), rest) << "and then comes to rest";
    EXPECT_LE(rest, 600.5f);

    // A hard flick toward the end stops exactly there.
    Drag({540, 1150}, {540, 770}, 2);
    // The drag above moves 190 px a frame, far faster than the first flick, so the glide runs into
    // the limit and must be held at 600 with no overshoot left.
    Frames(300);
    EXPECT_NEAR(Y(list), 600, 0.5);
}

TEST_F(ScrollViewTest, OnlyRowsInsideTheWindowCanBeTapped) {
    List();
    Tap({540, 760 + 50});  // row 0
    EXPECT_EQ(clicked, std::vector<int>{0});
    Tap({540, 760 + 550});  // row 5 lies below the window: clipped away
    // 760 + 550 is 1310, below the window's bottom edge at 1160. The row is there in the content,
    // so only clipping can keep the tap from it.
    EXPECT_EQ(clicked, std::vector<int>{0});
    Drag({540, 1100}, {540, 800});  // the list moves up 300: row 5 now sits at 760 + 250
    Tap({540, 760 + 250});
    // The drag started and ended over rows too, yet adds no entry: only the two taps inside the
    // window count.
    EXPECT_EQ(clicked, (std::vector<int>{0, 5}));

    Render();
    // Matches the rows' #3366FF, whose red is 51 and blue 255.
    auto blue = [](const uitest::Rgba& p) { return p.B > 200 && p.R < 90; };
    EXPECT_GE(InkColumns(200, 880, 770, 1150, blue).first, 0) << "rows show inside the window";
    EXPECT_EQ(InkColumns(200, 880, 1170, 1400, blue).first, -1) << "and nowhere below it";
    EXPECT_EQ(InkColumns(200, 880, 500, 750, blue).first, -1) << "or above it";
}

class MeshGraphicTest : public uitest::UiScene {};

TEST_F(MeshGraphicTest, AProgramBuiltTriangleIsDrawnInTheGraphicsColour) {
    // There are four vertices, 0 to 3, so the second triangle's index 9 names none and only the
    // first triangle remains.
    engine::Node* n = Add(R"({"size": [400, 400], "components": [{"type": "MeshGraphic", "color": "#FF0000",
        "positions": [[-200, -200], [200, -200], [-200, 200], [0, 0]], "indices": [0, 1, 2, 0, 1, 9]}]})");
    auto* mesh = n->GetComponent<engine::MeshGraphic>();
    EXPECT_EQ(mesh->GetMesh().TriangleCount(), 1u) << "a triangle naming a missing vertex is left out";
    Render();
    // Lower-left half of the square (screen: below the diagonal from top-left to bottom-right).
    EXPECT_TRUE(uitest::Reddish(Pixel(540 - 150, 960 + 150)));
    // The triangle covers the half where x + y is below 0 in the node's own units, with y up:
    // (-150, -150) is inside, (150, 150) is not.
    EXPECT_FALSE(uitest::Reddish(Pixel(540 + 150, 960 - 150)));

    // Colour and alpha follow the graphic, halfway through a tween too.
    mesh->SetColor({1, 0, 0, 0});
    engine::GraphicTweens::ToColor(mesh, {0, 0, 1, 1}, 1.f).SetEase(engine::Ease::Linear);
    engine::FrameLoop::Instance().RunSeconds(0.5);
    EXPECT_NEAR(mesh->GetColor().B, 0.5f, 0.03f);
    EXPECT_NEAR(mesh->GetColor().A, 0.5f, 0.03f);
    // The tween has to reach the vertex colours as well as the graphic's own: half of 255 is about
    // 128.
    EXPECT_NEAR(mesh->GetMesh().Colors[0].b, 128, 8);
    // Brings the total to 1.1 s, past the tween's one second, so the end colour must be exact.
    engine::FrameLoop::Instance().RunSeconds(0.6);
    EXPECT_EQ(mesh->GetColor(), (engine::Color{0, 0, 1, 1}));
    Render();
    const uitest::Rgba p = Pixel(540 - 150, 960 + 150);
    EXPECT_TRUE(p.B > 240 && p.R < 15) << p.R << "," << p.G << "," << p.B;
}

// A mesh that stays put is drawn once into a picture that lives only as a texture; another
// renderer (the texture gone with the old one) paints it again.
TEST_F(MeshGraphicTest, AStillMeshDrawsTheSameOnEveryRenderer) {
    Add(R"({"size": [400, 400], "components": [{"type": "MeshGraphic", "color": "#FF0000",
        "positions": [[-200, -200], [200, -200], [-200, 200]], "indices": [0, 1, 2]}]})");
    // The node stays the same in all rounds and only the renderer is replaced, so anything the
    // mesh remembers about its old picture is put to the test.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        renderer.reset();
        Render();  // a new offscreen renderer each time
        EXPECT_TRUE(uitest::Reddish(Pixel(540 - 150, 960 + 150)));
        EXPECT_FALSE(uitest::Reddish(Pixel(540 + 150, 960 - 150)));
    }
}

TEST_F(MeshGraphicTest, ATweenOfAGoneGraphicEndsQuietly) {
    engine::Node* n =
        Add(R"({"size": [100, 100], "components": [{"type": "Image"}, {"type": "CanvasGroup"}]})");
    auto* image = n->GetComponent<engine::Image>();
    auto fade = engine::GraphicTweens::Fade(image, 0.f, 1.f);
    // Shorter than the image's fade on purpose: after 30 frames this one has arrived at 0.2 while
    // the other is still on its way.
    auto group = engine::GraphicTweens::Fade(n->GetComponent<engine::CanvasGroup>(), 0.2f, 0.5f);
    Frames(30);
    EXPECT_GT(image->Alpha(), 0.f);
    EXPECT_LT(image->Alpha(), 1.f);
    EXPECT_NEAR(n->GetComponent<engine::CanvasGroup>()->Alpha, 0.2f, 1e-4);
    // The image's fade is still running here, so its target disappears in mid-tween and the
    // following frames must end it without using the image.
    n->Destroy();
    Frames(60);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
