// Asked from the main screen: go on with the level, or start it again from its beginning.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"

class ReplayPanel : public engine::ComponentT<ReplayPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> ContinueBtn, ReplayBtn, CloseBtn;

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;
    void Replay();
};
