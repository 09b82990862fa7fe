// The panel manager: the panel life cycle, the input mask, pop tips, the loading screen and
// the message box, on the scene's real UI template.
#include "UiFixture.h"

#include "game/player/UserManager.h"
#include "game/ui/UIMessageBox.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ProgressBar.h"

#include <any>

namespace {

using uitest::UiFixture;

class PanelTest : public UiFixture {};

TEST_F(PanelTest, ShowingRegistersThePanelThenRunsInitAndRefreshOnce) {
    int hidden = 0;
    // The first argument is handed to the panel as its Obj, the second is kept until the panel is
    // hidden. No frame is run before the checks, so Init and Refresh must happen inside ShowPanel
    // itself.
    LifePanel* panel = ui->ShowPanel<LifePanel>(std::any(7), [&] { ++hidden; });
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(LifePanel::Calls, (std::vector<std::string>{"Init", "Refresh"}));
    EXPECT_TRUE(LifePanel::FoundAtInit) << "Init can already find its own panel";
    EXPECT_EQ(panel->PanelName, "LifePanel");
    // any_cast throws when the stored type differs, so this checks the type of the value as well
    // as the number.
    EXPECT_EQ(std::any_cast<int>(panel->Obj), 7);
    EXPECT_EQ(panel->GetNode()->Parent(), ui->PanelCanvas.Get());
    EXPECT_EQ(ui->Panels().count("LifePanel"), 1u);

    // A second panel is drawn above the first.
    StillPanel* still = ui->ShowPanel<StillPanel>();
    ASSERT_NE(still, nullptr);
    // Siblings with a higher index are drawn later, which puts the newer panel on top.
    EXPECT_GT(still->GetNode()->SiblingIndex(), panel->GetNode()->SiblingIndex());

    ui->RefreshPanel<LifePanel>();
    EXPECT_EQ(LifePanel::Calls.back(), "Refresh");
    ui->HidePanel<LifePanel>();
    // RefreshPanel added one Refresh and no second Init, and hiding added one Hide.
    EXPECT_EQ(LifePanel::Calls, (std::vector<std::string>{"Init", "Refresh", "Refresh", "Hide"}));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(ui->Panels().count("LifePanel"), 0u);
    // HidePanel drops the panel from the register at once. The frame gives the removal of its node
    // time to finish before the canvas is searched.
    Frames(1);
    EXPECT_EQ(ui->PanelCanvas->Find("LifePanel"), nullptr) << "the subtree is gone";

    // Shown again: a fresh panel from the template.
    LifePanel* again = ui->ShowPanel<LifePanel>();
    ASSERT_NE(again, nullptr);
    // Shown without arguments, the new panel has neither the 7 nor the hide callback of the
    // earlier one.
    EXPECT_FALSE(again->Obj.has_value());
    EXPECT_FALSE(again->HideAction);
}

TEST_F(PanelTest, ShowingAnOpenPanelAgainLeavesItUntouched) {
    engine::LogCapture log;
    std::vector<std::string> hides;
    LifePanel* first =
        ui->ShowPanel<LifePanel>(std::any(std::string("first")), [&] { hides.push_back("first"); });
    // For an open panel ShowPanel returns null, not the panel that is already there. A caller who
    // wants that one has to ask GetUIPanel.
    EXPECT_EQ(ui->ShowPanel<LifePanel>(std::any(std::string("second")), [&] { hides.push_back("second"); }),
              nullptr);
    EXPECT_TRUE(log.HasError("panel exist :LifePanel"));
    EXPECT_EQ(LifePanel::Calls, (std::vector<std::string>{"Init", "Refresh"})) << "no second Init or Refresh";
    EXPECT_EQ(std::any_cast<std::string>(first->Obj), "first");
    // The refused call left no second copy of the template on the canvas.
    EXPECT_EQ(ui->PanelCanvas->ChildCount(), 1u);
    ui->HidePanel<LifePanel>();
    EXPECT_EQ(hides, std::vector<std::string>{"first"}) << "the second hide callback was dropped";
}

TEST_F(PanelTest, TheHideCallbackRunsWhileThePanelIsStillRegistered) {
    engine::LogCapture log;
    bool foundInside = false;
    BasePanel* shownInside = nullptr;
    // The callback runs inside HidePanel, before the key is removed. GetUIPanel therefore still
    // finds the panel, and showing the same panel from here is refused as a duplicate.
    ui->ShowPanel<LifePanel>({}, [&] {
        foundInside = ui->GetUIPanel<LifePanel>() != nullptr;
        shownInside = ui->ShowPanel<LifePanel>();
    });
    ui->HidePanel<LifePanel>();
    EXPECT_TRUE(foundInside);
    EXPECT_EQ(shownInside, nullptr);
    EXPECT_TRUE(log.HasError("panel exist :LifePanel"));
    // The refused call inside the callback didn't stop the hide from finishing: the key is free
    // once HidePanel returns.
    EXPECT_FALSE(ui->IsOpen("LifePanel"));
    // The callback may open the next screen safely after that: ShowPanel works again.
    EXPECT_NE(ui->ShowPanel<LifePanel>(), nullptr);
}

TEST_F(PanelTest, CloseScalesOutAndRemovesThePanelOnlyWhenTheTweenEnds) {
    engine::LogCapture log;
    LifePanel* panel = ui->ShowPanel<LifePanel>();
    engine::Node* main = panel->GetNode()->Find("main");
    EXPECT_FLOAT_EQ(main->LocalScale().X, 0) << "the scale-in starts from nothing";
    float peak = 0;
    // Sampled after each frame, because the overshoot is over by the time the scale settles at 1.
    // Looking only at the end would miss it.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        peak = std::max(peak, main->LocalScale().X);
    }
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1);
    EXPECT_GT(peak, 1.02f) << "back-out easing overshoots";

    panel->Close();
    // The panel is still registered 0.2 seconds into the scale-out and gone 0.1 seconds later, so
    // the tween ends between the two checks.
    Seconds(0.2);
    EXPECT_TRUE(ui->IsOpen("LifePanel"));
    EXPECT_LT(main->LocalScale().X, 0.8f) << "back-in easing starts slowly";
    EXPECT_EQ(ui->ShowPanel<LifePanel>(), nullptr) << "still open while it scales out";
    EXPECT_TRUE(log.HasError("panel exist :LifePanel"));
    Seconds(0.1);
    EXPECT_FALSE(ui->IsOpen("LifePanel"));
    // Hide comes from the end of the tween here, as no code called HidePanel.
    EXPECT_EQ(LifePanel::Calls.back(), "Hide");

    // A panel that does not animate closes at once.
    StillPanel* still = ui->ShowPanel<StillPanel>();
    EXPECT_FLOAT_EQ(still->GetNode()->Find("main")->LocalScale().X, 1) << "and it does not scale in";
    // No time passes between Close and the check, so the panel must have been removed within the
    // call.
    still->Close();
    EXPECT_FALSE(ui->IsOpen("StillPanel"));
}

TEST_F(PanelTest, HidingByCodeDuringTheScaleOutHidesOnce) {
    LifePanel* panel = ui->ShowPanel<LifePanel>();
    // Long enough for the scale-in to finish, so that Close starts from a settled panel.
    Seconds(0.3);
    panel->Close();
    // Stops partway through the scale-out, while its end is still to come.
    Seconds(0.1);
    ui->HidePanel<LifePanel>();
    LifePanel* next = ui->ShowPanel<LifePanel>();
    // Long past the moment when the old tween would have ended. The new panel has the same key, so
    // a leftover end callback that hides by name would take it away.
    Seconds(0.5);
    EXPECT_EQ(ui->GetUIPanel<LifePanel>(), next) << "the old scale-out did not close the new panel";
    // One Hide for two panels: the first was hidden by code, the second is still open.
    EXPECT_EQ(std::count(LifePanel::Calls.begin(), LifePanel::Calls.end(), "Hide"), 1);
}

TEST_F(PanelTest, UnknownOrClosedPanelsAreReportedAndNothingChanges) {
    engine::LogCapture log;
    EXPECT_EQ(ui->GetUIPanel<LifePanel>(), nullptr);
    ui->RefreshPanel<LifePanel>();
    ui->HidePanel("LifePanel");
    // Looking up, refreshing and hiding a closed panel each log the same message once, which makes
    // three.
    EXPECT_EQ(std::count_if(log.Errors().begin(), log.Errors().end(),
                            [](const std::string& e) { return e == "panel not exist :LifePanel"; }),
              3);
    EXPECT_TRUE(LifePanel::Calls.empty());

    // Two ways to fail: the first name has no template at all, the second has one without a panel
    // component on it.
    EXPECT_EQ(ui->ShowPanel("NoSuchPanel"), nullptr);
    EXPECT_TRUE(log.HasError("InstanceTemplate not find path: panels/NoSuchPanel"));
    EXPECT_EQ(ui->ShowPanel("NotAPanel"), nullptr);
    EXPECT_TRUE(log.HasError("panels/NotAPanel has no panel component"));
    EXPECT_TRUE(ui->Panels().empty());
    // The second template was found, but nothing of it may stay behind on the canvas when the call
    // fails.
    EXPECT_EQ(ui->PanelCanvas->ChildCount(), 0u);
}

TEST_F(PanelTest, APanelKeyIsItsBareClassName) {
    // The key is also the last part of the template path, panels/<key>, so renaming a panel class
    // means renaming its template too.
    EXPECT_EQ(UIManager::PanelNameOf<LifePanel>(), "LifePanel");
    // The namespace is cut off, so two panel classes of the same name in different namespaces
    // would share one key.
    EXPECT_EQ(UIManager::PanelNameOf<engine::Label>(), "Label");
}

class MaskTest : public UiFixture {
protected:
    // The text box inside the input mask. It is a different node from ui->Tip, the template for
    // pop tips.
    engine::Node* Tip() { return ui->Mask->Find("Tip"); }
};

TEST_F(MaskTest, TheMaskStaysUpUntilEveryHoldIsReleased) {
    engine::Node* mask = ui->Mask.Get();
    EXPECT_FALSE(mask->ActiveSelf());
    // Each SetMask(true) adds one hold. With a time given, the hold lets go by itself after 0.2
    // seconds; without one it lasts until a SetMask(false).
    ui->SetMask(true, 0.2f);  // a click
    ui->SetMask(true);        // an animation, until it ends
    EXPECT_EQ(ui->ShowMaskCount(), 2);
    EXPECT_TRUE(mask->ActiveSelf());
    // Past the 0.2 seconds of the first hold, so the count drops from 2 to 1 and the untimed hold
    // alone keeps the mask up.
    Seconds(0.25);
    EXPECT_EQ(ui->ShowMaskCount(), 1);
    EXPECT_TRUE(mask->ActiveSelf());
    ui->SetMask(false);
    EXPECT_EQ(ui->ShowMaskCount(), 0);
    EXPECT_FALSE(mask->ActiveSelf());
    // One release more than there were holds. The count must stop at 0.
    ui->SetMask(false);  // a third release
    EXPECT_EQ(ui->ShowMaskCount(), 0);
    EXPECT_FALSE(mask->ActiveSelf());
    // Had the count gone to -1, this hold would only bring it back to 0 and the mask would stay
    // down while something relies on it.
    ui->SetMask(true);
    EXPECT_EQ(ui->ShowMaskCount(), 1) << "the count did not go below zero";
}

TEST_F(MaskTest, TheTipShowsWhileAHoldNamesOneAndAnEmptyReleaseHidesIt) {
    // A negative time means no release by timer, so this hold lasts for the rest of the test
    // unless a SetMask(false) ends it.
    ui->SetMask(true, -1, "Shuffling...");
    EXPECT_TRUE(Tip()->ActiveSelf());
    EXPECT_EQ(Tip()->Find("Text")->GetComponent<engine::Label>()->Text, "Shuffling...");
    ui->SetMask(true, 0.2f);
    EXPECT_FALSE(Tip()->ActiveSelf()) << "every call sets the tip from its own text";
    ui->SetMask(true, 0.2f, "Wait");
    // Lowers the count from 3 to 2 and, having no text, hides the tip that the call before had
    // just shown.
    ui->SetMask(false);
    EXPECT_FALSE(Tip()->ActiveSelf());
    EXPECT_TRUE(ui->Mask->ActiveSelf()) << "other holds keep the mask up";
    ui->SetMask(true, 0.1f, "Wait");
    // Covers the 0.1 second hold, so its timer has released it by the time the tip is checked.
    Seconds(0.2);
    EXPECT_TRUE(Tip()->ActiveSelf()) << "the delayed release leaves the tip alone";
}

TEST_F(MaskTest, TheMaskTakesEveryTap) {
    // Sits on the panel canvas at the place both taps aim for, so the mask is the only thing that
    // differs between them.
    engine::Node* button =
        Add(R"({"size": [300, 150], "components": [{"type": "Image"}, {"type": "Button"}]})",
            ui->PanelCanvas.Get());
    int clicks = 0;
    button->GetComponent<engine::Button>()->AddListener([&] { ++clicks; });
    ui->SetMask(true);
    Tap(button);
    EXPECT_EQ(clicks, 0);
    ui->SetMask(false);
    // The same tap now gets through, which shows that the first was stopped by the mask and not by
    // a badly placed button.
    Tap(button);
    EXPECT_EQ(clicks, 1);
}

class PopTipTest : public UiFixture {};

TEST_F(PopTipTest, PlaceholdersAreFilledFromTheValues) {
    struct Case {
        std::string_view Text;
        std::vector<std::string> Values;
        std::string Expected;
    };
    // Placeholders may come in any order and repeat. What can't be filled stays as written: a
    // brace that is never closed, a number without a value ({12} with one value) and a name that
    // isn't a number ({x}).
    const Case cases[] = {
        {"The box is full!", {}, "The box is full!"},
        {"Need {0} more coins for {1}", {"30", "Undo"}, "Need 30 more coins for Undo"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{0} of {1}", {"{1}"}, "{1} of {1}"},  // a value is never read as a placeholder
        {"{0}{", {"x"}, "x{"},
        {"{12}{x}", {"a"}, "{12}{x}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIManager::FillPlaceholders(c.Text, c.Values), c.Expected) << c.Text;
}

TEST_F(PopTipTest, ATipRisesForASecondThenGoes) {
    // Text 120 takes mixed values: the number 30 and a string here. The third call shows how other
    // types are written, 2.5f as "2.5" and true as "True".
    ui->ShowPopTip(120, 30, "Undo");
    ui->ShowPopTip(65, std::vector<std::string>{});
    ui->ShowPopTip(120, 2.5f, true);
    EXPECT_EQ(ui->PopTipTexts(), (std::vector<std::string>{"Need 30 more coins for Undo", "The box is full!",
                                                           "Need 2.5 more coins for True"}));
    engine::Node* top = ui->TopCanvas.Get();
    // New tips are appended to the top canvas, so its last child is the latest of the three.
    engine::Node* tip = top->Child(top->ChildCount() - 1);
    EXPECT_TRUE(tip->ActiveSelf());
    EXPECT_FALSE(ui->Tip->ActiveSelf()) << "the template stays hidden";
    const float startY = tip->LocalPosition().Y;
    EXPECT_FLOAT_EQ(startY, ui->Tip->LocalPosition().Y) << "it keeps the template's layout";
    Seconds(0.5);
    // About 50 units in half a second. The tolerance of 2 allows for the rise being moved on in
    // whole frames.
    EXPECT_NEAR(tip->LocalPosition().Y - startY, 50, 2);
    // At 0.95 seconds all three tips are still there, and at 1.05 seconds they are gone, which
    // puts the end at about one second.
    Seconds(0.45);
    EXPECT_EQ(ui->PopTipTexts().size(), 3u);
    Seconds(0.1);
    EXPECT_TRUE(ui->PopTipTexts().empty());
    EXPECT_EQ(top->ChildCount(), 1u) << "only the template is left";
}

TEST_F(PopTipTest, TheStateForAutomationListsWhatIsOnScreen) {
    // Opened in this order on purpose: sorted by name, LifePanel would come first, so the check on
    // "open" can tell the two orders apart.
    ui->ShowPanel<StillPanel>();
    ui->ShowPanel<LifePanel>();
    ui->SetMask(true, -1, "Hold on");
    ui->ShowPopTip(65, std::vector<std::string>{});
    ui->ShowPopTip("plain words");
    ui->SetLoadingPanel(true);
    const nlohmann::json state = ui->State();
    // Panels in the order they were opened, not by name.
    EXPECT_EQ(state["open"], nlohmann::json::array({"StillPanel", "LifePanel"}));
    EXPECT_EQ(state["mask"]["count"], 1);
    EXPECT_EQ(state["mask"]["active"], true);
    EXPECT_EQ(state["mask"]["tip"], true);
    EXPECT_EQ(state["loading"]["visible"], true);
    // A tip from the text table carries its index. One given as plain words has none and reports
    // -1.
    EXPECT_EQ(state["popTips"], (nlohmann::json::array({{{"id", 65}, {"text", "The box is full!"}},
                                                        {{"id", -1}, {"text", "plain words"}}})));
    EXPECT_EQ(state["messageBox"]["visible"], false);
}

class LoadingTest : public UiFixture {};

TEST_F(LoadingTest, TheBarCreepsToNinetyPercentThenFillsAndTheScreenGoes) {
    LoadingPanel* loading = ui->LoadingPanel.Get();
    ASSERT_NE(loading, nullptr);
    ui->SetLoadingPanel(true);
    EXPECT_FLOAT_EQ(loading->Progress(), 0);
    Seconds(0.5);
    // Half a second gives about 0.5, and the tolerance allows for a frame's worth of difference.
    EXPECT_NEAR(loading->Progress(), 0.5f, 0.02f) << "it grows with the time spent";
    Seconds(5);
    EXPECT_FLOAT_EQ(loading->Progress(), 0.9f) << "however long loading takes";
    // Ending the load fills the bar at once but leaves the screen up for a moment: still shown
    // after 0.15 seconds, gone after 0.25.
    ui->SetLoadingPanel(false);
    EXPECT_FLOAT_EQ(loading->Progress(), 1);
    Seconds(0.15);
    EXPECT_TRUE(loading->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(loading->Progress(), 1) << "the bar does not creep once loading has ended";
    Seconds(0.1);
    EXPECT_FALSE(loading->GetNode()->ActiveSelf());
    // The logo took its picture's own size.
    EXPECT_EQ(loading->Logo->GetNode()->Size(), (engine::Vec2{900, 440}));
}

class MessageBoxTest : public UiFixture {};

TEST_F(MessageBoxTest, ShownTwiceOkRunsOnlyTheLatestCallback) {
    ui->Init();
    MessagePanel* box = ui->MessagePanel.Get();
    std::vector<std::string> ran;
    box->Show(
        81, [&] { ran.push_back("first"); }, "#1");
    // Shown while the box is already up: the new text and callback replace the earlier ones and
    // nothing is queued, so one OK closes the box for good.
    box->Show(
        82, [&] { ran.push_back("second"); }, "#2");
    EXPECT_TRUE(box->GetNode()->ActiveSelf());
    EXPECT_EQ(box->Tip->Text, "The service is busy.");
    Frames(1);
    Tap(box->Ok->GetNode());
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
    EXPECT_EQ(box->Ok->GetNode()->Find("Text")->GetComponent<engine::Label>()->Text, "OK");

    // The callback stays until the next Show; a retry that fails shows the box again from inside it.
    int retries = 0;
    // The lambda captures `retry` by reference so that it can hand itself to the next Show. The
    // local therefore has to stay alive as long as the box may still call it.
    std::function<void()> retry = [&] {
        ++retries;
        if (retries < 2) UIMessageBox().Show(81, retry, "#3");
    };
    UIMessageBox().Show(81, retry, "#3");
    // Lets the box finish scaling in, so the button is at its final size and place when the tap is
    // aimed.
    Seconds(0.3);
    Tap(box->Ok->GetNode());
    EXPECT_EQ(retries, 1);
    // The callback's Show has to outlast the press that ran it. If OK closed the box after the
    // callback instead of before, the box would be gone here.
    EXPECT_TRUE(box->GetNode()->ActiveSelf());
    Seconds(0.3);
    Tap(box->Ok->GetNode());
    EXPECT_EQ(retries, 2);
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
}

TEST_F(MessageBoxTest, OpensAndClosesWithThePanelAnimationAndIsClosedTheMomentOkIsPressed) {
    ui->Init();
    MessagePanel* box = ui->MessagePanel.Get();
    engine::Node* main = box->GetNode()->Find("main");
    auto* backdrop = box->GetNode()->GetComponent<engine::Image>();
    // Read before the first Show, which sets the alpha to 0. This is the template's own value, the
    // one the fade has to end on.
    const float dim = backdrop->Alpha();
    int ran = 0;
    box->Show(81, [&] { ++ran; });
    EXPECT_EQ(main->LocalScale().X, 0.f) << "it scales in from nothing";
    EXPECT_EQ(backdrop->Alpha(), 0.f);
    Seconds(BasePanel::AnimationSeconds * 0.6);
    EXPECT_GT(main->LocalScale().X, 0.5f);
    // 0.6 and 0.5 of the animation add up to 1.1, just past its end.
    Seconds(BasePanel::AnimationSeconds * 0.5);
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1.f);
    EXPECT_FLOAT_EQ(backdrop->Alpha(), dim);
    box->Show(82, [&] { ran += 10; });  // already up: the text changes, nothing swings
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1.f);

    // OK: closed at once, callback run at once; a copy scales out over it and lets touches by.
    const engine::Vec2 ok = ScreenCentre(box->Ok->GetNode());
    // The point was worked out while the box was open, and it is used again below to test what a
    // touch there hits after closing.
    Tap(ok);
    // 10 and not 1 or 11: the second Show replaced the first callback.
    EXPECT_EQ(ran, 10);
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
    // The copy is a sibling of the box under the same parent and is found by its fixed name.
    engine::Node* closing = box->GetNode()->Parent()->Find(MessagePanel::ClosingName);
    ASSERT_NE(closing, nullptr);
    // A handle turns false when its node is destroyed. The plain pointers `closing` and
    // `closingMain` can't tell, and must not be used after that.
    engine::Handle<engine::Node> closingHandle(closing);
    engine::Node* closingMain = closing->Find("main");
    ASSERT_NE(closingMain, nullptr);
    EXPECT_EQ(closingMain->Find("Tip")->GetComponent<engine::Label>()->Text, "The service is busy.");
    // The copy lies over the spot where OK was. The touch may hit nothing or something below, but
    // neither the copy nor a child of it.
    const engine::Node* hit = engine::EventSystem::Instance().HitTest(ok);
    EXPECT_TRUE(hit == nullptr || !(hit == closing || hit->IsChildOf(closing)))
        << "the closing copy took a touch";
    const float early = closingMain->LocalScale().X;
    Seconds(BasePanel::AnimationSeconds * 0.7);
    // Fatal, because the next line reads through closingMain, which is valid only while the copy
    // lives.
    ASSERT_TRUE(closingHandle);
    EXPECT_LT(closingMain->LocalScale().X, early);
    // 0.7 and 0.5 add up to 1.2 animations, so the copy should have been removed by now.
    Seconds(BasePanel::AnimationSeconds * 0.5);
    EXPECT_FALSE(closingHandle) << "the copy outlived its animation";

    // Shown again while the copy is still on its way out: the copy goes and the box swings in.
    box->Show(81, [&] { ++ran; });
    Seconds(0.3);
    Tap(box->Ok->GetNode());
    // 10 from before plus 1.
    EXPECT_EQ(ran, 11);
    closingHandle = engine::Handle<engine::Node>(box->GetNode()->Parent()->Find(MessagePanel::ClosingName));
    ASSERT_TRUE(closingHandle);
    box->Show(82, [&] { ran += 100; });
    // No frame has run since Show, so Show itself removes the old copy and doesn't leave it to its
    // animation.
    EXPECT_FALSE(closingHandle);
    // The box was closed, so it swings in from 0 again. While it was up, a second Show left the
    // scale at 1.
    EXPECT_EQ(main->LocalScale().X, 0.f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1.f);
    Tap(box->Ok->GetNode());
    // 11 + 100: again the latest callback alone.
    EXPECT_EQ(ran, 111);
}

TEST_F(MessageBoxTest, InitPicksTheLabelsLanguageFromThePlayer) {
    // Both values are set before Init, which reads them when it picks the language. They differ so
    // that the check can tell which one was used.
    UserManager::Instance().Language = "ja";
    UserManager::Instance().CountryLanguageCode = "ja-JP";
    ui->Init();
    // The full code with the country wins over the bare language.
    EXPECT_EQ(engine::Label::DefaultLanguage(), "ja-JP");
}

}  // namespace
