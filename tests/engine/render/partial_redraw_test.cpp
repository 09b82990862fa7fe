// A window draws only what changed since the last frame. Whatever changes — a picture moves,
// a text is rewritten, a node goes away, two overlapping pictures swap places, the screen changes
// shape — the partly redrawn canvas must equal a canvas drawn whole from scratch.
#include "engine/render/Graphic.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace engine;

namespace {
// Reads the whole canvas back as tightly packed RGBA, 4 bytes a pixel: 1080 by 1920 gives 8294400
// bytes. The size is asked for on each call because one step changes the screen.
std::vector<Uint8> Pixels(Renderer& r) {
    Vec2 canvas = FrameLoop::Instance().CanvasSize();
    int w = static_cast<int>(canvas.X), h = static_cast<int>(canvas.Y);
    std::vector<Uint8> out(static_cast<std::size_t>(w) * h * 4);
    SDL_RenderReadPixels(r.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
    return out;
}

// A picture of colour bands, a see-through stripe across its middle.
SpritePtr Bands(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x * 255 / w);
            p[1] = static_cast<Uint8>(y * 255 / h);
            p[2] = static_cast<Uint8>((x + y) % 64 * 4);
            p[3] = std::abs(y - h / 2) < h / 20 ? 96 : 255;
        }
    return std::make_shared<Sprite>(s, "bands");
}

Image* Square(Node* parent, const char* name, Vec2 pos, Color color, Vec2 size = {120, 90}) {
    Node* n = parent->CreateChild(name);
    n->SetSize(size);
    n->SetLocalPosition({pos.X, pos.Y, 0});
    auto* image = n->AddComponent<Image>();
    image->SetColor(color);
    return image;
}
}  // namespace

TEST(PartialRedraw, ChangedAreasRedrawnEqualAWholeFrame) {
    struct Step {
        const char* What;
        std::function<void(Node& scene)> Change;
    };
    engine::EngineState::Start();
    Node& scene = *FrameLoop::Instance().Scene();
    // A screen-filling picture stretched to cover the screen, reaching past its sides (drawn from
    // a copy scaled once, whose texture each renderer makes anew).
    Image* picture = Square(&scene, "Picture", {0, 0}, {1, 1, 1, 1}, {1080, 1920});
    picture->SetSprite(Bands(300, 400));
    picture->Envelope = true;
    Square(&scene, "Back", {0, 0}, {0.2f, 0.4f, 0.9f, 1}, {900, 1500});
    Square(&scene, "A", {-200, 300}, {1, 0, 0, 1});
    Square(&scene, "B", {-150, 330}, {0, 1, 0, 0.6f});
    Image* c = Square(&scene, "C", {250, -400}, {1, 1, 0, 1});
    Node* textNode = scene.CreateChild("Text");
    textNode->SetSize({400, 80});
    textNode->SetLocalPosition({0, -100, 0});
    auto* label = textNode->AddComponent<Label>();
    label->FontSize = 48;
    label->Wrap = false;  // a long text overhangs its box
    label->SetText("Hello");

    std::vector<Step> steps = {
        {"a picture moves",
         [](Node& s) {
             s.Find("A")->SetLocalPosition({-100, 100, 0});
         }},
        {"a picture turns and fades",
         [c](Node&) {
             c->GetNode()->SetLocalRotationZ(30);
             c->SetAlpha(0.5f);
         }},
        {"a text grows past its box",
         [label](Node&) { label->SetText("A much longer line than the box holds"); }},
        {"a text shrinks", [label](Node&) { label->SetText("Hi"); }},
        {"overlapping pictures swap places", [](Node& s) { s.Find("A")->SetSiblingIndex(3); }},
        {"a node goes away", [](Node& s) { s.Find("B")->Destroy(); }},
        {"a picture moves over the stretched one's see-through stripe",
         [](Node& s) {
             s.Find("C")->SetLocalPosition({480, 20, 0});
         }},
        {"the screen gets taller", [](Node&) { FrameLoop::Instance().SetScreenSize(1080, 2400); }},
        {"nothing at all", [](Node&) {}},
    };

    auto partial = Renderer::CreateOffscreen();
    ASSERT_NE(partial, nullptr);
    partial->Render(scene);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change(scene);
        FrameLoop::Instance().Step(0);  // removals happen at the end of a frame
        bool drew = partial->RenderIfChanged(scene);
        EXPECT_EQ(drew, std::string(step.What) != "nothing at all");
        std::vector<Uint8> got = Pixels(*partial);
        auto whole = Renderer::CreateOffscreen();
        whole->Render(scene);
        std::vector<Uint8> want = Pixels(*whole);
        ASSERT_EQ(got.size(), want.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) ++differ;
        EXPECT_EQ(differ, 0u);
        whole.reset();
        partial->Invalidate();  // the whole renderer took the textures: draw everything next time
        partial->Render(scene);
    }
    partial.reset();
    engine::EngineState::Reset();
}

TEST(PartialRedraw, ASmallChangeRedrawsASmallArea) {
    engine::EngineState::Start();
    Node& scene = *FrameLoop::Instance().Scene();
    Square(&scene, "Back", {0, 0}, {0.2f, 0.4f, 0.9f, 1}, {1080, 1920});
    Image* dot = Square(&scene, "Dot", {0, 0}, {1, 1, 1, 1}, {40, 40});
    auto r = Renderer::CreateOffscreen();
    ASSERT_TRUE(r->RenderIfChanged(scene));
    EXPECT_EQ(r->LastDrawnPixels(), 1080 * 1920);
    EXPECT_FALSE(r->RenderIfChanged(scene));
    dot->GetNode()->SetLocalPosition({10, 5, 0});
    ASSERT_TRUE(r->RenderIfChanged(scene));
    EXPECT_LT(r->LastDrawnPixels(), 80 * 80);
    r.reset();
    engine::EngineState::Reset();
}

// Many small changes close together (the glyph runs of a scrolling ticker) and one far away (a
// bouncing button) redraw a little more than they cover, not the whole screen, and not the
// space between them.
TEST(PartialRedraw, ManySmallChangesRedrawTheirClustersOnly) {
    engine::EngineState::Start();
    Node& scene = *FrameLoop::Instance().Scene();
    Square(&scene, "Back", {0, 0}, {0.2f, 0.4f, 0.9f, 1}, {1080, 1920});
    std::vector<Image*> runs;
    for (int i = 0; i < 16; ++i)
        runs.push_back(Square(&scene, "Run", {-450.f + 60 * i, 800}, {1, 1, 1, 1}, {30, 30}));
    Image* button = Square(&scene, "Button", {400, -800}, {1, 0, 0, 1}, {80, 80});
    auto r = Renderer::CreateOffscreen();
    ASSERT_TRUE(r->RenderIfChanged(scene));
    for (Image* run : runs)
        run->GetNode()->SetLocalPosition(run->GetNode()->LocalPosition() + Vec3{0, 4, 0});
    button->GetNode()->SetLocalPosition({400, -790, 0});
    ASSERT_TRUE(r->RenderIfChanged(scene));
    EXPECT_LT(r->LastDrawnPixels(), 1000 * 120 + 120 * 120) << "the runs' row and the button, no more";
    r.reset();
    engine::EngineState::Reset();
}

// A band of lines scrolling in a clipping window (a winners ticker): the lines outside the
// window show nothing, and moving them marks nothing; only the window is drawn again.
TEST(PartialRedraw, LinesScrollingOutsideTheirWindowMarkNothing) {
    engine::EngineState::Start();
    Node& scene = *FrameLoop::Instance().Scene();
    Square(&scene, "Back", {0, 0}, {0.2f, 0.4f, 0.9f, 1}, {1080, 1920});
    Node* window = scene.CreateChild("Window");
    window->SetSize({400, 100});
    window->SetLocalPosition({0, 800, 0});
    window->AddComponent<RectMask>();
    std::vector<Node*> lines;
    for (int i = 0; i < 15; ++i)
        lines.push_back(
            Square(window, "Line", {0, -110.f * static_cast<float>(i)}, {1, 1, 1, 1}, {380, 90})->GetNode());
    auto r = Renderer::CreateOffscreen();
    ASSERT_TRUE(r->RenderIfChanged(scene));
    for (Node* line : lines)
        line->SetLocalPosition({0, line->LocalPosition().Y + 3, 0});
    ASSERT_TRUE(r->RenderIfChanged(scene));
    EXPECT_LE(r->LastDrawnPixels(), 410 * 110) << "the window, not the screen";
    r.reset();
    engine::EngineState::Reset();
}

// A full-screen mask of no colour that only takes touches (shown while a tile flies): its
// coming and going draw nothing; a dim of some colour redraws the screen.
TEST(PartialRedraw, ASeeThroughMaskComingAndGoingRedrawsNothing) {
    engine::EngineState::Start();
    Node& scene = *FrameLoop::Instance().Scene();
    Square(&scene, "Back", {0, 0}, {0.2f, 0.4f, 0.9f, 1}, {1080, 1920});
    Image* mask = Square(&scene, "Mask", {0, 0}, {0, 0, 0, 0}, {1080, 1920});
    mask->GetNode()->SetActive(false);
    auto r = Renderer::CreateOffscreen();
    ASSERT_TRUE(r->RenderIfChanged(scene));
    mask->GetNode()->SetActive(true);
    EXPECT_FALSE(r->RenderIfChanged(scene)) << "the mask shows nothing";
    mask->GetNode()->SetActive(false);
    EXPECT_FALSE(r->RenderIfChanged(scene));
    mask->SetColor({0, 0, 0, 0.5f});
    mask->GetNode()->SetActive(true);
    ASSERT_TRUE(r->RenderIfChanged(scene));
    EXPECT_GE(r->LastDrawnPixels(), 1080 * 1920) << "a dim covers the screen";
    r.reset();
    engine::EngineState::Reset();
}
