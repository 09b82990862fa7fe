// The board as values: every cell of the level in progress with its kind, layer, group, stack
// position and where it is (shelf, box slot, table slot, gone), the box and the table, and every
// rule that changes them: a tap into the box with the triple, the level-3 refill and the level's
// end; the ends of the flights; Undo, Remove and Refresh; and the cover and can-tap rules. No
// scene, clock or player record: the scene adapter (MainLogicManager) and the simulator drive it.
//
// Cells of one group and position form a stack. A shelf cell is covered while another shelf cell
// of its stack lies above it (a smaller layer; on equal layers the earlier cell of the board list
// lies above). Only the top cell of a stack and the cells on the table can be tapped.
//
// In the game a tapped cell flies to the box and lands a moment later; Insert and Land are the
// two halves, and a cell in the air blocks further taps. Undo likewise starts a flight back that
// EndReturn finishes. Tap, UndoNow and the rest do both halves at once (simulator, tests).
#pragma once

#include "game/rules/PuzzleRandom.h"
#include "game/rules/PuzzleRules.h"
#include "game/rules/SavedBoard.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class Board {
public:
    static constexpr std::int32_t None = -1;
    static constexpr std::int32_t ShownDepth = 4;  // cells of a stack shown at once, from the top
    static constexpr std::int32_t MaxSlots = 16;   // box or table slots a board can have

    // A list of at most N values without a heap allocation (outcomes of one step).
    template <class T, std::size_t N> struct SmallList {
        std::array<T, N> Items{};
        std::uint8_t Count = 0;
        void push_back(const T& v) {
            if (Count < N) Items[Count++] = v;
        }
        std::size_t size() const { return Count; }
        bool empty() const { return Count == 0; }
        const T& operator[](std::size_t i) const { return Items[i]; }
        const T* begin() const { return Items.data(); }
        const T* end() const { return Items.data() + Count; }
    };

    enum class Place : std::uint8_t { Shelf, Box, Table, Gone };

    struct Cell {
        std::int32_t Index = 0;     // the cell's number (creation order; the saved board's "Index")
        std::int32_t Kind = 0;      // goods kind, 1..34
        std::int32_t Layer = 0;     // board layer, 0 = top
        std::int32_t Group = 0;     // group of the shelf, from 0
        std::int32_t Position = 0;  // 0..2 in the group, left to right
        Place Where = Place::Shelf;
        std::int32_t Slot = None;  // the box or table slot while there
        bool IsInZhuoZi = false;   // has been on the table: an undo returns it there, it never refills

        bool operator==(const Cell&) const = default;
    };

    enum class Flight : std::uint8_t {
        None,  // resting
        In,    // flying into the slot after a tap
        Out,   // flying back out of the box (undo)
    };

    struct BoxSlot {
        std::int32_t Cell = None;         // index into Cells()
        std::int64_t CellTime = 0;        // ms, when the cell was put in (Remove's "newest")
        Flight Move = Flight::None;       // its flight
        std::int32_t ReturnTable = None;  // the table slot kept for a cell flying back there

        bool operator==(const BoxSlot&) const = default;
    };

    struct Settings {
        std::int32_t Level = 3;        // level stage; the refill runs from 3 on
        std::int32_t GroupCount = 15;  // groups of the shelf
        std::int32_t BoxSlots = 8;     // slot objects of the box
        std::int32_t TableSlots = 6;   // slot objects of the table
        std::int32_t UsableSlots = 7;  // usable box slots (7, or 8 once the extra slot is bought)

        bool operator==(const Settings&) const = default;
    };

    enum class Refusal : std::uint8_t {
        None,
        Gone,     // the cell has left the game, or there is no such cell
        InBox,    // already in the box
        Covered,  // another shelf cell lies over it
        Flying,   // a cell is in the air
        BoxFull,  // no usable box slot is empty
    };

    struct Move {
        std::int32_t From = None;
        std::int32_t To = None;
        bool operator==(const Move&) const = default;
    };

    // The tap itself: the cell goes into the box and is in the air until it lands.
    struct InsertOutcome {
        Refusal Refused = Refusal::None;
        std::int32_t Cell = None;
        std::int32_t Slot = None;                // the box slot it flies to
        SmallList<Move, MaxSlots> Shifted;       // box cells moved one slot right, rightmost first
        std::int32_t FromTable = None;           // the table slot it left
        SmallList<Move, MaxSlots> TableShifted;  // table cells moved one slot left, in order
        std::int32_t TripleAt = None;            // first of three alike side by side now (cleared on landing)
        std::int32_t RefillFrom = None;          // first of the RefillCount cells added under its stack
        std::int32_t RefillUnder = None;         // the deepest shelf cell they were added under
        bool Accepted() const { return Refused == Refusal::None; }
    };

    // A cleared triple: its slots, its cells and the box closing the gap.
    struct Clear {
        std::int32_t At = None;  // first of the three slots; None when nothing was cleared
        std::array<std::int32_t, 3> Cells{None, None, None};
        SmallList<Move, MaxSlots> Closed;  // box cells moved left into the gap, in order
    };

    // The cell has landed: the shelf cell under it shows, a triple vanishes, the level may end.
    struct LandOutcome {
        std::int32_t Cell = None;
        std::int32_t Slot = None;
        std::int32_t Uncovered = None;  // the shelf cell its leaving uncovered
        Clear Cleared;
        bool Won = false;   // every cell is gone
        bool Lost = false;  // every usable box slot holds a cell
    };

    struct TapOutcome {
        InsertOutcome Insert;
        LandOutcome Land;
        bool Accepted() const { return Insert.Accepted(); }
    };

    enum class UndoRefusal : std::uint8_t {
        None,
        Empty,        // no cell in the usable box slots (or no usable slot)
        Returning,    // the rightmost cell is already on its way back
        NoTableSlot,  // it came from the table and every table slot is taken
    };

    struct UndoOutcome {
        UndoRefusal Refused = UndoRefusal::None;
        std::int32_t Cell = None;
        std::int32_t Slot = None;     // the box slot it leaves
        std::int32_t ToTable = None;  // the table slot it returns to (a cell from the table)
        bool WasArriving = false;     // it turned round in the air
        bool Accepted() const { return Refused == UndoRefusal::None; }
    };

    // The flight back has ended: the cell is on its shelf spot (covering its stack again) or on
    // its table slot.
    struct ReturnOutcome {
        std::int32_t Cell = None;
        std::int32_t Slot = None;
        std::int32_t Covered = None;  // the shelf cell it lies over again
        std::int32_t ToTable = None;
    };

    enum class RemoveResult : std::uint8_t {
        Moved,
        TableFull,  // table slots 0 and 3 both hold cells: four or more are on the table
        BoxEmpty,   // no cell in the box to move
    };

    struct RemoveOutcome {
        RemoveResult Result = RemoveResult::BoxEmpty;
        SmallList<Move, 3> ToTable;            // box slot -> table slot, left to right
        SmallList<std::int32_t, 3> Uncovered;  // shelf cells freed by a cell taken in the air
        SmallList<std::pair<std::int32_t, std::int64_t>, MaxSlots> SameCounts;  // (slot, cells of its kind)
        SmallList<Move, MaxSlots> Closed;                                       // the box closing its gaps
        bool Accepted() const { return Result == RemoveResult::Moved; }
    };

    struct RefreshOutcome {
        bool Accepted = false;              // false: no cell on the shelves
        std::vector<std::int32_t> Redrawn;  // shelf cells of every layer that was shuffled
    };

    Board() = default;
    // A board of these cells (in board list order). Cells placed in box or table slots must fill
    // slots that exist, once each; they rest there with CellTime 0.
    Board(const Settings& settings, std::vector<Cell> cells);
    // A saved board as SavedBoard::Read gives it (checked against the same slot counts).
    static Board FromSaved(const Settings& settings, const std::vector<SavedCell>& saved);
    // The saved form (group X and Y left 0; box slots with their flight flags, IsNull and IsMove
    // false). A cell flying back to the table is written on its table slot.
    std::vector<SavedCell> ToSaved() const;

    // ---- the rules
    Refusal CanTap(std::int32_t cell) const;
    bool IsCovered(std::int32_t cell) const;  // a shelf cell with another above it
    bool IsCanClickCell() const;              // no cell in the air in a usable slot
    bool IsSuccess() const { return _active == 0; }
    bool IsFail() const;
    std::int32_t HeZiCellCount() const;  // box cells counted from the left to the first empty slot

    InsertOutcome Insert(std::int32_t cell, std::int64_t time, PuzzleRandom& random);
    LandOutcome Land(std::int32_t slot);
    TapOutcome Tap(std::int32_t cell, std::int64_t time, PuzzleRandom& random);

    UndoOutcome Undo();
    ReturnOutcome EndReturn(std::int32_t slot);
    UndoOutcome UndoNow();  // Undo and the end of its flight

    RemoveOutcome Remove();
    bool CanRefresh() const;  // some cell is on the shelves
    RefreshOutcome Refresh(PuzzleRandom& random);

    // Three alike side by side in the box (any slot) leave the game and the box closes the gap.
    // Landing does it; a board saved while the cell completing a triple was in the air has one.
    Clear ClearTriple();
    // Every box cell after the first empty slot moves to the next free slot on its left.
    SmallList<Move, MaxSlots> CloseGaps();

    // The level-3 refill for a cell just put into the box from the shelf: from level 3 on, in
    // groups 0, 1 and 4, a stack left with exactly three shelf cells gets three new cells of three
    // different kinds under its deepest one, appended to the board list. Insert runs it.
    struct Refilled {
        std::int32_t From = None;   // the first new cell; None when nothing was added
        std::int32_t Under = None;  // the deepest shelf cell they went under
    };
    Refilled RefillUnder(std::int32_t cell, PuzzleRandom& random);
    static constexpr std::int32_t RefillCount = PuzzleRules::RefillCount;

    // ---- what it holds
    const std::vector<Cell>& Cells() const { return _cells; }
    const Cell& At(std::int32_t cell) const { return _cells[static_cast<std::size_t>(cell)]; }
    std::int32_t CellCount() const { return static_cast<std::int32_t>(_cells.size()); }
    std::int32_t ActiveCount() const { return _active; }
    const std::vector<BoxSlot>& Box() const { return _box; }
    const std::vector<std::int32_t>& BoxKinds() const { return _boxKinds; }  // 0 for an empty slot
    const std::vector<std::int32_t>& Table() const { return _table; }        // cell per slot, None when free
    std::int32_t BoxKindCount(std::int32_t kind) const {
        return _boxKindCount[static_cast<std::size_t>(kind)];
    }
    std::int32_t UsableSlots() const;  // usable box slots that exist
    void SetUsableSlots(std::int32_t usable) { _settings.UsableSlots = usable; }
    const Settings& GetSettings() const { return _settings; }

    // Stacks, by group * 3 + position: shelf cells, deepest first, so the top is the last one.
    std::int32_t StackCount() const { return static_cast<std::int32_t>(_stacks.size()); }
    const std::vector<std::int32_t>& Stack(std::int32_t stack) const {
        return _stacks[static_cast<std::size_t>(stack)];
    }
    std::int32_t StackOf(std::int32_t cell) const { return At(cell).Group * 3 + At(cell).Position; }
    std::int32_t StackTop(std::int32_t stack) const;  // None for an empty stack
    // The shelf cells right over and right under a shelf cell; None at the ends. For a cell in
    // the box: the shelf cell it would cover were it back.
    std::int32_t Above(std::int32_t cell) const;
    std::int32_t Below(std::int32_t cell) const;
    bool IsShown(std::int32_t cell) const;  // in the box, on the table, or among the top ShownDepth

    // A cell's kind changed from outside the rules (tests, level tools).
    void SetKind(std::int32_t cell, std::int32_t kind);

    bool operator==(const Board&) const = default;

private:
    Cell& Mut(std::int32_t cell) { return _cells[static_cast<std::size_t>(cell)]; }
    // Whether cell a (board list place ai) lies above cell b of the same stack.
    static bool LiesAbove(const Cell& a, std::int32_t ai, const Cell& b, std::int32_t bi);
    void PushOnStack(std::int32_t cell);  // into its stack at its layer
    void PutInBox(std::int32_t slot, const BoxSlot& state);
    void EmptyBoxSlot(std::int32_t slot);
    void MoveBoxCell(std::int32_t from, std::int32_t to);
    void CloseGapsInto(SmallList<Move, MaxSlots>& closed);
    bool IsInFlight(std::int32_t slot, Flight move) const;  // the slot holds a cell on that flight

    Settings _settings;
    std::vector<Cell> _cells;
    std::vector<std::vector<std::int32_t>> _stacks;
    std::vector<BoxSlot> _box;
    std::vector<std::int32_t> _boxKinds;
    std::vector<std::int32_t> _table;
    std::array<std::int32_t, 35> _boxKindCount{};
    std::int32_t _active = 0;
};
