// The decisions around a level's end and the purchases of the play screen: which panel a lost
// level opens, what a won level's report moves the player to, whether a price can be paid,
// which tool the offer shows, and how the level transition's plaques fall.
#pragma once

#include <optional>
#include <string>

namespace LevelFlowRules {

constexpr int NotEnoughCoinsTip = 10;
constexpr int LevelCaptionText = 16;  // "Level {0}"
constexpr int PriceCaptionText = 28;  // "{0}" coins
constexpr int LastLevel = 3;          // levels run 1, 2, 3 and then stay at 3

enum class LostPanel { Revive, Fail };
// A lost level offers the revive once; after it, the level is lost for good.
LostPanel AfterLoss(bool revivedThisLevel);

struct WonLevel {
    int Shown;  // the level the transition announces (4 after the last level: briefly beyond)
    int Kept;   // the level the player then plays and the record keeps
};
WonLevel AfterWin(int level);

// Whether `coins` pay `price` (else pop tip 10 and nothing changes).
bool CanPay(int coins, int price);

// The tool offer (kinds 0 Remove, 1 Undo, 2 Refresh): its description text and picture.
struct ToolOffer {
    int TipText;
    std::string Picture;
    std::string ButtonAnchor;  // where the bought tool flies: the main screen's button picture
};
std::optional<ToolOffer> OfferFor(int kind);

// One plaque of the level transition, at 0-based position `index` for level `level`.
struct Plaque {
    std::string Picture;  // passed, about to be played, later
    float DropTo;         // local y it drops to from 800
    float Delay;          // seconds before it drops
    const char* Hidden;   // the child that is hidden: "Level1" for passed ones, else "Level"
};
Plaque PlaqueFor(int index, int level);
constexpr float PlaqueStartY = 800;
std::string TransitionCaption(int level);  // "Level <size=130>3</size>"

// The picture of locked gold on the level-failed panel for a country ("IN" -> ..._in).
std::string LockedGoldPicture(const std::string& countryCode);

}  // namespace LevelFlowRules
