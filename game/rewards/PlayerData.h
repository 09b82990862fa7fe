// The player-statistics block of the withdrawal screen and the revive offer: a dated heading,
// the levels passed, the matches and the gold the service counted, and the anchor of a ticker
// strip. Hidden until the figures arrive; without them (or in gold-hidden mode) it stays hidden.
#pragma once

#include "game/screens/StatsBlock.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"

class GoldRewardS2CData;

class PlayerData : public engine::ComponentT<PlayerData, StatsBlock> {
public:
    engine::Handle<engine::Label> Time, PassCount, ChallengeTimes, GoldGetCount;
    engine::Handle<engine::Node> PMDPos;  // where the ticker strip runs once the figures show

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    void Show(const GoldRewardS2CData& figures);
    bool _mirrored = false;
};
