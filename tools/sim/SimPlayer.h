// The player models of the simulator, choosing moves on the pure board: a random tapper, a
// greedy player (finish a triple, then a pair, keep room in the box), and the greedy player with
// the three tools (each once a life, got by watching a video) and the one revive.
#pragma once

#include "game/rules/Board.h"
#include "game/rules/PuzzleRandom.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class SimModel : std::uint8_t { Random, Greedy, GreedyTools };

// The model's name on the command line and in the table ("random", "greedy", "greedy+tools").
std::string_view SimModelName(SimModel model);
std::optional<SimModel> SimModelFromName(std::string_view name);

class SimPlayer {
public:
    enum class Action : std::uint8_t { Tap, Remove, Undo, Refresh, Stop };
    struct Move {
        Action What = Action::Stop;
        std::int32_t Cell = Board::None;  // for Tap
    };
    // The tools still in hand this life.
    struct Tools {
        bool Remove = true;
        bool Undo = true;
        bool Refresh = true;
    };

    explicit SimPlayer(SimModel model) : _model(model) {}

    // The next move on a board with no cell in the air; Stop when nothing can be tapped.
    Move Next(const Board& board, const Tools& tools, PuzzleRandom& random);

private:
    std::int32_t Candidates(const Board& board);  // fills _cells, counts kinds in reach
    std::int32_t Score(const Board& board, std::int32_t cell, std::int32_t free) const;

    SimModel _model;
    std::vector<std::int32_t> _cells;         // tappable cells, stack tops then the table
    std::array<std::int32_t, 35> _inReach{};  // tappable cells per kind
    std::int32_t _avoid = Board::None;        // the cell just undone: not tapped again at once
};
