// The tutorial on the real screens: its window fits what each step points at (and finds it
// when the tutorial resumes at start-up), and the hint bubble's tail points that way.
#include "ScreenFixture.h"

#include "game/screens/GuidePanel.h"
#include "game/screens/MainPanel.h"
#include "game/screens/logic/GuideRules.h"
#include "game/ui/UIHollowOutImage.h"

namespace screentest {
namespace {

class GuidePanelTest : public ScreenFixture {};

TEST_F(GuidePanelTest, TheWindowFitsTheStepsTargetAndTheTailPointsAtIt) {
    struct Case {
        const char* What;
        int Level, GuideIndex;
        const char* Target;  // the main screen's node the step points at
        bool CentredOnTarget;
    };
    const Case cases[] = {
        {"the withdrawal step", 1, 4, "Top/Gold/GoldGetBtn", false},
        {"the Undo step, resumed at start-up", 2, 5, "Bottom/Tools/UndoBtn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        User().Level = c.Level;
        User().GuideIndex = c.GuideIndex;
        StartGame();  // the main screen opens the tutorial
        Seconds(0.3);
        ASSERT_TRUE(ui->IsOpen("GuidePanel"));
        auto* guide = dynamic_cast<GuidePanel*>(ui->GetUIPanel("GuidePanel"));
        engine::Node* target = ui->GetUIPanel("MainPanel")->GetNode()->Find(c.Target);
        ASSERT_NE(target, nullptr);
        engine::Node* window = guide->MaskRect.Get();
        const float targetWidth = target->Size().X;
        const float room = 2 * (GuideRules::WindowMargin + GuideRules::WindowFeather);
        if (c.CentredOnTarget) {
            EXPECT_NEAR(window->WorldPosition().X, target->WorldPosition().X, 0.01f);
            EXPECT_NEAR(window->WorldPosition().Y, target->WorldPosition().Y, 0.01f) << "found at start-up";
            EXPECT_NEAR(window->Size().X, targetWidth + room, 0.5f) << "the tool alone, not its neighbours";
        } else {
            // Kept in the middle of the screen, as wide as it takes to hold the button.
            const float reach = std::fabs(window->Parent()->WorldToLocal({target->WorldPosition().X, 0}).X -
                                          window->LocalPosition().X);
            EXPECT_NEAR(window->Size().X, 2 * (reach + targetWidth / 2) + room, 1.f);
            EXPECT_LT(window->Size().X, 600.f);
        }
        auto* mask = window->Parent()->GetComponent<UIHollowOutImage>();
        EXPECT_NEAR(window->Size().X / mask->Radius, GuideRules::WindowCorner, 0.01f) << "corner radius";

        // The tail leaves the bubble on the side of the pointer.
        engine::Node* bubble = guide->TipValue->GetNode()->Parent();
        engine::Node* tail = bubble->Find("Tail");
        ASSERT_NE(tail, nullptr);
        const bool pointerAbove = guide->Pos->WorldPosition().Y > bubble->WorldPosition().Y;
        EXPECT_EQ(tail->WorldPosition().Y > bubble->WorldPosition().Y, pointerAbove);

        ui->HidePanel("GuidePanel");
        ui->HidePanel("MainPanel");
        EndGame();
    }
}

}  // namespace
}  // namespace screentest
