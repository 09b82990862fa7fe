/*
 * Turns a 0-based rank into its row's look: rank 0 is place 1, with a medal on white, and
 * backgrounds alternate.
 */
#include "game/rewards/logic/RankingRules.h"

namespace RankingRules {

RowLook LookOf(int rank) {
    RowLook look;
    const std::string place = std::to_string(rank + 1);
    look.ShowMedal = rank >= 0 && rank < Medals;
    if (look.ShowMedal)
        look.Medal = "Atlas/RankingPanel/ranking" + place;
    else
        look.Number = place;
    look.Background = rank % 2 == 0 ? White : Blue;
    return look;
}

}  // namespace RankingRules
