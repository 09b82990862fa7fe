// The vanish where a triple leaves the box: the shipped template on a real board, cleared by
// real taps, drawn headless. The three goods must gather in the middle and pop, one burst must
// go off there over the cells, every tap must pass through, and the copies must remove
// themselves.
#include "tests/game/puzzle/PuzzleFixture.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "game/puzzle/VanishEffect.h"

#include <SDL.h>

#include <cmath>

namespace puzzletest {
namespace {

// The board's host, except that the vanish animation is the real template.
class TemplateHost : public RecordingHost {
public:
    engine::Node* InstanceTemplate(const std::string& path, engine::Node* parent) override {
        Record("Instance " + path);
        return PuzzleHost::InstanceTemplate(path, parent);
    }
};

constexpr float UiUnit = 1.f / (10.f * 1.7320508f);  // world units per UI unit

struct Rgb {
    double R = 0, G = 0, B = 0;
};

class VanishEffectTest : public PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        engine::ComponentRegistry::Register<VanishEffect>("VanishEffect");
        auto host = std::make_shared<TemplateHost>();
        Host = host;
        Core().SetHost(host);
    }

    // Level 1 with A B B B in cells 0..3: tapping them clears the three Bs in slots 1..3 on the
    // last landing. Returns the three copies of the template, just made (not started yet).
    std::vector<engine::Handle<engine::Node>> ClearATriple() {
        StartAt(1);
        SetKinds("ABBBDEFGHIJKLMN");
        for (int i : {0, 1, 2, 3})
            EXPECT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
        std::vector<engine::Handle<engine::Node>> copies;
        for (int slot : {1, 2, 3})
            copies.emplace_back(Core().HeZiInfos[static_cast<std::size_t>(slot)]->HeZiObject->Find(
                "RemoveSkeletonAnimation"));
        return copies;
    }

    static engine::Vec2 ScreenOf(const engine::Node& node) {
        const engine::Vec3 w = node.WorldPosition();
        return engine::DrawList::ScreenFromWorld().Apply({w.X, w.Y});
    }
    static engine::Vec2 ScreenOf(engine::Vec3 w) {
        return engine::DrawList::ScreenFromWorld().Apply({w.X, w.Y});
    }

    // Mean colour (0..255) of a square of the last frame around a design-pixel point.
    static Rgb MeanColour(engine::Renderer& renderer, engine::Vec2 at, int half = 14) {
        SDL_Rect r{static_cast<int>(at.X) - half, static_cast<int>(at.Y) - half, 2 * half, 2 * half};
        std::vector<Uint8> pixels(static_cast<std::size_t>(r.w * r.h * 4));
        if (SDL_RenderReadPixels(renderer.Sdl(), &r, SDL_PIXELFORMAT_RGBA32, pixels.data(), r.w * 4) != 0)
            return {-1, -1, -1};
        Rgb sum;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            sum.R += pixels[i], sum.G += pixels[i + 1], sum.B += pixels[i + 2];
        const double n = static_cast<double>(pixels.size() / 4);
        return {sum.R / n, sum.G / n, sum.B / n};
    }

    void Shoot(engine::Renderer& renderer, const std::string& name) {
        renderer.Render(*Loop().Scene());
        const std::filesystem::path dir = std::filesystem::path(SHELFMATCH_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer.SaveScreenshot((dir / name).string()));
    }
};

TEST_F(VanishEffectTest, TheThreeGoodsGatherInTheMiddlePopAndOneBurstGoesOffThere) {
    engine::LogCapture log;
    const auto copies = ClearATriple();
    EXPECT_EQ(BoxText(), "A.......");
    const engine::Vec3 middle = Core().HeZiInfos[2]->LandingPoint();
    std::vector<VanishEffect*> fx;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ASSERT_TRUE(copies[i]) << "no vanish under slot " << i + 1;
        fx.push_back(copies[i]->GetComponent<VanishEffect>());
        ASSERT_NE(fx.back(), nullptr);
        // On the frame the cells go, each copy shows its cell's picture where the cell sat.
        engine::Node* good = copies[i]->Find(VanishEffect::GoodPath);
        ASSERT_TRUE(good && good->ActiveSelf());
        auto* image = good->GetComponent<engine::Image>();
        ASSERT_TRUE(image->GetSprite());
        EXPECT_EQ(image->GetSprite()->Name(), "Atlas/Cells/cell_2");
        EXPECT_LT(engine::Vec3::Distance(good->WorldPosition(), Core().HeZiInfos[i + 1]->LandingPoint()),
                  UiUnit);
        EXPECT_NEAR(good->LossyScale().X,
                    Core().HeZiInfos[i + 1]->HeZiObject->LossyScale().X * HeZiInfo::Scale, 1e-4f);
    }

    // Drawn over every cell, flights included, and under the panels (their layer sorts at 500).
    Loop().RunFrames(2, FrameDt);
    EXPECT_FALSE(fx[0]->IsLeader());
    EXPECT_TRUE(fx[1]->IsLeader()) << "the middle copy plays the burst";
    EXPECT_FALSE(fx[2]->IsLeader());
    EXPECT_FALSE(copies[0]->Find(VanishEffect::BurstPath)->ActiveSelf());
    EXPECT_FALSE(copies[2]->Find(VanishEffect::BurstPath)->ActiveSelf());
    std::vector<engine::DrawItem> items;
    engine::DrawList::Build(*Loop().Scene(), items);
    int vanishItems = 0, lowest = 1 << 30, highest = -1, highestCell = -1;
    for (const auto& item : items) {
        const engine::Node* n = item.G->GetNode();
        bool inVanish = false;
        for (const auto& c : copies)
            inVanish = inVanish || (c && (n == c.Get() || n->IsChildOf(c.Get())));
        if (inVanish) {
            ++vanishItems;
            lowest = std::min(lowest, item.Order);
            highest = std::max(highest, item.Order);
        } else if (n->Name().rfind("cell_", 0) == 0) {
            highestCell = std::max(highestCell, item.Order);
        }
    }
    EXPECT_EQ(vanishItems, 3) << "only the three goods, until the burst goes off";
    EXPECT_GT(lowest, std::max(highestCell, HeZiInfo::FlyOrder));
    EXPECT_LT(highest, 500);

    // The goods meet on the middle slot, then swell and pop.
    Loop().RunSeconds(fx[1]->GatherSeconds - 2 * FrameDt, FrameDt);
    for (const auto& c : copies)
        EXPECT_LT(engine::Vec3::Distance(c->Find(VanishEffect::GoodPath)->WorldPosition(), middle),
                  4 * UiUnit);
    EXPECT_LT(engine::Vec3::Distance(fx[0]->MeetingPoint(), middle), 0.01f);
    Loop().RunSeconds(fx[1]->PopSeconds, FrameDt);
    for (const auto& c : copies)
        EXPECT_FALSE(c->Find(VanishEffect::GoodPath)->ActiveSelf()) << "a good outlived its pop";

    // Mid-burst the flash is up on the middle, the sparkles have flown out and the ring has widened.
    engine::Node* burst = copies[1]->Find(VanishEffect::BurstPath);
    EXPECT_LT(engine::Vec3::Distance(burst->WorldPosition(), middle), 0.01f);
    Loop().RunSeconds(0.15, FrameDt);
    EXPECT_TRUE(copies[1]->Find(VanishEffect::FlashPath)->ActiveSelf());
    for (const auto& s : copies[1]->Find(VanishEffect::SparklesPath)->Children())
        EXPECT_GT(std::hypot(s->LocalPosition().X, s->LocalPosition().Y), 30.f) << s->Name();
    auto* ring = copies[1]->Find(VanishEffect::RingPath)->GetComponent<engine::MeshGraphic>();
    float ringRadius = 0;
    for (const auto& p : ring->GetMesh().Positions)
        ringRadius = std::max(ringRadius, std::hypot(p.X, p.Y));
    EXPECT_GT(ringRadius, 40.f);
    EXPECT_GT(ring->Alpha(), 0.f);

    // Gone by its own duration, long before the box's two-second clean-up.
    EXPECT_LE(fx[1]->Duration, 1.f);
    Loop().RunSeconds(fx[1]->Duration, FrameDt);
    for (const auto& c : copies)
        EXPECT_FALSE(c) << "a copy outlived its duration";
    for (const auto& s : Core().HeZiInfos)
        EXPECT_EQ(s->HeZiObject->Find("RemoveSkeletonAnimation"), nullptr) << "slot " << s->Index;
    Loop().RunSeconds(2, FrameDt);  // the box's own clean-up finds nothing left to destroy
    EXPECT_EQ(BoardErrors(log), std::vector<std::string>{});
    ExpectInvariants("after the vanish");
}

TEST_F(VanishEffectTest, TheBurstLightsTheMiddleInWarmColoursAndLeavesTheBoxAsItWas) {
    ASSERT_TRUE(engine::InitVideo(true));
    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    const auto copies = ClearATriple();
    ASSERT_TRUE(copies[1]);
    const VanishEffect& fx = *copies[1]->GetComponent<VanishEffect>();
    const engine::Vec2 centre = ScreenOf(Core().HeZiInfos[2]->LandingPoint());
    const engine::Vec2 emptyWell = ScreenOf(Core().HeZiInfos[6]->LandingPoint());
    Shoot(*renderer, "puzzle_vanish_0_cleared.png");
    Loop().RunSeconds(fx.GatherSeconds * 0.6, FrameDt);
    Shoot(*renderer, "puzzle_vanish_1_gather.png");
    Loop().RunSeconds(fx.BurstStart() - fx.GatherSeconds * 0.6 + 0.06, FrameDt);
    Shoot(*renderer, "puzzle_vanish_2_burst.png");
    const Rgb during = MeanColour(*renderer, centre);
    Loop().RunSeconds(0.2, FrameDt);
    Shoot(*renderer, "puzzle_vanish_3_sparkles.png");
    Loop().RunSeconds(1, FrameDt);
    renderer->Render(*Loop().Scene());
    const Rgb after = MeanColour(*renderer, centre), well = MeanColour(*renderer, emptyWell);
    ASSERT_GE(after.R, 0);
    // The flash is a bright warm gold, not a white disc.
    EXPECT_GT(during.R, 200);
    EXPECT_GT(during.R - during.B, 80) << "the flash looks white";
    EXPECT_GT(during.R + during.G + during.B, after.R + after.G + after.B + 180) << "the flash does not show";
    // Once over, the middle slot looks like any empty well again.
    EXPECT_NEAR(after.R, well.R, 6);
    EXPECT_NEAR(after.G, well.G, 6);
    EXPECT_NEAR(after.B, well.B, 6);
}

TEST_F(VanishEffectTest, AVanishOverACellLetsTheTapThrough) {
    StartAt(1);
    CellInfo* cell = Core().CellInfos[4].get();
    engine::Node* cellNode = cell->Cell.Get();
    // The burst's centre right on the cell, as over a table cell below the box.
    engine::Node* fx = engine::Templates::Instantiate("spin/RemoveSkeletonAnimation", cellNode->Parent());
    ASSERT_NE(fx, nullptr);
    const engine::Vec3 offset = fx->Find("Burst")->LocalPosition();
    fx->SetLocalPosition(cellNode->LocalPosition() - offset);
    for (int frame = 0; frame < 30; ++frame) {
        Loop().RunFrames(1, FrameDt);
        ASSERT_EQ(engine::EventSystem::Instance().HitTest(ScreenOf(*cellNode)), cellNode)
            << "frame " << frame;
    }
    EXPECT_TRUE(TapAndLand(cell)) << "the vanish took the tap";

    // A template whose pictures would catch touches is made click-through all the same.
    const auto careless = nlohmann::json::parse(R"({
        "name": "Careless", "size": [300, 300],
        "components": [{"type": "Canvas", "sortingOrder": 470}, {"type": "VanishEffect"},
                       {"type": "Image", "color": "#FFFFFFFF"}],
        "children": [{"name": "Burst", "children": [{"name": "Glow", "size": [300, 300],
                      "components": [{"type": "Image", "color": "#FFFFFFFF"}]}]}]})");
    engine::Node* other = Core().CellInfos[7]->Cell.Get();
    engine::Node* blocker = other->Parent()->AddChild(engine::Templates::Build(careless, "careless"));
    blocker->SetLocalPosition(other->LocalPosition());
    Loop().RunFrames(1, FrameDt);
    EXPECT_EQ(engine::EventSystem::Instance().HitTest(ScreenOf(*other)), other);
}

TEST_F(VanishEffectTest, ACopyOnItsOwnBurstsWhereItStandsAndRemovesItselfAfterItsDuration) {
    struct Case {
        const char* fields;
        float expected;  // seconds
    };
    const Case cases[] = {
        {R"({"type": "VanishEffect", "duration": 0.3})", 0.3f},    {R"({"type": "VanishEffect"})", 0.8f},
        {R"({"type": "VanishEffect", "duration": 0})", 0.8f},   // would vanish before it is seen
        {R"({"type": "VanishEffect", "duration": -2})", 0.8f},  // would never start counting down
        {R"({"type": "VanishEffect", "duration": "soon"})", 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        nlohmann::json j = {{"name", "Vanish"},
                            {"components", nlohmann::json::array()},
                            {"children",
                             {{{"name", "Good"}, {"components", {{{"type", "Image"}}}}},
                              {{"name", "Burst"},
                               {"children", {{{"name", "Flash"}, {"components", {{{"type", "Image"}}}}}}}}}}};
        j["components"].push_back(nlohmann::json::parse(c.fields));
        engine::Node* node = Loop().Scene()->AddChild(engine::Templates::Build(j, "case"));
        engine::Handle<engine::Node> handle(node);
        // No slot, no cell: nothing to gather, so no good is drawn (an empty picture would be a
        // white square), and the copy is its own burst.
        EXPECT_FALSE(node->Find(VanishEffect::GoodPath)->ActiveSelf());
        Loop().RunFrames(1, FrameDt);
        EXPECT_TRUE(node->GetComponent<VanishEffect>()->IsLeader());
        const double start = engine::Time::TimeSinceStart() - FrameDt;
        ASSERT_TRUE(Loop().RunUntil([&] { return !handle; }, 3, FrameDt));
        const double lived = engine::Time::TimeSinceStart() - start;
        EXPECT_GE(lived, c.expected - 1e-4);
        EXPECT_LE(lived, c.expected + 2.5 * FrameDt);
    }
}

}  // namespace
}  // namespace puzzletest
