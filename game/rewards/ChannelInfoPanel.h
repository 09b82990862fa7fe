// The other payment method: the player describes an account that is not among the country's
// channels, in free text. It becomes the stored payee's details (kept at once) and goes on to
// the confirmation.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"

class ChannelInfoPanel : public engine::ComponentT<ChannelInfoPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> GetBtn, CloseBtn;
    engine::Handle<engine::TextInput> InputInfo;

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Get();
};
