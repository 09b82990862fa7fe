// The decisions of the reward panels as plain values: what the reward panel shows, which kind of
// reward a cleared triple earns, what a plain grant counts, what giving up a special reward
// forces, and whether a daily coin claim may start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace RewardRules {

// ---- the reward panel
constexpr float ClickLockSeconds = 5;  // after a claim, both claim buttons rest this long
constexpr float GlowTurnSeconds = 2;   // one full turn of a glow
constexpr int FlyCount = 8;            // icons a claim flies to the counters
constexpr float FlyScale = 1;

struct Labels {
    int Double;   // the claim after a video
    int Abandon;  // the plain claim
};
// A special reward reads "Claim now" / "Give up"; any other "Claim x2" / "Claim".
Labels LabelsFor(bool isSpecialReward);
// "x5": a count of coins on a reward.
std::string CountText(int count);
// Which parts a reward shows: only amounts above 0.
inline bool ShowsGold(float gold) {
    return gold > 0;
}
inline bool ShowsCoin(int coin) {
    return coin > 0;
}

// ---- the removal reward
enum class RemovalKind {
    Plain,    // gold for the triple at once
    Special,  // the service is asked for a special reward
};
// From level 3 on, every FPOP1-th removal since the last won level is special (-1: every one,
// 0: none); earlier levels always get the plain grant.
RemovalKind KindOf(int level, int currentLevelRemoveTimes, int fpop1);

constexpr int PlainFlyCount = 4;  // gold icons from the middle slot of the triple
constexpr float PlainFlyScale = 0.65f;
struct PlainGrant {
    int GetGoldRewardTimes;  // the count of plain grants from level 3 on, after this one
    bool OpensRating;        // this grant brought the count to R1 exactly
};
PlainGrant AfterPlainGrant(int level, int getGoldRewardTimes, int r1);

// An answer's amount (already read as a number, or nothing) is an offer when above 0.
bool IsOffer(std::optional<float> amount);

// A doubled claim the service does not confirm grants nothing; the pop tip says why: the
// service refused it (the offer lapsed, or was used up), or no answer came at all.
constexpr int ClaimRefusedTip = 363;     // "This reward has expired. Keep matching for the next one!"
constexpr int ClaimUnansweredTip = 364;  // "No connection: the reward could not be claimed."
inline int ClaimFailedTip(bool answered) {
    return answered ? ClaimRefusedTip : ClaimUnansweredTip;
}

enum class ForcedVideo { None, Interstitial, Rewarded };
struct Abandon {
    int AbandonTimes;    // SpecialRewardInfoAbandonTimes after this one
    int ForcePopVTimes;  // SpecialRewardForcePopVTimes after this one
    ForcedVideo Video;   // what giving up this time forces
};
// Every FPOP2-th special reward given up in a row forces a video: the first FV of them are
// interstitials, later ones rewarded videos that grant nothing.
Abandon AfterAbandon(int abandonTimes, int forcePopVTimes, int fpop2, int fv);

// ---- daily coins and the lucky box
constexpr int DayCoinTipText = 112;  // "Watch a video to get {0} free coins!"
constexpr int TooSoonTip = 113;      // a claim within VInterval seconds of the last one
constexpr int NoneLeftTip = 114;     // no claims left today
constexpr int LuckyBoxTipText = 55;  // "Open the lucky box to get {0} coins!"

enum class DayCoinTap {
    NoneLeft,   // pop tip 114
    TooSoon,    // pop tip 113
    PlayVideo,  // the video; its report grants the coins
};
// `lastVTime`: when the last claim was granted in this run (0: none yet), seconds of the same
// clock as `now`. A clock set back (now before the last claim) does not hold the player back.
DayCoinTap OnDayCoinTap(int remainTimes, std::int64_t now, std::int64_t lastVTime, int vInterval);

}  // namespace RewardRules
