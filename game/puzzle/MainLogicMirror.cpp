// MainLogicManager: the board-to-scene mirror. The only code that writes the views' state (the
// box and table slots' cells and flags, the cells' places and neighbours, which cells of a stack
// are shown): the rest of the class hands it the board's outcomes.
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/MainLogicParts.h"

using namespace mainlogic;

namespace {

using Place = Board::Place;

// Empties a box slot: the flight and slide flags belong to the cell that left.
void EmptyBoxSlot(HeZiInfo& slot) {
    // IsNull is left to the caller: MoveBoxView, ShowRemoved and ClearViews set it after emptying
    // a slot, while SyncViews leaves it as it was.
    slot.CellInfo = nullptr;
    slot.IsFlying = false;
    slot.IsMove = false;
}

}  // namespace

std::unique_ptr<::CellInfo> MainLogicManager::MakeView(std::int32_t index, bool isShow) {
    const Board::Cell& c = _board.At(index);
    auto view = std::make_unique<::CellInfo>();
    view->Index = c.Index;
    view->Layer = c.Layer;
    view->CellId = c.Kind;
    view->GroupInfo = GroupInfos[Ix(c.Group)].get();
    view->GroupIndex = c.Position;
    view->IsActive = c.Where != Place::Gone;
    view->IsInZhuoZi = c.IsInZhuoZi;
    view->Init(Game ? Game->CellGo.Get() : nullptr, isShow);
    ::CellInfo* self = view.get();
    // The listener keeps a raw pointer to the view. The view is owned through a unique_ptr, so its
    // address holds when CellInfos grows.
    view->CellAddListener(Host(), [self] { MainLogicManager::Instance().OnCellTap(self); });
    // Only ever raised here, so a refill with higher layers keeps the promise that no cell has a
    // larger Layer.
    if (LayerCount < c.Layer) LayerCount = c.Layer;
    return view;
}

void MainLogicManager::SyncViews() {
    // Copies the board into the views, not the other way round. Each board cell needs its view in
    // CellInfos before this runs, which is why ApplyRefill creates new views first.
    const auto& box = _board.Box();
    for (std::size_t s = 0; s < HeZiInfos.size(); ++s) {
        ::HeZiInfo& view = *HeZiInfos[s];
        // A scene slot the board doesn't have is treated like an empty one.
        const Board::BoxSlot* slot = s < box.size() ? &box[s] : nullptr;
        if (!slot || slot->Cell == Board::None) {
            EmptyBoxSlot(view);
            continue;
        }
        view.CellInfo = CellInfos[Ix(slot->Cell)].get();
        view.CellTime = slot->CellTime;
        // IsMove is left untouched for a filled slot, because the board knows flights but not
        // slides; clearing it would stop a slide halfway.
        view.IsFlying = slot->Move != Board::Flight::None;
        if (view.IsFlying) view.IsToHeZi = slot->Move == Board::Flight::In;
    }
    const auto& table = _board.Table();
    for (std::size_t t = 0; t < ZhuoZiInfos.size(); ++t) {
        ::ZhuoZiInfo& view = *ZhuoZiInfos[t];
        const std::int32_t cell = t < table.size() ? table[t] : Board::None;
        view.CellInfo = cell == Board::None ? nullptr : CellInfos[Ix(cell)].get();
        // For a slot that still has a cell the flag stays, so a move towards the table goes on.
        if (!view.CellInfo) view.IsRemove = false;
    }
    for (std::int32_t i = 0; i < _board.CellCount(); ++i) {
        const Board::Cell& c = _board.At(i);
        ::CellInfo& view = *CellInfos[Ix(i)];
        view.CellId = c.Kind;
        view.IsActive = c.Where != Place::Gone;
        view.IsInZhuoZi = c.IsInZhuoZi;
        // Links are dropped and rebuilt from the board each time, so no pointer to an earlier
        // neighbour or slot remains.
        view.HeZiInfo = nullptr;
        view.ZhuoZiInfo = nullptr;
        view.UpCellInfos.clear();
        view.DownCellInfos.clear();
        if (c.Where == Place::Table) view.ZhuoZiInfo = ZhuoZiInfos[Ix(c.Slot)].get();
        // For a cell on its way back to the table the two sides differ: the box slot still holds
        // the cell and flies it, but the cell's own HeZiInfo is null.
        if (c.Where == Place::Box) {
            // A cell flying back to the table already belongs to its table slot.
            const std::int32_t toTable = box[Ix(c.Slot)].ReturnTable;
            if (toTable != Board::None)
                view.ZhuoZiInfo = ZhuoZiInfos[Ix(toTable)].get();
            else
                view.HeZiInfo = HeZiInfos[Ix(c.Slot)].get();
            // The link goes one way: the boxed cell knows the shelf cell it still lies over, which
            // HeZiAddCellInfo brightens, but that cell doesn't list it in UpCellInfos.
            if (const std::int32_t below = _board.Below(i); below != Board::None)
                view.DownCellInfos.push_back(CellInfos[Ix(below)].get());
        }
    }
    // Stacks run from bottom to top. In a stack of cells 4, 9, 12 the view of 9 gets 4 below and
    // 12 above; 4 has nothing below and 12 nothing above.
    for (std::int32_t s = 0; s < _board.StackCount(); ++s) {
        const auto& stack = _board.Stack(s);
        for (std::size_t k = 0; k < stack.size(); ++k) {
            ::CellInfo& view = *CellInfos[Ix(stack[k])];
            if (k > 0) view.DownCellInfos.push_back(CellInfos[Ix(stack[k - 1])].get());
            if (k + 1 < stack.size()) view.UpCellInfos.push_back(CellInfos[Ix(stack[k + 1])].get());
        }
    }
}

void MainLogicManager::MoveBoxView(std::int32_t from, std::int32_t to) {
    ::HeZiInfo& source = *HeZiInfos[Ix(from)];
    ::HeZiInfo& target = *HeZiInfos[Ix(to)];
    ::CellInfo* cell = source.CellInfo;
    // Whatever the target held is overwritten, so the target must be vacated first; callers replay
    // the moves in the board's order.
    target.CellInfo = cell;
    target.CellTime = source.CellTime;
    // The flight flags travel with the cell, so one still in the air goes on to the landing point
    // of its new slot.
    target.IsFlying = source.IsFlying;
    target.IsToHeZi = source.IsToHeZi;
    target.IsNull = source.IsNull;
    // It slides to its new slot, unless it is flying back out of the box.
    target.IsMove = !(source.IsFlying && !source.IsToHeZi);
    if (cell)
        if (engine::Node* node = cell->Cell.Get())
            if (engine::Node* slot = target.HeZiObject.Get()) node->SetParent(slot, true);
    EmptyBoxSlot(source);
    source.IsNull = true;
}

void MainLogicManager::MarkTriple(std::int32_t at) {
    for (std::int32_t s = at; s < at + 3; ++s)
        HeZiInfos[Ix(s)]->IsNull = true;
}

void MainLogicManager::ShowInsert(const ::Board::InsertOutcome& out, ::CellInfo* cell) {
    // The shifts come first: they free the slot the new cell goes into, which would otherwise
    // still hold another cell.
    for (const auto& move : out.Shifted)
        MoveBoxView(move.From, move.To);
    if (out.FromTable != Board::None) {
        ::ZhuoZiInfo& left = *ZhuoZiInfos[Ix(out.FromTable)];
        // The tapped cell's table slot is emptied before the remaining table cells move up into
        // the gap.
        left.CellInfo = nullptr;
        left.IsRemove = false;
        for (const auto& move : out.TableShifted) {
            ::ZhuoZiInfo& from = *ZhuoZiInfos[Ix(move.From)];
            ::ZhuoZiInfo& to = *ZhuoZiInfos[Ix(move.To)];
            to.CellInfo = from.CellInfo;
            if (to.CellInfo)
                if (engine::Node* node = to.CellInfo->Cell.Get())
                    if (engine::Node* slot = to.SlotObject.Get()) node->SetParent(slot, true);
            from.CellInfo = nullptr;
            from.IsRemove = false;
            // Marks the shifted cell as still moving to its new table slot.
            to.IsRemove = true;
        }
    }
    ::HeZiInfo& slot = *HeZiInfos[Ix(out.Slot)];
    slot.CellInfo = cell;
    slot.IsNull = false;
    slot.IsToHeZi = true;
    slot.IsFlying = true;
    slot.IsMove = false;
    // Has to follow the reset of IsNull above, since the new cell's slot may itself belong to the
    // triple.
    if (out.TripleAt != Board::None) MarkTriple(out.TripleAt);
    ApplyRefill(out.RefillFrom, out.RefillUnder);  // new cells' views, then every view in step
}

void MainLogicManager::ShowCleared(const ::Board::Clear& clear) {
    for (std::size_t s = Ix(clear.At); s < Ix(clear.At) + 3; ++s) {
        ::HeZiInfo& slot = *HeZiInfos[s];
        // Takes the cell out of the game and marks the slot as emptied; the flight and slide flags
        // are not covered by it and are cleared here.
        slot.Remove();
        slot.IsFlying = false;
        slot.IsMove = false;
    }
    // Only now are the three slots free to take cells from the right: with At 1, cells in slots 4
    // and 5 can close up to 1 and 2.
    for (const auto& move : clear.Closed)
        MoveBoxView(move.From, move.To);
}

void MainLogicManager::ShowReturned(::HeZiInfo& slot, const ::Board::ReturnOutcome& out) {
    EmptyBoxSlot(slot);
    SyncViews();
    // The shelf cell it lies over again turns grey; back on top of its stack, the stack shows
    // its first four cells again.
    if (out.Covered != Board::None) CellInfos[Ix(out.Covered)]->SetLook(false, true);
    // A cell that went back to the table didn't rejoin a shelf stack, so no stack has to be shown
    // anew.
    if (out.ToTable == Board::None) SetShowLayer(CellInfos[Ix(out.Cell)].get());
}

void MainLogicManager::ShowUndo(std::int32_t from) {
    ::HeZiInfo& slot = *HeZiInfos[Ix(from)];
    slot.IsToHeZi = false;
    slot.IsFlying = true;
    slot.IsMove = false;  // a slide still under way would pull against the flight back forever
    SyncViews();
}

void MainLogicManager::ShowRemoved(const ::Board::RemoveOutcome& out) {
    for (const auto& [index, count] : out.SameCounts)
        HeZiInfos[Ix(index)]->SameCellCount = count;
    for (const auto& move : out.ToTable) {
        ::HeZiInfo& box = *HeZiInfos[Ix(move.From)];
        ::ZhuoZiInfo& table = *ZhuoZiInfos[Ix(move.To)];
        // The table slot takes the pointer before the box slot is emptied, or the cell would be
        // lost.
        table.CellInfo = box.CellInfo;
        table.IsRemove = true;  // it moves there, keeping its parent and drawing order until it arrives
        EmptyBoxSlot(box);
        box.IsNull = true;
    }
    // The cells a cell taken in the air covered on the shelf are free now.
    for (std::int32_t cell : out.Uncovered)
        CellInfos[Ix(cell)]->SetLook(true, true);
    // Gaps are closed only after the taken cells have left, because MoveBoxView overwrites its
    // target.
    for (const auto& move : out.Closed)
        MoveBoxView(move.From, move.To);
    SyncViews();
}

void MainLogicManager::ClearViews() {
    for (auto& cell : CellInfos)
        cell->Destroy();
    for (auto& slot : HeZiInfos) {
        EmptyBoxSlot(*slot);
        slot->IsNull = true;
    }
    for (auto& slot : ZhuoZiInfos) {
        slot->Destroy();
        slot->IsRemove = false;
    }
    // Freed last: the slots and the cells' neighbour lists hold raw pointers into this list, and
    // the slots are emptied above while their cells still exist.
    CellInfos.clear();
}

void MainLogicManager::SetGroupCellState() {
    for (std::int32_t s = 0; s < _board.StackCount(); ++s)
        ShowStack(s);
}

void MainLogicManager::SetShowLayer(::CellInfo* cell) {
    const std::int32_t index = IndexOf(cell);
    if (index != Board::None) ShowStack(_board.StackOf(index));
}

void MainLogicManager::ShowStack(std::int32_t stack) {
    // Works from the bottom up through the whole stack; the board decides for each cell whether it
    // is among those shown.
    for (std::int32_t c : _board.Stack(stack))
        if (engine::Node* node = CellInfos[Ix(c)]->Cell.Get()) node->SetActive(_board.IsShown(c));
}

void MainLogicManager::ApplyRefill(std::int32_t from, std::int32_t under) {
    // The refilled cells are the end of the board list. With from 60 and 63 cells, views 60, 61
    // and 62 are appended in order, which keeps CellInfos[i] showing cell i.
    if (from != Board::None)
        for (std::int32_t i = from; i < _board.CellCount(); ++i)
            CellInfos.push_back(MakeView(i, false));
    SyncViews();
    if (from == Board::None) return;
    // The looks come after all views exist and are linked. The cell the refill went under may have
    // changed from free to covered or back, so it is set again along with the new ones.
    CellInfos[Ix(under)]->SetLook(!_board.IsCovered(under), false);
    for (std::int32_t i = from; i < _board.CellCount(); ++i)
        CellInfos[Ix(i)]->SetLook(!_board.IsCovered(i), false);
}
