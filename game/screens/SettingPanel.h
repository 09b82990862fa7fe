// The settings behind the main screen's gear: music and sound effects on or off (kept with the
// player record), and the build's version.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

class SettingPanel : public engine::ComponentT<SettingPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> CloseBtn;
    engine::Handle<engine::Toggle> MusicToggle, SoundToggle;
    engine::Handle<engine::Label> Version;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;
};
