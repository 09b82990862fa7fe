/*
 * Turns counters and settings into reward decisions. The functions keep no state: the caller
 * passes the counts in and must store the ones returned.
 */
#include "game/rewards/logic/RewardRules.h"

namespace RewardRules {

Labels LabelsFor(bool isSpecialReward) {
    return isSpecialReward ? Labels{84, 86} : Labels{78, 75};
}

std::string CountText(int count) {
    // (appended: g++ 12 at -O2 warns falsely, -Wrestrict, about "literal" + a temporary string)
    return std::string("x").append(std::to_string(count));
}

RemovalKind KindOf(int level, int currentLevelRemoveTimes, int fpop1) {
    // Zero leaves here, before the remainder below could divide by it. With fpop1 3, removals 3
    // and 6 are special.
    if (level < 3 || currentLevelRemoveTimes < 1 || fpop1 == 0) return RemovalKind::Plain;
    if (fpop1 == -1 || currentLevelRemoveTimes % fpop1 == 0) return RemovalKind::Special;
    return RemovalKind::Plain;
}

PlainGrant AfterPlainGrant(int level, int getGoldRewardTimes, int r1) {
    if (level <= 2) return {getGoldRewardTimes, false};
    const int times = getGoldRewardTimes + 1;
    return {times, times == r1};
}

bool IsOffer(std::optional<float> amount) {
    return amount && *amount > 0;
}

// With fpop2 3 and fv 1, the third abandon resets the count to 0 and forces an interstitial; the
// sixth raises ForcePopVTimes to 2 and forces a rewarded video.
Abandon AfterAbandon(int abandonTimes, int forcePopVTimes, int fpop2, int fv) {
    Abandon a{abandonTimes + 1, forcePopVTimes, ForcedVideo::None};
    if (a.AbandonTimes < fpop2) return a;
    a.AbandonTimes = 0;
    a.ForcePopVTimes += 1;
    a.Video = a.ForcePopVTimes > fv ? ForcedVideo::Rewarded : ForcedVideo::Interstitial;
    return a;
}

DayCoinTap OnDayCoinTap(int remainTimes, std::int64_t now, std::int64_t lastVTime, int vInterval) {
    if (remainTimes <= 0) return DayCoinTap::NoneLeft;
    const std::int64_t since = now - lastVTime;
    if (since >= 0 && since < vInterval) return DayCoinTap::TooSoon;
    return DayCoinTap::PlayVideo;
}

}  // namespace RewardRules
