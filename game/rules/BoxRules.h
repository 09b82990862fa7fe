// The box rules on plain slot contents: where a tapped cell goes, the triple search, closing
// gaps and the Remove tool's choice. A slot is given by the kind of its cell, 0 when empty.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class BoxRules {
public:
    static constexpr std::int32_t Empty = 0;

    // Where a tapped cell of `kind` goes among the first `usableCount` slots: right after the
    // last cell of its kind, else in the first empty slot. The cells from Target up to LastFilled
    // each move one slot to the right (none when LastFilled < Target). Refused when no usable slot
    // is empty.
    struct InsertPlan {
        bool Accepted = false;
        std::int32_t Target = -1;
        std::int32_t LastFilled = -1;
    };
    static InsertPlan PlanInsert(std::span<const std::int32_t> slots, std::int32_t usableCount,
                                 std::int32_t kind);

    // The first slot i of three side by side (over every slot, usable or not) holding cells of one
    // kind; -1 when there is none.
    static std::int32_t FindTriple(std::span<const std::int32_t> slots);

    // Cells counted from the left up to the first empty slot.
    static std::int32_t FilledFromLeft(std::span<const std::int32_t> slots);

    // Moves (from, to) that close the gaps, in order: every cell after the first empty slot moves
    // to the next free slot on the left.
    static std::vector<std::pair<std::int32_t, std::int32_t>>
    PlanCloseGaps(std::span<const std::int32_t> slots);

    // The Remove tool: from the usable slots filled from the left, at most three cells, fewest of
    // their kind first and, for equal counts, the newest (largest CellTime) first; returned sorted
    // by slot. SameCellCount receives each collected slot's count of its kind, by slot index.
    struct BoxCell {
        std::int32_t Slot = 0;
        std::int32_t Kind = Empty;
        std::int64_t CellTime = 0;  // ms, when the cell was put into the slot
    };
    struct TableChoice {
        std::vector<std::int32_t> Slots;                                // chosen box slots, left to right
        std::vector<std::pair<std::int32_t, std::int64_t>> SameCounts;  // (slot, cells of its kind)
    };
    static TableChoice ChooseForTable(const std::vector<BoxCell>& filledFromLeft);
    static constexpr std::int32_t MaxToTable = 3;
};
