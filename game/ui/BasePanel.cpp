#include "game/ui/BasePanel.h"

#include "game/ui/PanelHost.h"

#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"

engine::Node* BasePanel::Main() const {
    return GetNode() ? GetNode()->Find(MainChildName) : nullptr;
}

void BasePanel::Init() {
    engine::Node* main = Main();
    if (!PlayAnimator() || !main) return;
    main->SetLocalScale(0.f);
    engine::Tweens::Scale(main, 1.f, AnimationSeconds).SetEase(engine::Ease::OutBack);
}

void BasePanel::Hide() {
    if (HideAction) {
        auto action = HideAction;  // the action may show another panel or replace this one's
        action();
    }
}

void BasePanel::Close() {
    const std::string name = PanelName;
    auto hide = [name] {
        if (PanelHost* ui = PanelHost::Current()) ui->HidePanel(name);
    };
    engine::Node* main = Main();
    if (!PlayAnimator() || !main) {
        hide();
        return;
    }
    // The tween dies with "main", so a panel hidden meanwhile by other code is not hidden twice.
    engine::Tweens::Scale(main, 0.f, AnimationSeconds).SetEase(engine::Ease::InBack).OnComplete(hide);
}
