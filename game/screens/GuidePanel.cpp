/*
 * Draws the tutorial step that the player's GuideIndex names and moves that index on. Init
 * prepares the mask, the hand's swing and the buttons; Refresh asks GuideRules what the step
 * shows, places the pointer, bubble and mask window, and may start a timer that advances the step.
 * A tap reaches Click, which stores and saves the new index, then closes the panel or calls
 * Refresh again. The order inside a step matters: the pointer anchor Pos is placed first, because
 * SetTipPos and some window positions are read from it.
 */
#include "game/screens/GuidePanel.h"

#include "game/puzzle/CellInfo.h"
#include "game/screens/logic/GuideRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIHollowOutImage.h"
#include "game/ui/UIUtil.h"

#include <algorithm>

namespace Rules = GuideRules;

void GuidePanel::BindRefs(const engine::TemplateRefs& refs) {
    MaskRect = BindNode(refs, "MaskRect");
    Pos = BindNode(refs, "Pos");
    Hand = BindNode(refs, "Hand");
    TipValue = Bind<engine::Label>(refs, "TipValue");
    Button = Bind<engine::Button>(refs, "Button");
    ButtonFull = Bind<engine::Button>(refs, "ButtonFull");
}

void GuidePanel::Init() {
    // The hollow-out image sits on the window's parent, so the mask is reached through MaskRect.
    // It stays inactive until MaskDelay has passed.
    if (engine::Node* mask = MaskRect ? MaskRect->Parent() : nullptr) {
        _uiHollowOutImage = engine::Handle<UIHollowOutImage>(mask->GetComponent<UIHollowOutImage>());
        mask->SetActive(false);
    }
    // A loop count of -1 swings without end, so the handle is kept for Hide to kill.
    if (engine::Node* hand = Hand.Get())
        _tweener = engine::Tweens::RotateZ(hand, Rules::HandSwingDegrees, Rules::HandSwingSeconds)
                       .SetLoops(-1, engine::LoopType::Yoyo);
    Wire(Button.Get(), [this] { Click(); });
    Wire(ButtonFull.Get(), [this] { Click(); });
    Delay(Rules::MaskDelay, [this] {
        if (UIHollowOutImage* mask = _uiHollowOutImage.Get()) {
            // Refresh can move the window while the mask is still hidden, so its bounds are taken
            // again once it is active.
            mask->GetNode()->SetActive(true);
            mask->RefreshBounds();
        }
    });
}

// Without a target the pointer keeps its earlier place, and the bubble is then laid out from
// there.
void GuidePanel::PointAt(engine::Node* target) {
    if (engine::Node* pos = Pos.Get(); pos && target) pos->SetWorldPosition(target->WorldPosition());
}

void GuidePanel::Refresh() {
    if (!ButtonFull) return;  // the panel is gone
    auto& ctx = Ctx();
    // Switched off on every pass, so the full-screen button stays on only in the Undo branch
    // below.
    UIUtil::SetObjectActive(ButtonFull->GetNode(), false);
    const int index = ctx.User().GuideIndex;
    const Rules::Step step = Rules::StepFor(index);
    if (!step.Open) {
        HidePanel(PanelName);
        return;
    }
    UIUtil::SetObjectActive(NodeOf(Button.Get()), step.ShowButton);
    UIUtil::SetObjectActive(Hand.Get(), step.ShowHand);
    if (engine::Label* tip = TipValue.Get()) tip->SetText(TableManager::GetTextById(step.TextId));
    engine::Node* window = MaskRect.Get();
    auto setHeight = [window](float h) {
        if (window) window->SetSize({window->Size().X, h});
    };
    switch (step.PointsAt) {
    case Rules::Target::Cell:
        if (CellInfo* cell = ctx.GuideCell(); cell && cell->Cell) {
            // Drawn above the mask, so it shows and takes the tap.
            if (engine::Canvas* canvas = cell->CellCanvas.Get())
                canvas->SortingOrder = Rules::GuideCellDrawOrder;
            PointAt(cell->Cell.Get());
        }
        SetTipPos();
        setHeight(step.WindowHeight);
        // Without a box the plain step height set above stands.
        if (engine::Node* box = ctx.BoxNode(); box && window) {
            window->SetWorldPosition({0, box->WorldPosition().Y + 4, 0});
            // The box is drawn larger or smaller on some screen shapes: the row's window grows
            // and shrinks with it, so it frames the box whatever its scale.
            engine::Node* frame = box->Parent() ? box->Parent()->Find("HeZiBack") : nullptr;
            // The window is positioned before this call because FitWindow measures the width
            // around its centre. A box drawn at 1.5 times its own size turns a step height of 200
            // into 300.
            const float scale = FitWindow(frame ? frame : box);
            setHeight(step.WindowHeight * scale);
        }
        break;
    case Rules::Target::WithdrawButton: {
        engine::Node* target = Hub() ? Hub()->Anchor("GoldGetBtn") : nullptr;
        PointAt(target);
        SetTipPos();
        setHeight(step.WindowHeight);
        // Only the pointer's height is taken over; across, the window stays at 0 and FitWindow
        // widens it until it reaches the button.
        if (window && Pos) window->SetAnchoredPosition({0, Pos->AnchoredPosition().Y});
        FitWindow(target);
        break;
    }
    case Rules::Target::UndoButton: {
        engine::Node* target = Hub() ? Hub()->Anchor("UndoBtn") : nullptr;
        PointAt(target);
        SetTipPos();
        setHeight(step.WindowHeight);
        if (window && Pos) window->SetWorldPosition(Pos->WorldPosition());
        FitWindow(target);
        UIUtil::SetObjectActive(ButtonFull->GetNode(), true);
        break;
    }
    case Rules::Target::None:
        break;
    }
    // The index is captured with the timer, so a tap that has already moved the guide on makes the
    // late call do nothing.
    if (step.AutoSeconds > 0) {
        // The step moves on by itself, unless it has been left meanwhile.
        Delay(step.AutoSeconds, [this, index] {
            UserData& user = Ctx().User();
            if (user.GuideIndex != index) return;
            // Step 3 takes its next index from AfterResultPause, which depends on whether gold is
            // hidden, instead of going through OnTap.
            if (index == 3) {
                user.GuideIndex = Rules::AfterResultPause(index, Ctx().IsHideGold());
                Refresh();
            } else {
                Click();
            }
        });
    }
    if (UIHollowOutImage* mask = _uiHollowOutImage.Get()) {
        // Round corners of one radius whatever the window's width.
        if (window) mask->Radius = Rules::CornerDivisor(window->Size().X);
        mask->RefreshBounds();
    }
}

// Converts the target's corners because it may be scaled differently from the window. A target 100
// wide whose corners land at -75 and 75 gives 150 / 100 = 1.5. With no target or no parent for the
// window, nothing is resized and the answer is 1.
float GuidePanel::FitWindow(engine::Node* target) {
    engine::Node* window = MaskRect.Get();
    engine::Node* space = window ? window->Parent() : nullptr;
    if (!target || !space) return 1;
    // The target's sides in the window's own space; the window keeps its centre and takes the
    // width that holds the target with a little room.
    const engine::Rect r = target->LocalRect();
    float left = 0, right = 0;
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 corner{i % 2 ? r.X + r.W : r.X, i / 2 ? r.Y + r.H : r.Y};
        const float x = space->WorldToLocal(target->LocalToWorld(corner)).X;
        // The first corner seeds both ends; starting from 0 would stretch the range of a target
        // lying wholly to one side.
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
    }
    const float centre = window->LocalPosition().X;
    window->SetSize({Rules::FittedWidth(left, right, centre), window->Size().Y});
    return r.W > 0 ? (right - left) / r.W : 1;
}

void GuidePanel::Click() {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    const Rules::Tap tap = Rules::OnTap(user.GuideIndex);
    // A tap that changes nothing ends here, without a save.
    if (tap.NewIndex == user.GuideIndex && !tap.Close && !tap.Redraw) return;
    user.GuideIndex = tap.NewIndex;
    ctx.Save();
    if (tap.Close) {
        HidePanel(PanelName);
        if (tap.OpenWithdrawal) ShowPanel("GoldGetPanel");
        return;
    }
    if (tap.Redraw) Refresh();
}

void GuidePanel::SetTipPos() {
    engine::Node* bubble = ParentOf(TipValue.Get());
    engine::Node* pos = Pos.Get();
    if (!bubble || !pos) return;
    const engine::Vec2 p = pos->AnchoredPosition();
    Rules::Point at = Rules::BubbleFor({p.X, p.Y});
    // Mirrored across, but never past the screen's edge.
    if (engine::Node* area = bubble->Parent()) {
        // With an area 1080 wide and a bubble of 600, room is 240 - 24 = 216, so the centre stays
        // within -216 and 216. The floor of 0 keeps the clamp's limits in order when the bubble is
        // wider than the area.
        const float room = std::max(0.f, (area->Size().X - bubble->Size().X) / 2 - 24);
        at.X = std::clamp(at.X, -room, room);
    }
    bubble->SetAnchoredPosition({at.X, at.Y});
    // The tail points from the bubble's edge at what the hand shows.
    if (engine::Node* tail = bubble->Find("Tail")) {
        // Read back after the clamp, so the tail starts from where the bubble really is.
        const engine::Vec2 b = bubble->AnchoredPosition();
        const Rules::Tail t = Rules::TailFor({b.X, b.Y}, {bubble->Size().X, bubble->Size().Y}, {p.X, p.Y},
                                             {tail->Size().X, tail->Size().Y});
        tail->SetAnchoredPosition({t.X, t.Y});
        tail->SetLocalRotationZ(t.Degrees);
    }
}

void GuidePanel::Hide() {
    _tweener.Kill();
    BasePanel::Hide();
}
