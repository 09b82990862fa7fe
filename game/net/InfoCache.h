// The small caches the endpoints keep for the whole run (configuration, ranking, gold reward
// info, winners store with its reading index) and the name generator's random source.
// Nothing here is stored on disk; a reset of the process-wide instances empties it.
#pragma once

#include "game/core/Singleton.h"
#include "game/net/PMDS2CData.h"
#include "game/player/ConfigS2CData.h"

#include <memory>
#include <random>
#include <vector>

class GoldRewardS2C;
class PMDS2C;
class RankingS2C;

class InfoCache : public Singleton<InfoCache> {
public:
    std::shared_ptr<ConfigS2CData> Config;        // first configuration answer; later requests use it
    std::shared_ptr<GoldRewardS2C> GoldReward;    // last gold reward info, reused while at most 60 s old
    std::shared_ptr<RankingS2C> Ranking;          // first ranking answer; later requests use it
    std::shared_ptr<PMDS2C> LastPMD;              // last marquee answer
    std::vector<PMDS2CData> PMD2CDatas;           // winner lines, at most 60 after each answer
    int Index = 0;                                // the ticker's reading position in PMD2CDatas
    bool isNormalGet = false;                     // the next special-reward claim follows a video
    std::mt19937 Random{std::random_device{}()};  // made-up player names
};
