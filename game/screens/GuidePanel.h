// The tutorial: a dark mask with a window over what to look at, a swinging hand pointing at it,
// and a hint. Its step is UserData.GuideIndex, kept with the player record, so it resumes where
// it stopped: three guided taps, the first triple's result, the withdrawal button, the Undo tool.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class UIHollowOutImage;

class GuidePanel : public engine::ComponentT<GuidePanel, ScreenPanel> {
public:
    engine::Handle<engine::Node> MaskRect;      // the window: the hole of the mask on its parent
    engine::Handle<engine::Node> Pos;           // the pointer anchor
    engine::Handle<engine::Node> Hand;          // the hand, a child of the pointer anchor
    engine::Handle<engine::Label> TipValue;     // the hint; its parent is the bubble
    engine::Handle<engine::Button> Button;      // over the window (the withdrawal step)
    engine::Handle<engine::Button> ButtonFull;  // the whole screen (the Undo step)

    bool PlayAnimator() const override { return false; }
    void Init() override;
    void Refresh() override;
    void Hide() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Click();
    void SetTipPos();

private:
    void PointAt(engine::Node* target);
    // The window's width, to hold `target` with a margin; answers how much larger the target is
    // drawn in the window's space than its own size (1 when it is not scaled).
    float FitWindow(engine::Node* target);
    engine::Handle<UIHollowOutImage> _uiHollowOutImage;
    engine::TweenHandle _tweener;
};
