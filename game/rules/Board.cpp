/*
 * Holds the cells of a puzzle in shelf stacks, box slots and table slots, and applies the player's
 * moves to them. The cell list is the base: the stacks, box and table refer to it by index, and a
 * cell's Where and Slot must change together with them. Cells that leave play are marked Gone
 * rather than erased, so indices stay valid. Moves through the air have two halves, Insert then
 * Land and Undo then EndReturn, which Tap and UndoNow run in one go. The outcomes list what moved,
 * so a caller can follow along.
 */
#include "game/rules/Board.h"

#include "game/rules/BoxRules.h"
#include "game/rules/PuzzleRules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
std::size_t Ix(std::int32_t i) {
    return static_cast<std::size_t>(i);
}
}  // namespace

Board::Board(const Settings& settings, std::vector<Cell> cells)
    : _settings(settings), _cells(std::move(cells)) {
    // The sizes are checked before Ix makes them unsigned, where -1 would become an enormous
    // length.
    if (_settings.GroupCount < 0 || _settings.BoxSlots < 0 || _settings.BoxSlots > MaxSlots ||
        _settings.TableSlots < 0 || _settings.TableSlots > MaxSlots)
        throw std::invalid_argument("Board: " + std::to_string(_settings.GroupCount) + " groups, " +
                                    std::to_string(_settings.BoxSlots) + " box and " +
                                    std::to_string(_settings.TableSlots) + " table slots");
    _stacks.assign(Ix(_settings.GroupCount) * 3, {});
    _box.assign(Ix(_settings.BoxSlots), {});
    _boxKinds.assign(Ix(_settings.BoxSlots), BoxRules::Empty);
    _table.assign(Ix(_settings.TableSlots), None);
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        Cell& c = Mut(i);
        const std::string where = "Board: cell " + std::to_string(i) + " ";
        // Kind later serves as an index into _boxKindCount, so a bad one must stop here.
        if (c.Kind < 1 || c.Kind > PuzzleRules::CellTypeCount)
            throw std::invalid_argument(where + "has kind " + std::to_string(c.Kind));
        // This applies to cells in every place, Gone included. A cell off the shelf still has a
        // home stack, which undo and refill look up.
        if (c.Group < 0 || c.Group >= _settings.GroupCount || c.Position < 0 || c.Position > 2)
            throw std::invalid_argument(where + "is not on the shelf's " +
                                        std::to_string(_settings.GroupCount) + " groups");
        switch (c.Where) {
        case Place::Gone:
            c.Slot = None;
            break;
        case Place::Shelf:
            c.Slot = None;
            ++_active;
            PushOnStack(i);
            break;
        case Place::Box:
            // Slots fill as the loop runs, so when two cells claim the same slot the second one
            // throws.
            if (c.Slot < 0 || c.Slot >= _settings.BoxSlots || _box[Ix(c.Slot)].Cell != None)
                throw std::invalid_argument(where + "is in box slot " + std::to_string(c.Slot));
            ++_active;
            // A box cell starts out landed, with time 0 and no table slot to return to.
            PutInBox(c.Slot, BoxSlot{i, 0, Flight::None, None});
            break;
        case Place::Table:
            if (c.Slot < 0 || c.Slot >= _settings.TableSlots || _table[Ix(c.Slot)] != None)
                throw std::invalid_argument(where + "is on table slot " + std::to_string(c.Slot));
            ++_active;
            _table[Ix(c.Slot)] = i;
            break;
        }
    }
}

// Translates saved records into cells and leaves the checking to the constructor. An inactive
// record is Gone whatever else it holds, and box details win over table details. Flight and
// CellTime are not carried over, so a cell saved in the air comes back at rest in its box slot.
Board Board::FromSaved(const Settings& settings, const std::vector<SavedCell>& saved) {
    std::vector<Cell> cells;
    cells.reserve(saved.size());
    for (const SavedCell& s : saved) {
        Cell c;
        c.Index = s.Index;
        c.Kind = s.CellId;
        c.Layer = s.Layer;
        // A record without GroupInfo falls back to group 0.
        c.Group = s.GroupInfo ? s.GroupInfo->Index : 0;
        c.Position = s.GroupIndex;
        c.IsInZhuoZi = s.IsInZhuoZi;
        if (!s.IsActive) {
            c.Where = Place::Gone;
        } else if (s.HeZiInfo) {
            c.Where = Place::Box;
            c.Slot = s.HeZiInfo->Index;
        } else if (s.ZhuoZiInfo) {
            c.Where = Place::Table;
            c.Slot = s.ZhuoZiInfo->Index;
        }
        cells.push_back(c);
    }
    return Board(settings, std::move(cells));
}

std::vector<SavedCell> Board::ToSaved() const {
    std::vector<SavedCell> out;
    out.reserve(_cells.size());
    for (const Cell& c : _cells) {
        SavedCell s;
        s.Index = c.Index;
        s.Layer = c.Layer;
        s.CellId = c.Kind;
        s.GroupInfo = SavedGroupInfo{0, 0, c.Group};
        s.GroupIndex = c.Position;
        s.IsActive = c.Where != Place::Gone;
        s.IsInZhuoZi = c.IsInZhuoZi;
        if (c.Where == Place::Box) {
            const BoxSlot& slot = _box[Ix(c.Slot)];
            // A cell flying back to the table is saved as already there, in the slot Undo reserved
            // for it. One flying back to the shelf is still saved as a box cell, marked as flying
            // and not towards the box.
            if (slot.ReturnTable != None) {
                s.ZhuoZiInfo = SavedZhuoZiInfo{slot.ReturnTable, false};
            } else {
                SavedHeZiInfo h;
                h.Index = c.Slot;
                h.CellTime = slot.CellTime;
                h.IsFlying = slot.Move != Flight::None;
                h.IsToHeZi = slot.Move != Flight::Out;
                s.HeZiInfo = h;
            }
        } else if (c.Where == Place::Table) {
            s.ZhuoZiInfo = SavedZhuoZiInfo{c.Slot, false};
        }
        out.push_back(s);
    }
    return out;
}

// ------------------------------------------------------------------ stacks

bool Board::LiesAbove(const Cell& a, std::int32_t ai, const Cell& b, std::int32_t bi) {
    return a.Layer != b.Layer ? a.Layer < b.Layer : ai < bi;
}

// Keeps the stack sorted from deepest at the front to top at the back, which StackTop, Above and
// Below rely on. A returning cell therefore goes back to its old depth, above any cells added
// underneath in the meantime.
void Board::PushOnStack(std::int32_t cell) {
    auto& stack = _stacks[Ix(StackOf(cell))];
    const Cell& c = At(cell);
    // Deepest first: it goes before the first cell that lies above it.
    auto it = stack.begin();
    while (it != stack.end() && !LiesAbove(At(*it), *it, c, cell))
        ++it;
    stack.insert(it, cell);
}

std::int32_t Board::StackTop(std::int32_t stack) const {
    const auto& s = _stacks[Ix(stack)];
    return s.empty() ? None : s.back();
}

std::int32_t Board::Above(std::int32_t cell) const {
    const Cell& c = At(cell);
    const auto& stack = _stacks[Ix(StackOf(cell))];
    if (c.Where == Place::Shelf) {
        auto it = std::find(stack.begin(), stack.end(), cell);
        return it == stack.end() || it + 1 == stack.end() ? None : *(it + 1);
    }
    return None;
}

// For a shelf cell this is its neighbour towards the front of the stack. For a box cell that never
// was on the table, it is the cell it would cover if it went back now.
std::int32_t Board::Below(std::int32_t cell) const {
    const Cell& c = At(cell);
    const auto& stack = _stacks[Ix(StackOf(cell))];
    if (c.Where == Place::Shelf) {
        auto it = std::find(stack.begin(), stack.end(), cell);
        return it == stack.end() || it == stack.begin() ? None : *(it - 1);
    }
    if (c.Where == Place::Box && !c.IsInZhuoZi) {
        // The first shelf cell it would lie over.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if (LiesAbove(c, cell, At(*it), *it)) return *it;
    }
    return None;
}

bool Board::IsCovered(std::int32_t cell) const {
    return At(cell).Where == Place::Shelf && StackTop(StackOf(cell)) != cell;
}

bool Board::IsShown(std::int32_t cell) const {
    const Cell& c = At(cell);
    if (c.Where == Place::Gone) return false;
    if (c.Where != Place::Shelf) return true;
    const auto& stack = _stacks[Ix(StackOf(cell))];
    // The size is compared first because stepping back ShownDepth from the end of a shorter stack
    // would pass its beginning.
    const auto from = stack.size() > Ix(ShownDepth) ? stack.end() - ShownDepth : stack.begin();
    return std::find(from, stack.end(), cell) != stack.end();
}

void Board::SetKind(std::int32_t cell, std::int32_t kind) {
    // A kind out of range is ignored, as it would index outside _boxKindCount.
    if (kind < 1 || kind > PuzzleRules::CellTypeCount) return;
    Cell& c = Mut(cell);
    if (c.Where == Place::Box) {
        // The old kind is still needed for this count, so c.Kind is overwritten last.
        --_boxKindCount[Ix(c.Kind)];
        ++_boxKindCount[Ix(kind)];
        _boxKinds[Ix(c.Slot)] = kind;
    }
    c.Kind = kind;
}

// ------------------------------------------------------------------ the box

std::int32_t Board::UsableSlots() const {
    return std::clamp(_settings.UsableSlots, 0, _settings.BoxSlots);
}

// A single cell in flight, in either direction, blocks further taps. The slots in a running
// animation therefore cannot be shifted by another insert.
bool Board::IsCanClickCell() const {
    const std::int32_t usable = UsableSlots();
    for (std::int32_t i = 0; i < usable; ++i)
        if (_box[Ix(i)].Cell != None && _box[Ix(i)].Move != Flight::None) return false;
    return true;
}

bool Board::IsFail() const {
    const std::int32_t usable = UsableSlots();
    // Without usable slots the loop below would find no gap; the answer is the same, stated
    // outright.
    if (usable <= 0) return true;
    for (std::int32_t i = 0; i < usable; ++i)
        if (_box[Ix(i)].Cell == None) return false;
    return true;
}

std::int32_t Board::HeZiCellCount() const {
    return BoxRules::FilledFromLeft(_boxKinds);
}

// The first check that fails is the one reported. The range test leads because At needs a valid
// index, and a table cell passes the covered test, which concerns shelf cells only.
Board::Refusal Board::CanTap(std::int32_t cell) const {
    if (cell < 0 || cell >= CellCount() || At(cell).Where == Place::Gone) return Refusal::Gone;
    if (At(cell).Where == Place::Box) return Refusal::InBox;
    if (IsCovered(cell)) return Refusal::Covered;
    if (!IsCanClickCell()) return Refusal::Flying;
    if (IsFail()) return Refusal::BoxFull;
    return Refusal::None;
}

// Writes the slot, its kind, the kind count and the cell's own place together. The slot must be
// empty beforehand: overwriting a cell would leave its kind counted.
void Board::PutInBox(std::int32_t slot, const BoxSlot& state) {
    _box[Ix(slot)] = state;
    const std::int32_t kind = At(state.Cell).Kind;
    _boxKinds[Ix(slot)] = kind;
    ++_boxKindCount[Ix(kind)];
    Cell& c = Mut(state.Cell);
    c.Where = Place::Box;
    c.Slot = slot;
}

// Clears the slot's side only. The cell still says it is in the box, so the caller has to give it
// a new place.
void Board::EmptyBoxSlot(std::int32_t slot) {
    BoxSlot& s = _box[Ix(slot)];
    if (s.Cell != None) --_boxKindCount[Ix(At(s.Cell).Kind)];
    s = BoxSlot{};
    _boxKinds[Ix(slot)] = BoxRules::Empty;
}

void Board::MoveBoxCell(std::int32_t from, std::int32_t to) {
    // The cell's time and flight go with it: "newest" means put in last, and a cell in the air
    // still lands (or returns) wherever it now belongs.
    const BoxSlot state = _box[Ix(from)];
    // The source is emptied before the target is filled, so the kind count drops by one and rises
    // by one, ending unchanged.
    EmptyBoxSlot(from);
    PutInBox(to, state);
}

void Board::CloseGapsInto(SmallList<Move, MaxSlots>& closed) {
    // The moves are applied and recorded in the order of the plan, so a caller can replay them one
    // by one.
    for (const auto& [from, to] : BoxRules::PlanCloseGaps(_boxKinds)) {
        MoveBoxCell(from, to);
        closed.push_back({from, to});
    }
}

Board::SmallList<Board::Move, Board::MaxSlots> Board::CloseGaps() {
    SmallList<Move, MaxSlots> closed;
    CloseGapsInto(closed);
    return closed;
}

// Removes at most one triple, three neighbouring slots starting at clear.At, and then closes the
// gap. Without a triple the box is left as it is and clear.At is None.
Board::Clear Board::ClearTriple() {
    Clear clear;
    clear.At = BoxRules::FindTriple(_boxKinds);
    if (clear.At == None) return clear;
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t slot = clear.At + k;
        // The cell index is read before EmptyBoxSlot wipes the slot that holds it.
        const std::int32_t cell = _box[Ix(slot)].Cell;
        clear.Cells[Ix(k)] = cell;
        EmptyBoxSlot(slot);
        Cell& c = Mut(cell);
        c.Where = Place::Gone;
        c.Slot = None;
        --_active;
    }
    // Gaps close only after all three slots are empty; closing them earlier would shift the slots
    // still to be cleared.
    CloseGapsInto(clear.Closed);
    return clear;
}

// Adds RefillCount new cells under the tapped cell's old stack when exactly that many are left
// there. It applies from level 3 on, to groups 0, 1 and 4, and not to cells that have been on the
// table. Otherwise From and Under keep their defaults and no random number is drawn.
Board::Refilled Board::RefillUnder(std::int32_t cell, PuzzleRandom& random) {
    Refilled out;
    const Cell tapped = At(cell);
    if (_settings.Level < 3 || tapped.IsInZhuoZi || tapped.Where != Place::Box) return out;
    if (tapped.Group != 0 && tapped.Group != 1 && tapped.Group != 4) return out;
    auto& stack = _stacks[Ix(StackOf(cell))];
    if (stack.size() != static_cast<std::size_t>(RefillCount)) return out;
    // The deepest of the three left (on equal layers the first of the board list).
    std::int32_t deepest = stack.front();
    for (std::int32_t c : stack)
        if (At(c).Layer > At(deepest).Layer || (At(c).Layer == At(deepest).Layer && c < deepest)) deepest = c;
    // Three distinct kinds: the first steps of a shuffle of every kind.
    std::array<std::int32_t, PuzzleRules::CellTypeCount> kinds{};
    for (std::int32_t k = 0; k < PuzzleRules::CellTypeCount; ++k)
        kinds[Ix(k)] = k + 1;
    // Each step draws from position j onwards, so a kind already chosen cannot come up again.
    for (std::int32_t j = 0; j < RefillCount; ++j)
        std::swap(kinds[Ix(j)], kinds[Ix(random.Range(j, PuzzleRules::CellTypeCount))]);
    // A copy, because push_back below may move the cell list and leave a reference dangling.
    const Cell base = At(deepest);
    out.From = CellCount();
    out.Under = deepest;
    for (std::int32_t j = 0; j < RefillCount; ++j) {
        Cell fresh;
        fresh.Index = CellCount();
        fresh.Kind = kinds[Ix(j)];
        // The layers continue below the deepest cell: from layer 4 the new ones get 5, 6 and 7.
        // Inserting each at the front keeps the stack in order.
        fresh.Layer = base.Layer + 1 + j;
        fresh.Group = base.Group;
        fresh.Position = base.Position;
        _cells.push_back(fresh);
        ++_active;
        stack.insert(stack.begin(), CellCount() - 1);  // under everything there
    }
    return out;
}

// Moves a shelf or table cell into the box and leaves it in flight until Land is called for its
// slot. Every refusal returns before anything has changed.
Board::InsertOutcome Board::Insert(std::int32_t cell, std::int64_t time, PuzzleRandom& random) {
    InsertOutcome out;
    out.Cell = cell;
    out.Refused = CanTap(cell);
    if (out.Refused == Refusal::BoxFull) out.Refused = Refusal::None;  // the plan below decides
    if (!out.Accepted()) return out;
    const Cell c = At(cell);
    const auto plan = BoxRules::PlanInsert(_boxKinds, UsableSlots(), c.Kind);
    if (!plan.Accepted) {
        out.Refused = Refusal::BoxFull;
        return out;
    }
    // Works from the right so that each target slot is already free. With Target 2 and LastFilled
    // 3, slot 3 moves to 4 first, then 2 to 3.
    for (std::int32_t i = plan.LastFilled; i >= plan.Target; --i) {
        MoveBoxCell(i, i + 1);
        out.Shifted.push_back({i, i + 1});
    }
    const std::int32_t stack = StackOf(cell);
    if (c.Where == Place::Table) {
        // The table closes up behind it.
        out.FromTable = c.Slot;
        _table[Ix(c.Slot)] = None;
        // With table slots 0 to 2 taken and 0 tapped, 1 moves to 0 and 2 to 1. The loop ends at
        // the first empty slot.
        for (std::int32_t k = c.Slot + 1; k < _settings.TableSlots && _table[Ix(k)] != None; ++k) {
            const std::int32_t moving = _table[Ix(k)];
            _table[Ix(k - 1)] = moving;
            _table[Ix(k)] = None;
            Mut(moving).Slot = k - 1;
            out.TableShifted.push_back({k, k - 1});
        }
    } else {
        _stacks[Ix(stack)].pop_back();  // it was the top
    }
    out.Slot = plan.Target;
    PutInBox(plan.Target, BoxSlot{cell, time, Flight::In, None});
    // This only announces the triple; its cells stay in the box until Land clears them.
    out.TripleAt = BoxRules::FindTriple(_boxKinds);
    // Comes after the cell has left its stack and entered the box: RefillUnder counts the cells
    // left behind and turns away a cell that is not in the box.
    const Refilled refilled = RefillUnder(cell, random);
    out.RefillFrom = refilled.From;
    out.RefillUnder = refilled.Under;
    return out;
}

bool Board::IsInFlight(std::int32_t slot, Flight move) const {
    return slot >= 0 && slot < _settings.BoxSlots && _box[Ix(slot)].Cell != None &&
           _box[Ix(slot)].Move == move;
}

// Ends the flight of an inserted cell and settles the result. A slot with no arriving cell, such
// as one whose cell was undone in the air, changes nothing.
Board::LandOutcome Board::Land(std::int32_t slot) {
    LandOutcome out;
    out.Slot = slot;
    if (!IsInFlight(slot, Flight::In)) return out;
    BoxSlot& s = _box[Ix(slot)];
    s.Move = Flight::None;
    out.Cell = s.Cell;
    // A cell that came from the table uncovers nothing, since it left its shelf stack earlier.
    if (!At(out.Cell).IsInZhuoZi) out.Uncovered = StackTop(StackOf(out.Cell));
    // The triple goes before the verdict, so a cell that fills the last slot but completes a
    // triple does not lose.
    out.Cleared = ClearTriple();
    out.Won = IsSuccess();
    out.Lost = !out.Won && IsFail();
    return out;
}

Board::TapOutcome Board::Tap(std::int32_t cell, std::int64_t time, PuzzleRandom& random) {
    TapOutcome out;
    out.Insert = Insert(cell, time, random);
    if (out.Insert.Accepted()) out.Land = Land(out.Insert.Slot);
    return out;
}

// ------------------------------------------------------------------ the tools

Board::UndoOutcome Board::Undo() {
    UndoOutcome out;
    const std::int32_t usable = UsableSlots();
    std::int32_t last = None;
    for (std::int32_t i = 0; i < usable && _box[Ix(i)].Cell != None; ++i)
        last = i;
    if (last == None) {
        out.Refused = UndoRefusal::Empty;
        return out;
    }
    BoxSlot& slot = _box[Ix(last)];
    out.Cell = slot.Cell;
    out.Slot = last;
    if (slot.Move == Flight::Out) {
        out.Refused = UndoRefusal::Returning;
        return out;
    }
    if (At(slot.Cell).IsInZhuoZi) {
        // It goes back to the table; with every table slot taken it has nowhere to go.
        auto free = std::find(_table.begin(), _table.end(), None);
        if (free == _table.end()) {
            out.Refused = UndoRefusal::NoTableSlot;
            return out;
        }
        out.ToTable = static_cast<std::int32_t>(free - _table.begin());
        *free = slot.Cell;
        // The table slot is taken now, while the cell still counts as a box cell, so that nothing
        // else can be put there during the flight.
        slot.ReturnTable = out.ToTable;
    }
    // Must be read before the next line replaces the flight. Once it is marked Out, Land no longer
    // accepts the slot.
    out.WasArriving = slot.Move == Flight::In;
    slot.Move = Flight::Out;
    return out;
}

Board::ReturnOutcome Board::EndReturn(std::int32_t slot) {
    ReturnOutcome out;
    out.Slot = slot;
    if (!IsInFlight(slot, Flight::Out)) return out;
    // A copy, because EmptyBoxSlot resets the slot and ReturnTable is needed afterwards.
    const BoxSlot s = _box[Ix(slot)];
    out.Cell = s.Cell;
    EmptyBoxSlot(slot);
    Cell& c = Mut(s.Cell);
    // Undo already entered the cell in _table, so only the cell's own place is left to update.
    if (s.ReturnTable != None) {
        c.Where = Place::Table;
        c.Slot = s.ReturnTable;
        out.ToTable = s.ReturnTable;
        return out;
    }
    c.Where = Place::Shelf;
    c.Slot = None;
    PushOnStack(s.Cell);
    // The cell is back on the shelf by now, so Below gives its direct neighbour in the stack.
    out.Covered = Below(s.Cell);
    return out;
}

Board::UndoOutcome Board::UndoNow() {
    UndoOutcome out = Undo();
    if (out.Accepted()) EndReturn(out.Slot);
    return out;
}

// Moves chosen box cells to free table slots. A refusal leaves the board as it was.
Board::RemoveOutcome Board::Remove() {
    RemoveOutcome out;
    // The size test comes first because _table[3] exists only with four slots or more.
    if (_settings.TableSlots > 3 && _table[0] != None && _table[3] != None) {
        out.Result = RemoveResult::TableFull;
        return out;
    }
    // The cells from the left up to the first empty slot; one on its way back is not taken.
    std::vector<BoxRules::BoxCell> collected;
    const std::int32_t usable = UsableSlots();
    for (std::int32_t i = 0; i < usable; ++i) {
        const BoxSlot& s = _box[Ix(i)];
        if (s.Cell == None || s.Move == Flight::Out) break;
        collected.push_back({i, At(s.Cell).Kind, s.CellTime});
    }
    if (collected.empty()) {
        out.Result = RemoveResult::BoxEmpty;
        return out;
    }
    const auto choice = BoxRules::ChooseForTable(collected);
    for (const auto& same : choice.SameCounts)
        out.SameCounts.push_back(same);
    std::size_t j = 0;
    // Chosen cells fill free table slots from the left; if those run out first, the remaining
    // cells stay in the box.
    for (std::int32_t t = 0; t < _settings.TableSlots && j < choice.Slots.size(); ++t) {
        if (_table[Ix(t)] != None) continue;
        const std::int32_t from = choice.Slots[j++];
        const BoxSlot s = _box[Ix(from)];
        EmptyBoxSlot(from);
        Cell& c = Mut(s.Cell);
        // A cell taken in the air never lands: the cell under its shelf spot is free now.
        if (s.Move == Flight::In && !c.IsInZhuoZi) {
            const std::int32_t top = StackTop(StackOf(s.Cell));
            if (top != None) out.Uncovered.push_back(top);
        }
        c.Where = Place::Table;
        c.Slot = t;
        // Nothing here clears this flag when the cell later enters the box, which is how Undo
        // knows to send it back to the table rather than the shelf.
        c.IsInZhuoZi = true;
        _table[Ix(t)] = s.Cell;
        out.ToTable.push_back({from, t});
    }
    // Waits until the loop is over, since choice.Slots names box slots as they stood when
    // collected.
    CloseGapsInto(out.Closed);
    out.Result = RemoveResult::Moved;
    return out;
}

bool Board::CanRefresh() const {
    return std::any_of(_cells.begin(), _cells.end(), [](const Cell& c) { return c.Where == Place::Shelf; });
}

// Redraws kinds among shelf cells only; box and table cells keep theirs, so the box counts need no
// update. The three lists run in parallel, entry i of each describing the same cell, and
// ShuffleByLayer rearranges kinds in place.
Board::RefreshOutcome Board::Refresh(PuzzleRandom& random) {
    RefreshOutcome out;
    std::vector<std::int32_t> cells;
    std::vector<std::int32_t> layers;
    std::vector<std::int32_t> kinds;
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        if (At(i).Where != Place::Shelf) continue;
        cells.push_back(i);
        layers.push_back(At(i).Layer);
        kinds.push_back(At(i).Kind);
    }
    if (cells.empty()) return out;
    out.Accepted = true;
    const auto shuffled = PuzzleRules::ShuffleByLayer(layers, kinds, random);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Mut(cells[i]).Kind = kinds[i];
        // Every cell of a shuffled layer is reported, even one that drew the same kind again.
        if (std::find(shuffled.begin(), shuffled.end(), layers[i]) != shuffled.end())
            out.Redrawn.push_back(cells[i]);
    }
    return out;
}
