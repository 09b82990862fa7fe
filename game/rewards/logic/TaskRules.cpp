/*
 * Builds a task row from the player's progress and then judges a claim from that finished row
 * alone, so a row must be rebuilt after progress or a claim changes.
 */
#include "game/rewards/logic/TaskRules.h"

#include "game/rewards/logic/RewardRules.h"

#include <algorithm>

namespace TaskRules {

Row RowFor(bool isPassLevel, const Goal& goal, int level, int totalRemoveTimes, bool claimed) {
    Row row;
    // The level being played is not passed yet: at level 5 a goal of 5 reads "4/5", and "5/5" at
    // level 6.
    const int done = isPassLevel ? level - 1 : totalRemoveTimes;
    const int needed = isPassLevel ? goal.Id : goal.Tag;
    if (isPassLevel) {
        row.ShowTipImage = goal.Tag == 0;
        row.ShowTipImage1 = goal.Tag != 0;
        row.DesText = LevelDesText;
    } else {
        row.DesText = RemoveDesText;
    }
    row.DesValue = needed;
    // Only the text is capped: 8 clears of 5 read "5/5" while the bar holds 1.6.
    row.Progress = std::to_string(std::min(done, needed)) + "/" + std::to_string(needed);
    // (a goal of nothing is reached at once rather than divided by)
    row.Bar = needed > 0 ? static_cast<float>(done) / static_cast<float>(needed) : 1.f;
    row.Finished = row.Bar > FinishedBar;
    row.Claimed = claimed;
    row.Count = RewardRules::CountText(goal.Coin);
    row.ButtonText = claimed ? ClaimedText : ClaimText;
    row.ButtonPicture = std::string("Atlas/TaskPanel/") + (claimed ? "btn_hui" : "btn");
    return row;
}

Claim OnClaim(const Row& row) {
    // Tested first, so a claimed row answers AlreadyClaimed whether or not it is finished.
    if (row.Claimed) return Claim::AlreadyClaimed;
    if (!row.Finished) return Claim::NotFinished;
    return Claim::Open;
}

int ClaimCoins(int coin, bool doubled) {
    return doubled ? coin * 2 : coin;
}

std::string TabPicture(bool isActive) {
    return isActive ? "Atlas/TaskPanel/title1" : "Atlas/TaskPanel/title";
}

}  // namespace TaskRules
