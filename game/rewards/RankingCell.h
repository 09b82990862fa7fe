// A row of the ranking: the place (a medal for the first three), the player, the level and
// the gold earned, on a background that alternates white and light blue.
#pragma once

#include "game/net/RankingS2C.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class RankingCell : public engine::ComponentT<RankingCell> {
public:
    engine::Handle<engine::Image> BG;
    engine::Handle<engine::Image> RankingImage;  // medal picture
    engine::Handle<engine::Label> Ranking;       // place as a number
    engine::Handle<engine::Label> Player, Level, GoldGet;

    void BindRefs(const engine::TemplateRefs& refs) override;
    void Set(const RankingS2CData& row);
};
