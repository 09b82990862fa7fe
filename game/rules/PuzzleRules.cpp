/*
 * Works out which kinds and positions a board's cells get, using plain numbers and a random source
 * passed in by the caller. For the fixed boards, FixedBoardDeal sets the count of each kind,
 * ShuffleDeal expands the counts into a shuffled list, and FixedBoardSpot turns a cell's index
 * into a group and position. The remaining functions serve refilling, reshuffling within layers
 * and finding kinds whose count is not a multiple of three.
 */
#include "game/rules/PuzzleRules.h"

#include "game/rules/ListUtil.h"

#include <algorithm>
#include <map>

std::vector<std::int32_t> PuzzleRules::GetGroupIndexs(std::int32_t, std::int32_t, std::int32_t groupCount,
                                                      PuzzleRandom& random) {
    std::vector<std::int32_t> positions(GroupIndexOdd.begin(), GroupIndexOdd.end());
    // A full group draws nothing from the random source. Any other count gives two distinct
    // positions in random order, so the first one returned may lie to the right of the second.
    if (groupCount == 3) return positions;
    return ListUtil::RandomList(positions, 2, random);
}

std::vector<std::int32_t> PuzzleRules::AllKinds() {
    std::vector<std::int32_t> kinds;
    for (std::int32_t k = 1; k <= CellTypeCount; ++k)
        kinds.push_back(k);
    return kinds;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
PuzzleRules::FixedBoardDeal(std::int32_t level, const std::vector<std::int32_t>& kinds) {
    // With three kinds, level 1 deals 6 + 6 + 3 = 15 cells and any other level 6 + 6 + 6 = 18.
    // Kinds after the third are ignored.
    const std::int32_t last = level == 1 ? 3 : 6;
    std::vector<std::pair<std::int32_t, std::int32_t>> deal;
    for (std::size_t i = 0; i < kinds.size() && i < 3; ++i)
        deal.emplace_back(kinds[i], i < 2 ? 6 : last);
    return deal;
}

std::vector<std::int32_t>
PuzzleRules::ShuffleDeal(const std::vector<std::pair<std::int32_t, std::int32_t>>& deal,
                         PuzzleRandom& random) {
    std::vector<std::int32_t> cells;
    for (const auto& [kind, count] : deal)
        for (std::int32_t i = 0; i < count; ++i)
            cells.push_back(kind);
    return ListUtil::RandomList(cells, -1, random);
}

PuzzleRules::Spot PuzzleRules::FixedBoardSpot(std::int32_t level, std::int32_t i, PuzzleRandom& random) {
    // Three cells fill each group in turn: index 7 goes to group 2, position 1.
    if (level == 1) return {i / 3, i % 3};
    // Level 2: full groups 1, 3, 5, 7; a single cell at a random position in groups 0, 2, 6, 8;
    // group 4 holds one cell at position 0 or 1 and one at 2.
    switch (i) {
    case 0:
        return {0, random.Range(0, 3)};
    case 4:
        return {2, random.Range(0, 3)};
    case 8:
        // The upper bound is exclusive, so position 2 stays free for cell 9 of the same group.
        return {4, random.Range(0, 2)};
    case 9:
        return {4, 2};
    case 13:
        return {6, random.Range(0, 3)};
    case 17:
        return {8, random.Range(0, 3)};
    default:
        break;
    }
    // The subtracted number is the index of the group's first cell, so index 11 gives group 5,
    // position 1.
    if (i >= 1 && i <= 3) return {1, i - 1};
    if (i >= 5 && i <= 7) return {3, i - 5};
    if (i >= 10 && i <= 12) return {5, i - 10};
    if (i >= 14 && i <= 16) return {7, i - 14};
    return {i / 3, i % 3};  // beyond the 18 cells of the board: never dealt
}

std::optional<std::size_t> PuzzleRules::RefillUnder(std::int32_t level, bool isInZhuoZi,
                                                    std::int32_t groupIndex,
                                                    const std::vector<std::int32_t>& remainLayers) {
    if (level < 3 || isInZhuoZi) return std::nullopt;
    if (groupIndex != 0 && groupIndex != 1 && groupIndex != 4) return std::nullopt;
    if (remainLayers.size() != 3) return std::nullopt;
    std::size_t deepest = 0;
    // The strict comparison keeps the first of equal values: 4, 6, 6 gives index 1.
    for (std::size_t i = 1; i < remainLayers.size(); ++i)
        if (remainLayers[i] > remainLayers[deepest]) deepest = i;
    return deepest;
}

std::vector<std::int32_t> PuzzleRules::ShuffleByLayer(const std::vector<std::int32_t>& layers,
                                                      std::vector<std::int32_t>& kinds,
                                                      PuzzleRandom& random) {
    std::vector<std::int32_t> order;                           // layers in first-met order
    std::map<std::int32_t, std::vector<std::size_t>> members;  // layer -> indices into kinds
    for (std::size_t i = 0; i < layers.size() && i < kinds.size(); ++i) {
        auto& list = members[layers[i]];
        // An empty list means the layer is new. The separate order list is needed because the map
        // iterates by layer number, and this order decides both the random draws and the result.
        if (list.empty()) order.push_back(layers[i]);
        list.push_back(i);
    }
    std::vector<std::int32_t> shuffled;
    for (std::int32_t layer : order) {
        const auto& list = members[layer];
        const int n = static_cast<int>(list.size());
        // A layer with one cell cannot change, so it uses no random draw and is not reported.
        if (n < 2) continue;
        for (int i = 0; i < n; ++i) {
            const int j = random.Range(i, n);
            // Swapping through the index list keeps each kind within its layer: for layers 2, 5, 2
            // only kinds[0] and kinds[2] can trade places, and the result is just layer 2.
            std::swap(kinds[list[static_cast<std::size_t>(i)]], kinds[list[static_cast<std::size_t>(j)]]);
        }
        shuffled.push_back(layer);
    }
    return shuffled;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
PuzzleRules::KindsNotInTriples(const std::vector<std::int32_t>& kinds) {
    std::map<std::int32_t, std::int32_t> counts;
    for (std::int32_t kind : kinds)
        ++counts[kind];
    std::vector<std::pair<std::int32_t, std::int32_t>> odd;
    // Reports the full count, not the remainder, in ascending order of kind: kinds 2 1 1 1 2 give
    // only (2, 2), and four cells of a kind are reported as 4.
    for (const auto& [kind, count] : counts)
        if (count % 3 != 0) odd.emplace_back(kind, count);
    return odd;
}
