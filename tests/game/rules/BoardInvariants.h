// What must hold of a board after any step, whatever was tapped or used: every active cell in
// exactly one place, slots and cells agreeing, the box and the table filled from the left, each
// kind of the box side by side, no triple standing unless a cell is in the air, the stacks holding
// exactly the shelf cells in layer order, and one tappable cell per stack.
#pragma once

#include "game/rules/Board.h"
#include "game/rules/BoxRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

inline std::string BoxLetters(const Board& board) {
    std::string text;
    for (std::int32_t kind : board.BoxKinds())
        text += kind == 0 ? '.' : static_cast<char>('A' + kind - 1);
    return text;
}

// Empty when the board is sound, else what is wrong.
inline std::string BoardFault(const Board& board) {
    using Place = Board::Place;
    const auto& cells = board.Cells();
    std::int32_t active = 0;
    std::int32_t inAir = 0;
    std::set<std::int32_t> tableReserved;
    for (std::size_t s = 0; s < board.Box().size(); ++s) {
        const auto& slot = board.Box()[s];
        const std::string where = "box slot " + std::to_string(s) + ": ";
        if (slot.Cell == Board::None) {
            if (board.BoxKinds()[s] != 0) return where + "empty but has a kind";
            continue;
        }
        const auto& c = board.At(slot.Cell);
        if (c.Where != Place::Box || c.Slot != static_cast<std::int32_t>(s))
            return where + "its cell " + std::to_string(slot.Cell) + " is elsewhere";
        if (board.BoxKinds()[s] != c.Kind) return where + "kind out of date";
        if (slot.Move != Board::Flight::None) ++inAir;
        if (slot.ReturnTable != Board::None) {
            if (slot.Move != Board::Flight::Out) return where + "keeps a table slot without flying back";
            if (board.Table()[static_cast<std::size_t>(slot.ReturnTable)] != slot.Cell)
                return where + "its table slot is not kept for it";
            tableReserved.insert(slot.ReturnTable);
        }
    }
    if (inAir > 1) return "two cells in the air";
    for (std::size_t t = 0; t < board.Table().size(); ++t) {
        const std::int32_t cell = board.Table()[t];
        if (cell == Board::None || tableReserved.count(static_cast<std::int32_t>(t))) continue;
        const auto& c = board.At(cell);
        if (c.Where != Place::Table || c.Slot != static_cast<std::int32_t>(t))
            return "table slot " + std::to_string(t) + ": its cell is elsewhere";
        if (!c.IsInZhuoZi) return "table slot " + std::to_string(t) + ": cell never marked as on the table";
    }
    std::vector<std::int32_t> kindCount(35, 0);
    for (std::int32_t i = 0; i < board.CellCount(); ++i) {
        const auto& c = cells[static_cast<std::size_t>(i)];
        if (c.Where == Place::Gone) continue;
        ++active;
        if (c.Where == Place::Box) {
            ++kindCount[static_cast<std::size_t>(c.Kind)];
            if (board.Box()[static_cast<std::size_t>(c.Slot)].Cell != i)
                return "cell " + std::to_string(i) + " is not in its box slot";
        }
        if (c.Where == Place::Table && board.Table()[static_cast<std::size_t>(c.Slot)] != i)
            return "cell " + std::to_string(i) + " is not on its table slot";
    }
    if (active != board.ActiveCount()) return "active count is off";
    for (std::int32_t k = 1; k <= 34; ++k)
        if (kindCount[static_cast<std::size_t>(k)] != board.BoxKindCount(k)) return "box kind count is off";
    // Filled from the left, each kind side by side.
    const auto& kinds = board.BoxKinds();
    const auto filled = static_cast<std::size_t>(BoxRules::FilledFromLeft(kinds));
    for (std::size_t i = filled; i < kinds.size(); ++i)
        if (kinds[i] != 0) return "the box has a gap: " + BoxLetters(board);
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < filled; ++i) {
        if (i > 0 && kinds[i] == kinds[i - 1]) continue;
        if (!seen.insert(kinds[i]).second) return "a kind is split in the box: " + BoxLetters(board);
    }
    if (inAir == 0 && BoxRules::FindTriple(kinds) >= 0) return "a triple stands: " + BoxLetters(board);
    bool gap = false;
    for (std::int32_t cell : board.Table()) {
        if (cell == Board::None)
            gap = true;
        else if (gap)
            return "the table has a gap";
    }
    // Stacks: exactly the shelf cells, deepest first; only the top can be tapped.
    std::size_t onShelf = 0;
    for (std::int32_t s = 0; s < board.StackCount(); ++s) {
        const auto& stack = board.Stack(s);
        onShelf += stack.size();
        for (std::size_t k = 0; k < stack.size(); ++k) {
            const auto& c = board.At(stack[k]);
            if (c.Where != Place::Shelf || board.StackOf(stack[k]) != s)
                return "stack " + std::to_string(s) + " holds a cell that is not on it";
            if (k > 0) {
                const auto& under = board.At(stack[k - 1]);
                if (under.Layer < c.Layer || (under.Layer == c.Layer && stack[k - 1] < stack[k]))
                    return "stack " + std::to_string(s) + " is out of layer order";
            }
            if (board.IsCovered(stack[k]) != (k + 1 < stack.size()))
                return "cell " + std::to_string(stack[k]) + " has the wrong cover";
        }
    }
    std::size_t shelfCells = 0;
    for (const auto& c : cells)
        shelfCells += c.Where == Place::Shelf ? 1 : 0;
    if (onShelf != shelfCells) return "a shelf cell is in no stack";
    return {};
}
