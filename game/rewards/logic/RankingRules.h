// How a ranking row looks, as plain values: a medal for the first three places, the place as a
// number after them, and backgrounds alternating white and light blue.
#pragma once

#include <string>

namespace RankingRules {

constexpr int Medals = 3;  // places with a medal picture

struct Tint {
    float R = 1, G = 1, B = 1;  // 0..1
    bool operator==(const Tint&) const = default;
};
constexpr Tint White{1, 1, 1};
constexpr Tint Blue{211 / 255.f, 242 / 255.f, 255 / 255.f};

struct RowLook {
    bool ShowMedal = false;
    std::string Medal;   // "Atlas/RankingPanel/ranking1" ... 3
    std::string Number;  // the place, from 1 (shown instead of a medal)
    Tint Background;
};
// The row of 0-based position `rank`.
RowLook LookOf(int rank);

}  // namespace RankingRules
