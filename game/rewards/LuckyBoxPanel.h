// The lucky box the main screen floats across: its coins for a rewarded video, as often as it
// comes by. The ticker strip anchor PMDPos is filled by the tickers.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class LuckyBoxPanel : public engine::ComponentT<LuckyBoxPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> FreeGetBtn, AbandonBtn, CloseBtn;
    engine::Handle<engine::Label> Tip, Count;
    engine::Handle<engine::Node> PMDPos;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void FreeGet();
};
