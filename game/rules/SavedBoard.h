// The saved board: the board list as JSON text, one object per cell in list order, gone cells
// included. Written from the live board on every save of the player record, read back once at
// start-up. Reading checks everything a restore relies on and throws SavedBoardError otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class SavedBoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SavedGroupInfo {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Index = 0;  // the only member read back

    bool operator==(const SavedGroupInfo&) const = default;
};

struct SavedHeZiInfo {
    std::int32_t Index = 0;  // the only member read back
    std::int64_t CellTime = 0;
    std::int64_t SameCellCount = 0;
    bool IsNull = false;
    bool IsToHeZi = false;
    bool IsFlying = false;
    bool IsMove = false;

    bool operator==(const SavedHeZiInfo&) const = default;
};

struct SavedZhuoZiInfo {
    std::int32_t Index = 0;  // the only member read back
    bool IsRemove = false;

    bool operator==(const SavedZhuoZiInfo&) const = default;
};

struct SavedCell {
    std::int32_t Index = 0;
    std::int32_t Layer = 0;
    std::int32_t CellId = 0;
    std::optional<SavedGroupInfo> GroupInfo;
    std::int32_t GroupIndex = 0;
    bool IsActive = true;
    std::optional<SavedHeZiInfo> HeZiInfo;      // null unless the cell is in a box slot
    std::optional<SavedZhuoZiInfo> ZhuoZiInfo;  // null unless the cell is in a table slot
    bool IsInZhuoZi = false;

    bool operator==(const SavedCell&) const = default;
};

class SavedBoard {
public:
    // What the live board has room for; a saved board that does not fit is unreadable.
    struct Limits {
        std::int32_t GroupCount = 0;   // groups of the shelf it is restored onto
        std::int32_t HeZiSlots = 0;    // box slots
        std::int32_t ZhuoZiSlots = 0;  // table slots
    };

    // Members in the stored order: Index, Layer, CellId, GroupInfo {X, Y, Index}, GroupIndex,
    // IsActive, HeZiInfo {Index, CellTime, SameCellCount, IsNull, IsToHeZi, IsFlying, IsMove} or
    // null, ZhuoZiInfo {Index, IsRemove} or null, IsInZhuoZi.
    static std::string Write(const std::vector<SavedCell>& cells);

    // A missing (or null) member keeps the value of a new cell (IsActive true, the rest zero or
    // empty); unknown members are ignored. Throws SavedBoardError naming the cell and member when
    // the text is not a JSON array of cell objects, a member has the wrong type, or the board
    // would not fit `limits`: a kind outside 1..34, a position outside 0..2, a negative layer, no
    // group or one beyond the shelf, a slot index out of range or held twice, a gone cell in a
    // slot, a cell in the box and on the table at once, or box or table cells not filling their
    // slots from the left.
    static std::vector<SavedCell> Read(std::string_view text, const Limits& limits);
};
