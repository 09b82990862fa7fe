// The level is lost for good: the gold is shown safe under a lock, and Continue starts the same
// level again through the level transition.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class PassLevelFailPanel : public engine::ComponentT<PassLevelFailPanel, ScreenPanel> {
public:
    static constexpr float HideAfter = 0.5f;

    engine::Handle<engine::Button> ContinueBtn;
    engine::Handle<engine::Label> GoldCount, Level;
    engine::Handle<engine::Image> GoldImage;  // inside the gold group

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;
    void Continue();

private:
    bool _continued = false;
};
