/*
 * Moves the start-up bar: SetState starts or ends a run, and Update adds frame time in between.
 */
#include "game/ui/LoadingPanel.h"

#include "game/core/TimeUtils.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>

void LoadingPanel::BindRefs(const engine::TemplateRefs& refs) {
    if (refs.Has("Slider")) Slider = refs.Get<engine::ProgressBar>("Slider");
    if (refs.Has("Logo")) Logo = refs.Get<engine::Image>("Logo");
}

void LoadingPanel::Start() {
    if (engine::Image* logo = Logo.Get()) logo->SetNativeSize();
}

void LoadingPanel::SetState(bool isTrue) {
    _isShow = isTrue;
    if (isTrue) {
        if (Slider) Slider->SetValue(0);
        GetNode()->SetActive(true);
        return;
    }
    if (Slider) Slider->SetValue(1);
    engine::Handle<engine::Node> node(GetNode());
    // The node is held by handle, as it may be destroyed before the 0.2 s are over.
    TimeUtils::Instance().DelayCallback(HideDelaySeconds, [node] {
        if (node) node->SetActive(false);
    });
}

void LoadingPanel::Update(float dt) {
    if (!_isShow || !Slider) return;
    // dt is added unscaled, so from 0 the bar reaches 0.9 after 0.9 s and waits there.
    Slider->SetValue(std::min(MaxWhileLoading, Slider->Value() + dt));
}
