/*
 * Picks the next move of a simulated player from the cells that can be tapped now. Next first has
 * Candidates refill the list of cells and the count per kind, which Score then relies on. The
 * random model draws one cell from the list, while the greedy ones take the highest score. The
 * tool-using model may answer with a tool instead when a tap would take the last free slot. One
 * piece of state links two calls: the cell taken back by an undo is left out of the next
 * gathering.
 */
#include "tools/sim/SimPlayer.h"

#include <algorithm>

namespace {
constexpr std::int32_t TripleScore = 1000;
}

std::string_view SimModelName(SimModel model) {
    switch (model) {
    case SimModel::Random:
        return "random";
    case SimModel::Greedy:
        return "greedy";
    case SimModel::GreedyTools:
        return "greedy+tools";
    }
    return "?";
}

// Compares with SimModelName, so the spelling lives in one place; the match is exact and
// case-sensitive. A new model has to be added to this list too.
std::optional<SimModel> SimModelFromName(std::string_view name) {
    for (SimModel m : {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools})
        if (SimModelName(m) == name) return m;
    return std::nullopt;
}

std::int32_t SimPlayer::Candidates(const Board& board) {
    _cells.clear();
    _inReach.fill(0);
    for (std::int32_t s = 0; s < board.StackCount(); ++s)
        if (const std::int32_t top = board.StackTop(s); top != Board::None && top != _avoid)
            _cells.push_back(top);
    for (std::int32_t cell : board.Table())
        if (cell != Board::None && cell != _avoid && board.At(cell).Where == Board::Place::Table)
            _cells.push_back(cell);
    for (std::int32_t cell : _cells)
        ++_inReach[static_cast<std::size_t>(board.At(cell).Kind)];
    // The ban lasts for one gathering only; after that the undone cell may be tapped again.
    _avoid = Board::None;
    return static_cast<std::int32_t>(_cells.size());
}

// Expects a cell gathered by the latest Candidates call, since the count in reach includes the
// cell itself. Base scores are 1000 for finishing a triple, 700 or 500 for a pair, and 100, 160 or
// 220 for a new kind.
std::int32_t SimPlayer::Score(const Board& board, std::int32_t cell, std::int32_t free) const {
    const std::int32_t kind = board.At(cell).Kind;
    const std::int32_t inBox = board.BoxKindCount(kind);
    const std::int32_t others = _inReach[static_cast<std::size_t>(kind)] - 1;  // more of its kind in reach
    if (inBox >= 2) return TripleScore;
    std::int32_t score = inBox == 1 ? 500 + (others >= 1 ? 200 : 0) : 100 + 60 * std::min(others, 2);
    // With two slots or fewer left, only a move that keeps a sure triple in reach is safe.
    if (free <= 2 && !(inBox == 1 && others >= 1)) score -= 400;
    // Uncovering more of a stack brings more choices into reach.
    if (board.At(cell).Where == Board::Place::Shelf)
        score += std::min<std::int32_t>(
                     static_cast<std::int32_t>(board.Stack(board.StackOf(cell)).size()) - 1, 3) *
                 5;
    return score;
}

// The tools are only read here, so the caller has to mark one as spent.
SimPlayer::Move SimPlayer::Next(const Board& board, const Tools& tools, PuzzleRandom& random) {
    const std::int32_t count = Candidates(board);
    if (count == 0) return {};
    if (_model == SimModel::Random)
        return {Action::Tap, _cells[static_cast<std::size_t>(random.Range(0, count))]};

    const std::int32_t free = board.UsableSlots() - board.HeZiCellCount();
    std::int32_t best = _cells[0];
    std::int32_t bestScore = Score(board, best, free);
    for (std::int32_t i = 1; i < count; ++i) {
        const std::int32_t score = Score(board, _cells[static_cast<std::size_t>(i)], free);
        // Strictly greater, so on a tie the earlier cell wins, and stack tops come before table
        // cells.
        if (score > bestScore) {
            best = _cells[static_cast<std::size_t>(i)];
            bestScore = score;
        }
    }
    if (_model == SimModel::GreedyTools && free == 1 && bestScore < TripleScore) {
        // The tap would fill the box without a triple: a tool first, while one is left.
        const auto& table = board.Table();
        const bool tableTakesMore = table.size() <= 3 || table[0] == Board::None || table[3] == Board::None;
        if (tools.Remove && tableTakesMore) return {Action::Remove, Board::None};
        if (tools.Refresh && board.CanRefresh()) return {Action::Refresh, Board::None};
        if (tools.Undo) {
            const std::int32_t filled = board.HeZiCellCount();
            if (filled > 0) {
                // Remembers the last cell in the box, which the undo takes back; otherwise the
                // next call could pick the same tap again.
                _avoid = board.Box()[static_cast<std::size_t>(filled - 1)].Cell;
                return {Action::Undo, Board::None};
            }
        }
    }
    return {Action::Tap, best};
}
