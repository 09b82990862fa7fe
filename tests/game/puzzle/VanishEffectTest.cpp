// The burst where a triple vanishes: the shipped template on a real board, cleared by real taps,
// drawn headless. It must play over the cells, let every tap through and remove itself.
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
    // last landing. Returns the three bursts, just made.
    std::vector<engine::Handle<engine::Node>> ClearATriple() {
        StartAt(1);
        SetKinds("ABBBDEFGHIJKLMN");
        for (int i : {0, 1, 2, 3})
            EXPECT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
        std::vector<engine::Handle<engine::Node>> bursts;
        for (int slot : {1, 2, 3})
            bursts.emplace_back(Core().HeZiInfos[static_cast<std::size_t>(slot)]->HeZiObject->Find(
                "RemoveSkeletonAnimation"));
        return bursts;
    }

    static engine::Vec2 ScreenOf(const engine::Node& node) {
        const engine::Vec3 w = node.WorldPosition();
        return engine::DrawList::ScreenFromWorld().Apply({w.X, w.Y});
    }

    // Mean brightness (0..255) of a square of the last frame around a design-pixel point.
    static double Brightness(engine::Renderer& renderer, engine::Vec2 at, int half = 14) {
        SDL_Rect r{static_cast<int>(at.X) - half, static_cast<int>(at.Y) - half, 2 * half, 2 * half};
        std::vector<Uint8> pixels(static_cast<std::size_t>(r.w * r.h * 4));
        if (SDL_RenderReadPixels(renderer.Sdl(), &r, SDL_PIXELFORMAT_RGBA32, pixels.data(), r.w * 4) != 0)
            return -1;
        double sum = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
        return sum / (pixels.size() / 4);
    }
};

TEST_F(VanishEffectTest, AClearedTriplePlaysThreeBurstsAboveTheCellsThatRemoveThemselves) {
    engine::LogCapture log;
    const auto bursts = ClearATriple();
    EXPECT_EQ(BoxText(), "A.......");
    for (const auto& b : bursts) {
        ASSERT_TRUE(b) << "no burst under a slot of the triple";
        EXPECT_NE(b->GetComponent<VanishEffect>(), nullptr);
    }

    // Drawn over every cell, flights included, and under the panels (their layer sorts at 500).
    Loop().RunFrames(2, FrameDt);
    std::vector<engine::DrawItem> items;
    engine::DrawList::Build(*Loop().Scene(), items);
    int burstItems = 0, lowestBurstOrder = 1 << 30, highestBurstOrder = -1, highestCellOrder = -1;
    for (const auto& item : items) {
        const engine::Node* n = item.G->GetNode();
        bool inBurst = false;
        for (const auto& b : bursts)
            inBurst = inBurst || (b && (n == b.Get() || n->IsChildOf(b.Get())));
        if (inBurst) {
            ++burstItems;
            lowestBurstOrder = std::min(lowestBurstOrder, item.Order);
            highestBurstOrder = std::max(highestBurstOrder, item.Order);
        } else if (n->Name().rfind("cell_", 0) == 0) {
            highestCellOrder = std::max(highestCellOrder, item.Order);
        }
    }
    EXPECT_GE(burstItems, 3 * 3) << "flash, ring and sparkles of three bursts";
    EXPECT_GT(lowestBurstOrder, std::max(highestCellOrder, HeZiInfo::FlyOrder));
    EXPECT_LT(highestBurstOrder, 500);

    // Mid-way the sparkles have flown out from the centre and the ring has widened.
    Loop().RunSeconds(0.2, FrameDt);
    engine::Node* burst = bursts[1].Get();
    ASSERT_NE(burst, nullptr);
    for (const auto& s : burst->Find(VanishEffect::SparklesPath)->Children())
        EXPECT_GT(std::hypot(s->LocalPosition().X, s->LocalPosition().Y), 30.f) << s->Name();
    auto* ring = burst->Find(VanishEffect::RingPath)->GetComponent<engine::MeshGraphic>();
    float ringRadius = 0;
    for (const auto& p : ring->GetMesh().Positions)
        ringRadius = std::max(ringRadius, std::hypot(p.X, p.Y));
    EXPECT_GT(ringRadius, 40.f);
    EXPECT_GT(ring->Alpha(), 0.f);

    // Gone by its own duration, long before the box's two-second clean-up.
    const float duration = burst->GetComponent<VanishEffect>()->Duration;
    EXPECT_LE(duration, 1.f);
    Loop().RunSeconds(duration, FrameDt);
    for (const auto& b : bursts)
        EXPECT_FALSE(b) << "a burst outlived its duration";
    for (const auto& s : Core().HeZiInfos)
        EXPECT_EQ(s->HeZiObject->Find("RemoveSkeletonAnimation"), nullptr) << "slot " << s->Index;
    Loop().RunSeconds(2, FrameDt);  // the box's own clean-up finds nothing left to destroy
    EXPECT_EQ(BoardErrors(log), std::vector<std::string>{});
    ExpectInvariants("after the bursts");
}

TEST_F(VanishEffectTest, ABurstLightsUpItsSlotAndLeavesItAsItWas) {
    ASSERT_TRUE(engine::InitVideo(true));
    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    const auto bursts = ClearATriple();
    ASSERT_TRUE(bursts[1]);
    const engine::Vec2 centre = ScreenOf(*bursts[1]->Find("Burst"));
    Loop().RunSeconds(0.1, FrameDt);
    renderer->Render(*Loop().Scene());
    const double during = Brightness(*renderer, centre);
    const std::filesystem::path dir = std::filesystem::path(SHELFMATCH_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / "puzzle_vanish_burst.png").string()));
    Loop().RunSeconds(1, FrameDt);
    renderer->Render(*Loop().Scene());
    const double after = Brightness(*renderer, centre);
    ASSERT_GE(after, 0);
    EXPECT_GT(during, after + 60) << "the flash does not show over the empty well";
}

TEST_F(VanishEffectTest, ABurstOverACellLetsTheTapThrough) {
    StartAt(1);
    CellInfo* cell = Core().CellInfos[4].get();
    engine::Node* cellNode = cell->Cell.Get();
    // The burst's centre right on the cell, as over a table cell below the box.
    engine::Node* fx = engine::Templates::Instantiate("spin/RemoveSkeletonAnimation", cellNode->Parent());
    ASSERT_NE(fx, nullptr);
    const engine::Vec3 offset = fx->Find("Burst")->LocalPosition();
    fx->SetLocalPosition(cellNode->LocalPosition() - offset);
    Loop().RunFrames(3, FrameDt);
    EXPECT_EQ(engine::EventSystem::Instance().HitTest(ScreenOf(*cellNode)), cellNode);
    EXPECT_TRUE(TapAndLand(cell)) << "the burst took the tap";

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

TEST_F(VanishEffectTest, TheNodeRemovesItselfAfterItsDuration) {
    struct Case {
        const char* fields;
        float expected;  // seconds
    };
    const Case cases[] = {
        {R"({"type": "VanishEffect", "duration": 0.3})", 0.3f},
        {R"({"type": "VanishEffect"})", 0.6f},
        {R"({"type": "VanishEffect", "duration": 0})", 0.6f},   // would vanish before it is seen
        {R"({"type": "VanishEffect", "duration": -2})", 0.6f},  // would never start counting down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        nlohmann::json j = {{"name", "Burst"}, {"components", nlohmann::json::array()}};
        j["components"].push_back(nlohmann::json::parse(c.fields));
        engine::Node* node = Loop().Scene()->AddChild(engine::Templates::Build(j, "case"));
        engine::Handle<engine::Node> handle(node);
        const double start = engine::Time::TimeSinceStart();
        ASSERT_TRUE(Loop().RunUntil([&] { return !handle; }, 3, FrameDt));
        const double lived = engine::Time::TimeSinceStart() - start;
        EXPECT_GE(lived, c.expected - 1e-4);
        EXPECT_LE(lived, c.expected + 2.5 * FrameDt);
    }
}

}  // namespace
}  // namespace puzzletest
