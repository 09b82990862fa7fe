/*
 * Plans changes to a row of slots without making them: each function reads a snapshot of the kinds
 * and returns an index, a count or a plan. PlanInsert and FilledFromLeft both stop at the first
 * empty slot, so cells beyond a gap do not count for them. PlanCloseGaps yields the moves that
 * bring such cells back into the left run.
 */
#include "game/rules/BoxRules.h"

#include <algorithm>
#include <map>

BoxRules::InsertPlan BoxRules::PlanInsert(std::span<const std::int32_t> slots, std::int32_t usableCount,
                                          std::int32_t kind) {
    const std::int32_t usable = std::min<std::int32_t>(usableCount, static_cast<std::int32_t>(slots.size()));
    if (usable <= 0) return {};
    std::int32_t last = -1;
    std::int32_t firstEmpty = -1;
    // Stopping at the first gap also bounds the shift: the cells moved right end in that gap,
    // inside the usable slots.
    for (std::int32_t i = 0; i < usable; ++i) {
        if (slots[static_cast<std::size_t>(i)] == Empty) {
            firstEmpty = i;
            break;
        }
        if (slots[static_cast<std::size_t>(i)] == kind) last = i;
    }
    if (firstEmpty < 0) return {};
    if (last < 0) return {true, firstEmpty, firstEmpty - 1};
    // Slots 5 5 7 0 with kind 5 give Target 2 and LastFilled 2, so only the 7 moves, to slot 3.
    return {true, last + 1, firstEmpty - 1};
}

std::int32_t BoxRules::FindTriple(std::span<const std::int32_t> slots) {
    // Adding to i instead of subtracting from size() keeps the unsigned bound from wrapping on
    // spans shorter than three.
    for (std::size_t i = 0; i + 2 < slots.size(); ++i)
        if (slots[i] != Empty && slots[i] == slots[i + 1] && slots[i] == slots[i + 2])
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t BoxRules::FilledFromLeft(std::span<const std::int32_t> slots) {
    std::int32_t count = 0;
    while (static_cast<std::size_t>(count) < slots.size() && slots[static_cast<std::size_t>(count)] != Empty)
        ++count;
    return count;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
BoxRules::PlanCloseGaps(std::span<const std::int32_t> slots) {
    std::vector<std::pair<std::int32_t, std::int32_t>> moves;
    std::int32_t k = FilledFromLeft(slots);
    // The moves must be applied in order, since a target may be a slot that an earlier move
    // vacated: 4 0 6 0 2 gives (2, 1), then (4, 2).
    for (std::int32_t i = k + 1; i < static_cast<std::int32_t>(slots.size()); ++i) {
        if (slots[static_cast<std::size_t>(i)] == Empty) continue;
        moves.emplace_back(i, k);
        ++k;
    }
    return moves;
}

BoxRules::TableChoice BoxRules::ChooseForTable(const std::vector<BoxCell>& filledFromLeft) {
    std::map<std::int32_t, std::int64_t> perKind;
    for (const auto& cell : filledFromLeft)
        ++perKind[cell.Kind];
    TableChoice choice;
    for (const auto& cell : filledFromLeft)
        choice.SameCounts.emplace_back(cell.Slot, perKind[cell.Kind]);

    std::vector<BoxCell> sorted = filledFromLeft;
    // Stable: cells of equal count and time (restored boxes carry time 0) keep left-to-right order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const BoxCell& a, const BoxCell& b) {
        // Each kind was counted above, so these lookups find existing entries and the map does not
        // grow during the sort.
        const auto ca = perKind[a.Kind];
        const auto cb = perKind[b.Kind];
        if (ca != cb) return ca < cb;
        return a.CellTime > b.CellTime;
    });
    const std::size_t keep = std::min<std::size_t>(MaxToTable, sorted.size());
    for (std::size_t i = 0; i < keep; ++i)
        choice.Slots.push_back(sorted[i].Slot);
    std::sort(choice.Slots.begin(), choice.Slots.end());
    return choice;
}
