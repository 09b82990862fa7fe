// The box's warning on a real board: the glow behind the box at one slot left and when full, the
// one shake when it fills, and that none of it moves a cell off its slot or takes a tap.
#include "tests/game/puzzle/PuzzleFixture.h"

#include "engine/render/Renderer.h"
#include "game/puzzle/BoxAlert.h"

#include <cmath>

namespace puzzletest {
namespace {

class BoxAlertTest : public PuzzleTest {
protected:
    BoxAlert& Alert() {
        engine::Node* node = Root->HeZi->Parent()->Find("HeZiAlert");
        EXPECT_NE(node, nullptr);
        return *node->GetComponent<BoxAlert>();
    }
    engine::Node* Board() { return Root->HeZi->Parent(); }

    // Level 1 with fifteen different kinds, so no triple ever forms; `n` cells tapped into the
    // box one after another.
    void FillBox(int n) {
        StartAt(1);
        SetKinds("ABCDEFGHIJKLMNO");
        for (int i = 0; i < n; ++i) {
            const auto cells = Tappable();
            ASSERT_FALSE(cells.empty());
            ASSERT_TRUE(TapAndLand(cells.front())) << "tap " << i + 1;
        }
    }

    // Every cell in the box sits exactly on its slot's landing point.
    static void ExpectCellsOnTheirSlots(const std::string& when) {
        SCOPED_TRACE(when);
        for (const auto& s : Core().HeZiInfos) {
            if (!s->CellInfo) continue;
            EXPECT_LT(engine::Vec3::Distance(s->CellInfo->Cell->WorldPosition(), s->LandingPoint()), 1e-4f)
                << "slot " << s->Index;
        }
    }

    struct Rest {
        engine::Vec3 HeZi, Back, Add;
    };
    Rest RestNow() {
        return {Root->HeZi->LocalPosition(), Board()->Find("HeZiBack")->LocalPosition(),
                Board()->Find("HeZiAddHolder")->LocalPosition()};
    }
    void ExpectAtRest(const Rest& rest, const std::string& when) {
        SCOPED_TRACE(when);
        // Exactly, to the last bit: the landing points were taken from these positions.
        EXPECT_TRUE(Root->HeZi->LocalPosition() == rest.HeZi);
        EXPECT_TRUE(Board()->Find("HeZiBack")->LocalPosition() == rest.Back);
        EXPECT_TRUE(Board()->Find("HeZiAddHolder")->LocalPosition() == rest.Add);
    }
};

TEST(BoxAlertLevel, CountsTheFreeUsableSlotsOnceAStandingTripleHasCleared) {
    struct Case {
        const char* slots;  // kinds as letters, '.' empty
        int usable;
        BoxAlert::Level expected;
    };
    using L = BoxAlert::Level;
    const Case cases[] = {
        {"........", 7, L::Calm},     {"ABCDE...", 7, L::Calm},    {"ABCDEF..", 7, L::OneLeft},
        {"ABCDEFG.", 7, L::Full},     {"ABCDEFG.", 8, L::OneLeft},  // the bought eighth slot is room
        {"ABCDEFGH", 8, L::Full},     {"ABBBCDE.", 7, L::Calm},  // the three Bs leave when the last one lands
        {"ABCDEEE.", 7, L::Calm},     {"AABBCCD.", 7, L::Full},  // pairs are no triple
        {"ABCDEF..", 0, L::Calm},      // a broken record with no usable slot warns of nothing
        {"ABCDEFG.", 12, L::OneLeft},  // more usable slots than the box has count as the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slots) + " usable " + std::to_string(c.usable));
        std::vector<std::int32_t> kinds;
        for (const char* p = c.slots; *p; ++p)
            kinds.push_back(*p == '.' ? 0 : *p - 'A' + 1);
        EXPECT_EQ(BoxAlert::LevelOf(kinds, c.usable), c.expected);
    }
}

TEST_F(BoxAlertTest, GlowsAtOneSlotLeftShakesOnceWhenFullAndPutsTheBoxBackExactly) {
    engine::LogCapture log;
    FillBox(5);
    Loop().RunSeconds(0.5, FrameDt);
    const Rest rest = RestNow();
    EXPECT_EQ(Alert().CurrentLevel(), BoxAlert::Level::Calm);
    EXPECT_FALSE(Alert().GetNode()->Find(BoxAlert::GlowPath)->ActiveSelf());

    // Six of seven: the glow comes in behind the box, as large as the box and a margin more.
    ASSERT_TRUE(TapAndLand(Tappable().front()));
    Loop().RunSeconds(0.5, FrameDt);
    EXPECT_EQ(Alert().CurrentLevel(), BoxAlert::Level::OneLeft);
    EXPECT_FLOAT_EQ(Alert().GlowStrength(), 1);
    engine::Node* glow = Alert().GetNode()->Find(BoxAlert::GlowPath);
    ASSERT_TRUE(glow->ActiveSelf());
    engine::Node* back = Board()->Find("HeZiBack");
    EXPECT_LT(engine::Vec3::Distance(glow->WorldPosition(), back->WorldPosition()), 1e-4f);
    EXPECT_NEAR(glow->Size().X, back->Size().X + 2 * Alert().GlowMargin, 1e-3f);
    EXPECT_NEAR(glow->Size().Y, back->Size().Y + 2 * Alert().GlowMargin, 1e-3f);
    const engine::Color amber = glow->GetComponent<engine::Graphic>()->GetColor();
    EXPECT_GT(amber.G, 0.5f) << "one slot left glows amber";
    // It pulses.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 60; ++i) {
        Loop().RunFrames(1, FrameDt);
        const float a = glow->GetComponent<engine::Graphic>()->Alpha();
        lowest = std::min(lowest, a), highest = std::max(highest, a);
    }
    EXPECT_GT(highest - lowest, 0.3f);
    ExpectAtRest(rest, "before the box is full");

    // The seventh: no shake while it flies in; red and one shake once it has landed.
    ASSERT_TRUE(Tap(Tappable().front()));
    EXPECT_EQ(Alert().CurrentLevel(), BoxAlert::Level::Full);
    while (Flying()) {
        EXPECT_FALSE(Alert().IsShaking());
        ExpectAtRest(rest, "while the last cell flies in");
        Loop().RunFrames(1, FrameDt);
    }
    EXPECT_TRUE(Core().IsFail());
    EXPECT_EQ(Host->Count("RevivePanel"), 1);
    float swing = 0;
    int shakingFrames = 0;
    while (Alert().IsShaking()) {
        swing = std::max(swing, std::fabs(Root->HeZi->LocalPosition().X - rest.HeZi.X));
        // Box, back and extra slot move as one.
        EXPECT_FLOAT_EQ(Board()->Find("HeZiBack")->LocalPosition().X - rest.Back.X,
                        Root->HeZi->LocalPosition().X - rest.HeZi.X);
        EXPECT_TRUE(Root->HeZi->LocalPosition().Y == rest.HeZi.Y);
        ++shakingFrames;
        ASSERT_LT(shakingFrames, 120) << "the shake never ends";
        Loop().RunFrames(1, FrameDt);
    }
    EXPECT_GT(swing, 0.5f * Alert().ShakeAmplitude);
    EXPECT_NEAR(shakingFrames * FrameDt, Alert().ShakeSeconds, 3 * FrameDt);
    ExpectAtRest(rest, "after the shake");
    ExpectCellsOnTheirSlots("after the shake");
    const engine::Color red = glow->GetComponent<engine::Graphic>()->GetColor();
    EXPECT_GT(red.R, 0.9f);
    EXPECT_LT(red.G, 0.35f) << "a full box glows red";

    // Once: a full box that stays full does not shake again.
    Loop().RunSeconds(2, FrameDt);
    EXPECT_FALSE(Alert().IsShaking());
    ExpectAtRest(rest, "two seconds on");
    EXPECT_EQ(BoardErrors(log), std::vector<std::string>{});
}

TEST_F(BoxAlertTest, ACellSettingOffStopsTheShakeAtOnceWithTheBoxAtRest) {
    FillBox(6);
    const Rest rest = RestNow();
    ASSERT_TRUE(TapAndLand(Tappable().front()));
    ASSERT_TRUE(Core().IsFail());
    // Mid-swing, the undo sends the rightmost cell back to the shelf.
    Loop().RunFrames(4, FrameDt);
    ASSERT_TRUE(Alert().IsShaking());
    ASSERT_FALSE(Root->HeZi->LocalPosition() == rest.HeZi) << "the box should be swinging";
    ASSERT_TRUE(Core().HeZiUndoCellInfo());
    Loop().RunFrames(1, FrameDt);
    EXPECT_FALSE(Alert().IsShaking());
    ExpectAtRest(rest, "the frame the undo set off");
    RunUntilSettled();
    EXPECT_EQ(Alert().CurrentLevel(), BoxAlert::Level::OneLeft);
    EXPECT_FALSE(Alert().IsShaking()) << "one slot left again is no reason to shake";
    ExpectAtRest(rest, "after the undo");
    ExpectCellsOnTheirSlots("after the undo");
    ExpectInvariants("after the undo");
}

TEST_F(BoxAlertTest, TheGlowIsDrawnBehindTheBoxAndNeverTakesATap) {
    ASSERT_TRUE(engine::InitVideo(true));
    FillBox(6);
    Loop().RunSeconds(0.5, FrameDt);
    engine::Node* glow = Alert().GetNode()->Find(BoxAlert::GlowPath);
    std::vector<engine::DrawItem> items;
    engine::DrawList::Build(*Loop().Scene(), items);
    int glowAt = -1, backAt = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)].G->GetNode() == glow) glowAt = i;
        if (items[static_cast<std::size_t>(i)].G->GetNode()->Name() == "HeZiBack") backAt = i;
    }
    ASSERT_GE(glowAt, 0);
    EXPECT_LT(glowAt, backAt) << "the glow covers the box";
    // Just above the box, inside the glow: whatever is hit, it is not the glow.
    const engine::Vec3 top = Board()->Find("HeZiBack")->WorldPosition();
    const engine::Vec2 above = engine::DrawList::ScreenFromWorld().Apply(
        {top.X, top.Y + (Board()->Find("HeZiBack")->Size().Y / 2 + 12) * 0.057735f});
    EXPECT_NE(engine::EventSystem::Instance().HitTest(above), glow);

    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    const std::filesystem::path dir = std::filesystem::path(SHELFMATCH_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    renderer->Render(*Loop().Scene());
    EXPECT_TRUE(renderer->SaveScreenshot((dir / "puzzle_box_one_left.png").string()));
    ASSERT_TRUE(TapAndLand(Tappable().front()));
    Loop().RunSeconds(0.05, FrameDt);
    renderer->Render(*Loop().Scene());
    EXPECT_TRUE(renderer->SaveScreenshot((dir / "puzzle_box_full_shaking.png").string()));
    Loop().RunSeconds(1, FrameDt);
    renderer->Render(*Loop().Scene());
    EXPECT_TRUE(renderer->SaveScreenshot((dir / "puzzle_box_full.png").string()));
}

}  // namespace
}  // namespace puzzletest
