/*
 * Answers the questions around a level's end from the arguments alone, leaving the panels to hold
 * the state and apply the results.
 */
#include "game/screens/logic/LevelFlowRules.h"

#include <algorithm>
#include <cctype>

namespace LevelFlowRules {

LostPanel AfterLoss(bool revivedThisLevel) {
    return revivedThisLevel ? LostPanel::Fail : LostPanel::Revive;
}

WonLevel AfterWin(int level) {
    // From level 1 both values are 2; from level 3 they are 4 and 3, as only the second is capped.
    return {level + 1, std::min(level + 1, LastLevel)};
}

bool CanPay(int coins, int price) {
    return coins >= price;
}

std::optional<ToolOffer> OfferFor(int kind) {
    switch (kind) {
    case 0:
        return ToolOffer{52, "Atlas/MainPanel/remove", "RemoveBtn/Image"};
    case 1:
        return ToolOffer{53, "Atlas/MainPanel/undo", "UndoBtn/Image"};
    case 2:
        return ToolOffer{54, "Atlas/MainPanel/refresh", "RefreshBtn/Image"};
    default:
        return std::nullopt;
    }
}

Plaque PlaqueFor(int index, int level) {
    // The index counts from 0 and the level from 1: for level 3, plaques 0 and 1 are passed, 2 is
    // next and 3 onwards are later.
    if (index < level - 1) return {"Atlas/PassLevel/paizi1", 98, 0, "Level1"};
    if (index == level - 1) return {"Atlas/PassLevel/paizi2", 45, 0.2f, "Level"};
    return {"Atlas/PassLevel/paizi3", 98, 0, "Level"};
}

std::string TransitionCaption(int level) {
    return "Level <size=130>" + std::to_string(level) + "</size>";
}

std::string LockedGoldPicture(const std::string& countryCode) {
    std::string code = countryCode;
    // Taking the character as unsigned matters because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return "Atlas/PassLevelFailPanel/gold_lock_" + code;
}

}  // namespace LevelFlowRules
