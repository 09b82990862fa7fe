// The loading screen of start-up (a fixed scene piece, not a panel): its bar creeps up with
// the time spent loading but never past 0.9, jumps to 1 when loading ends, and the screen goes
// away 0.2 s later.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/ProgressBar.h"

class LoadingPanel : public engine::ComponentT<LoadingPanel> {
public:
    static constexpr float MaxWhileLoading = 0.9f;
    static constexpr float HideDelaySeconds = 0.2f;

    engine::Handle<engine::ProgressBar> Slider;  // 0..1
    engine::Handle<engine::Image> Logo;

    // true: bar at 0, screen shown; false: bar at 1, screen hidden 0.2 s later.
    void SetState(bool isTrue);
    bool IsShow() const { return _isShow; }
    float Progress() const { return Slider ? Slider->Value() : 0.f; }

    void Start() override;
    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    bool _isShow = false;
};
