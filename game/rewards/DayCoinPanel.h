// The daily coins: coins for a rewarded video, a few times a day and not in quick succession.
// The ticker strip anchor PMDPos is filled by the tickers.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <cstdint>

class DayCoinPanel : public engine::ComponentT<DayCoinPanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> GetBtn, AbandonBtn, CloseBtn;
    engine::Handle<engine::Label> Tip, CoinCount, RemainTimes;
    engine::Handle<engine::Node> PMDPos;

    // When the last claim of this run was granted (seconds of the game's wall clock; 0: none).
    static std::int64_t& LastVTime();

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Get();

private:
    void Grant();
};
