// The task panel's decisions as plain values: how a task row reads (progress, bar, badges,
// button), whether a claim may open the reward panel, and what a claim pays.
#pragma once

#include <string>

namespace TaskRules {

constexpr int AlreadyClaimedTip = 49;
constexpr int NotFinishedTip = 77;
constexpr int ClaimText = 50;
constexpr int ClaimedText = 51;
constexpr int RemoveDesText = 64;  // "Clear {0} triples"
constexpr int LevelDesText = 74;   // "Pass level {0}"
constexpr int UnfinishedText = 83;
constexpr float FinishedBar = 0.9999f;  // a bar above this is a finished task

// One task: a level task passes level `Id` (`Tag` picks its badge); a removal task reaches `Tag`
// triple clears in total. `Coin` is paid by a plain claim.
struct Goal {
    int Id = 0;
    int Tag = 0;
    int Coin = 0;
};

struct Row {
    bool ShowTipImage = false;   // the level task badge for tag 0
    bool ShowTipImage1 = false;  // the level task badge for any other tag
    int DesText = 0;             // the description's text row, filled with DesValue
    int DesValue = 0;
    std::string Progress;  // "2/5": done (never beyond the goal) of needed
    float Bar = 0;         // done / needed, not limited (the bar limits what it draws)
    bool Finished = false;
    bool Claimed = false;
    std::string Count;           // "x5"
    int ButtonText = ClaimText;  // "Claim" or "Claimed"
    std::string ButtonPicture;
};
// `level`: the level being played (a level task n is done from level n + 1 on).
Row RowFor(bool isPassLevel, const Goal& goal, int level, int totalRemoveTimes, bool claimed);

enum class Claim {
    AlreadyClaimed,  // pop tip 49
    NotFinished,     // pop tip 77
    Open,            // the reward panel opens with the task's coins
};
Claim OnClaim(const Row& row);

// Coins a claim adds: twice the task's coins after a video.
int ClaimCoins(int coin, bool doubled);

// The tab button's picture: the shown tab stands out.
std::string TabPicture(bool isActive);

}  // namespace TaskRules
