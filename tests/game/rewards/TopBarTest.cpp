// The main screen's top bar on the real scene at the common phone shapes: the withdrawal hint
// hangs free of every button and is drawn over whatever it lies on, and in gold-hidden mode
// the winners list's button goes with the ticker.
#include "WinnersFixture.h"

#include "game/host/SdkManager.h"

#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"

namespace screentest {
namespace {

// A node's rectangle in canvas pixels.
engine::Rect OnScreen(const engine::Node& n) {
    return engine::ScreenBoundsOf(engine::DrawList::ScreenFromWorld() * n.WorldMatrix(), n.LocalRect());
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.X)) + ", " + std::to_string(static_cast<int>(r.Y)) + ", " +
           std::to_string(static_cast<int>(r.W)) + " x " + std::to_string(static_cast<int>(r.H)) + ")";
}

class TopBar : public WinnersFixture {};

TEST_F(TopBar, TheWithdrawalHintCoversNoButtonAndLiesOverWhatItCovers) {
    struct Shape {
        int W, H;
    };
    for (const Shape shape : {Shape{1080, 1920}, Shape{1080, 2400}}) {
        for (auto [country, language] : {std::pair{"US", "en"}, std::pair{"SA", "ar"}}) {
            SCOPED_TRACE(std::to_string(shape.H) + " " + language);
            engine::FrameLoop::Instance().SetScreenSize(shape.W, shape.H);
            SetCountry(country, language);
            User().Level = 3;
            Start();
            context->AnswerWinners(20);  // the ticker and its buttons show
            MainPanel* main = Main();
            ASSERT_NE(main, nullptr);
            main->RefreshGoldGetTip();
            Frames(1);
            engine::Node* bubble = main->GoldGetTip->GetNode()->Parent();
            ASSERT_TRUE(bubble->ActiveInHierarchy());
            std::vector<engine::Rect> hint{OnScreen(*bubble)};
            if (engine::Node* tail = bubble->Find("Tail")) hint.push_back(OnScreen(*tail));

            // Free of every button the player might want to tap.
            int buttons = 0;
            main->GetNode()->Visit([&](engine::Node& n) {
                if (!n.GetComponent<engine::Button>() || !n.ActiveInHierarchy()) return;
                ++buttons;
                for (const engine::Rect& part : hint)
                    EXPECT_FALSE(Overlap(part, OnScreen(n)))
                        << n.Name() << " " << Describe(OnScreen(n)) << " under the hint " << Describe(part);
            });
            EXPECT_GE(buttons, 10) << "the bar's buttons, the ticker's two and the tools";

            // Drawn after everything of the screen it lies on: the ticker's band and lines.
            std::vector<engine::DrawItem> items;
            engine::DrawList::Build(*engine::FrameLoop::Instance().Scene(), items);
            std::size_t hintAt = items.size();
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].G->GetNode() == bubble) hintAt = i;
            ASSERT_LT(hintAt, items.size());
            int under = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                engine::Node* n = items[i].G->GetNode();
                if (n == bubble || n->IsChildOf(bubble) || !n->IsChildOf(main->GetNode())) continue;
                if (!Overlap(hint[0], items[i].G->DrawBounds(items[i].Info))) continue;
                ++under;
                EXPECT_LT(i, hintAt) << n->Name() << " is drawn over the hint";
            }
            EXPECT_GT(under, 0) << "the hint lies over the ticker";

            ui->HidePanel("MainPanel");
            EndGame();
            context = std::make_shared<ScriptedContext>();
        }
    }
}

TEST_F(TopBar, InGoldHiddenModeTheWinnersButtonGoesWithTheTicker) {
    SdkManager::Instance().IsHideGold = true;
    Start();
    MainPanel* main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->PMDPro->ActiveInHierarchy());
    EXPECT_FALSE(main->PMDBtn->GetNode()->ActiveInHierarchy()) << "an arrow that does nothing";
    EXPECT_FALSE(main->GoldGetBtn->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(main->RankingBtn->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(main->InfoBtn->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(main->TaskBtn->GetNode()->ActiveInHierarchy());
}

}  // namespace
}  // namespace screentest
