// An accepted withdrawal: the amount the service paid out and a way back to the game.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <string>

class GoldGetSuccessPanel : public engine::ComponentT<GoldGetSuccessPanel, ScreenPanel> {
public:
    struct Args {
        std::string Gold;  // the amount the service paid out ("123.4")
    };

    engine::Handle<engine::Button> SureBtn;
    engine::Handle<engine::Label> Count;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    std::string _gold = "0";
};
