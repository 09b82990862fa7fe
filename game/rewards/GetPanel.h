// The reward panel: announces a reward (gold, coins or both, each with its spinning glow) and
// offers it doubled for a rewarded video or plainly. A special reward of a cleared triple reads
// "Claim now" / "Give up", and giving it up often enough forces a video.
#pragma once

#include "game/rewards/GetInfo.h"
#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <optional>

class GetPanel : public engine::ComponentT<GetPanel, ScreenPanel> {
public:
    using Args = GetInfo;

    engine::Handle<engine::Button> DoubleGetBtn, AbandonBtn, CloseBtn;
    engine::Handle<engine::Node> GoldGo, GoldGlow, CoinGo, CoinGlow;
    engine::Handle<engine::Image> GoldImage, CoinImage;
    engine::Handle<engine::Label> GoldText, CoinText, GetText, AbandonText;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void DoubleGet();  // DoubleGetBtn
    void Abandon();    // AbandonBtn and CloseBtn

private:
    // False while the click lock holds; else takes it for the next five seconds.
    bool TakeClick();
    // Hands the reward to its opener, once.
    void Claim(bool doubled);
    void FlyIcons();

    std::optional<GetInfo> _data;  // empty when opened without a reward
    bool _isCanClick = true;
    bool _claimed = false;
};
