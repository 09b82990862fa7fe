/*
 * Plays single lives on a board without any screen: the constructor checks the level table and
 * works out the group count once, then each Play deals a fresh board and loops between the player
 * model's choice and the board's answer. One generator made from seed and life number feeds the
 * deal, the player, the taps and Refresh, so changing the order of draws changes every life.
 */
#include "tools/sim/LifeSimulator.h"

#include "game/rules/BoardDeal.h"

LifeSimulator::LifeSimulator(SimLevel level) : _level(std::move(level)) {
    LevelInfo::CheckRows(_level.Rows, _level.LayerCount, -1);
    // This trial deal serves only to count cells and groups; lives deal again with their own
    // generator.
    PuzzleRandom probe;
    const auto cells = BoardDeal::LevelTable(_level.Rows, _level.LayerCount, probe);
    _groups = BoardDeal::GroupsNeeded(cells);
    _dealtCells = static_cast<std::int32_t>(cells.size());
}

SimLife LifeSimulator::Play(SimModel model, std::uint64_t seed, std::uint64_t life) {
    PuzzleRandom random(seed, life);
    Board::Settings settings;
    settings.Level = 3;
    settings.GroupCount = _groups;
    settings.UsableSlots = _level.BoxSlots;
    Board board(settings, BoardDeal::LevelTable(_level.Rows, _level.LayerCount, random));

    SimPlayer player(model);
    SimPlayer::Tools tools;
    const bool withTools = model == SimModel::GreedyTools;
    if (!withTools) tools = {false, false, false};
    bool reviveLeft = withTools;
    SimLife out;
    std::int64_t time = 0;
    while (true) {
        // The win is tested before the tap limit, so a board cleared by the last allowed tap still
        // counts as Cleared.
        if (board.IsSuccess()) {
            out.Why = SimLife::End::Cleared;
            break;
        }
        if (board.IsFail()) {
            // The one revive moves cells from the box to the table, as the Remove tool does.
            if (reviveLeft && board.Remove().Accepted()) {
                reviveLeft = false;
                out.Revived = true;
                continue;
            }
            out.Why = SimLife::End::BoxFull;
            break;
        }
        if (out.Taps >= MaxTaps) {
            out.Why = SimLife::End::TapLimit;
            break;
        }
        const auto move = player.Next(board, tools, random);
        switch (move.What) {
        case SimPlayer::Action::Tap: {
            const auto tap = board.Tap(move.Cell, ++time, random);
            ++out.Taps;
            if (tap.Land.Cleared.At != Board::None) ++out.Triples;
            break;
        }
        case SimPlayer::Action::Remove:
            // A tool is spent once tried, even when the board refuses it; ToolsUsed counts
            // accepted uses only, and the revive is not among them.
            tools.Remove = false;
            out.ToolsUsed += board.Remove().Accepted() ? 1 : 0;
            break;
        case SimPlayer::Action::Undo:
            tools.Undo = false;
            out.ToolsUsed += board.UndoNow().Accepted() ? 1 : 0;
            break;
        case SimPlayer::Action::Refresh:
            tools.Refresh = false;
            out.ToolsUsed += board.Refresh(random).Accepted ? 1 : 0;
            break;
        case SimPlayer::Action::Stop:
            out.Why = SimLife::End::Stuck;
            // Returns directly, as a break here would only leave the switch and the loop would go
            // on.
            return out;
        }
    }
    return out;
}
