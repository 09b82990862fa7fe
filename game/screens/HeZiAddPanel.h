// The box's eighth slot, for coins.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// Shows the configured price of one more slot and sells it through Continue, which refuses once
// the player has eight or too few coins.
class HeZiAddPanel : public engine::ComponentT<HeZiAddPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> ContinueBtn, CloseBtn;
    engine::Handle<engine::Label> GoldGetText;  // the price
    engine::Handle<engine::Node> PMDPos;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;
    void Continue();
};
