// The first loss of a level: revive by a rewarded video or for coins (three cells then leave
// the box for the table), or give up and go to the level-failed panel.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class RevivePanel : public engine::ComponentT<RevivePanel, ScreenPanel> {
public:
    static constexpr float RoomDelay = 0.5f;  // the cells leave the box this long after the revive

    engine::Handle<engine::Button> CloseBtn, FreeGetBtn, CoinGetBtn, RestartBtn;
    engine::Handle<engine::Label> CoinCount;
    engine::Handle<engine::Node> PlayerData;  // the statistics block

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void FreeGet();
    void CoinGet();
    void Restart();

private:
    void Revive();
};
