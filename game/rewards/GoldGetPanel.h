// The withdrawal screen: the player's level and gold, the statistics block, and the withdraw
// button, which sends the withdrawal for the stored payee (or asks for one first) and closes
// the screen; the answer is handled without it.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class GoldGetPanel : public engine::ComponentT<GoldGetPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> GoldGetBtn, CloseBtn;
    engine::Handle<engine::Label> Title, GoldCount;
    engine::Handle<engine::Node> PlayerData;  // the statistics block

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void GoldGet();
};
