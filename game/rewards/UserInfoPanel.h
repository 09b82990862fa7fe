// The payee entry: one of the country's payment channels, chosen on its card, and the payee's
// name and e-mail or phone number as that channel asks for them. A valid entry replaces the
// stored payee (dropping any other-channel details), is kept at once and goes on to the
// confirmation; the other-method button leads to the free-text form instead.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

#include <vector>

class UserInfoPanel : public engine::ComponentT<UserInfoPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> GetBtn, CloseBtn, ChannelInfoBtn;
    engine::Handle<engine::TextInput> InputName, InputEmail, InputAreaNumber, InputNumber;
    // The channel cards in order, each with a child picture "Background" (and a "Check" badge).
    std::vector<engine::Handle<engine::Toggle>> Toggles;

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Get();
    int GetType() const { return _getType; }

private:
    void SetToggles();
    void ChannelChanged();
    void ApplyRules();  // which fields the chosen channel shows

    int _getType = 0;
    bool _isEmail = false;
    bool _isName = false;
};
