/*
 * Links each template name to its class, so that a component named in a template can be created.
 * It has to run before a template that uses one of these names is built.
 */
#include "game/rewards/RankingComponents.h"

#include "game/rewards/AppraisePanel.h"
#include "game/rewards/PMD.h"
#include "game/rewards/PMDCell.h"
#include "game/rewards/PMDPanel.h"
#include "game/rewards/PMDPro.h"
#include "game/rewards/RankingCell.h"
#include "game/rewards/RankingPanel.h"

#include "engine/scene/Template.h"

void RegisterRankingComponents() {
    engine::ComponentRegistry::Register<PMD>("PMD");
    engine::ComponentRegistry::Register<PMDPro>("PMDPro");
    engine::ComponentRegistry::Register<PMDCell>("PMDCell");
    engine::ComponentRegistry::Register<PMDPanel>("PMDPanel");
    engine::ComponentRegistry::Register<RankingCell>("RankingCell");
    engine::ComponentRegistry::Register<RankingPanel>("RankingPanel");
    engine::ComponentRegistry::Register<AppraisePanel>("AppraisePanel");
}
