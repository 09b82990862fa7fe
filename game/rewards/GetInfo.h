// A reward to announce on the reward panel: what it shows and what a claim grants. The opener
// grants in `callBack`; the panel grants nothing itself.
#pragma once

#include <functional>

struct GetInfo {
    bool IsSpecialReward = false;  // a special reward of a cleared triple (its own labels and rules)
    float Gold = 0;                // gold shown; 0 or less: no gold part
    int Coin = 0;                  // coins shown; 0 or less: no coin part
    // Called at most once per reward: true for the claim after a video, false for a plain claim.
    std::function<void(bool)> callBack;
};
