// The pure board and the simulator on one core: one tap on the board alone (the insertion, and
// the insertion with its landing), and whole level-3 lives played by the greedy model.
#include "game/rules/BoardDeal.h"
#include "game/tables/LevelTable.h"
#include "tools/sim/LifeSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

SimLevel ShippedLevel() {
    std::ifstream in(std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/level.json");
    std::stringstream text;
    text << in.rdbuf();
    LevelTable table = LevelTable::Parse(text.str());
    table.Init();
    return {table.list, table.LayerCount, 7};
}

// The taps of one greedy life, found once, so that the measurement replays the taps alone.
struct RecordedLife {
    std::uint64_t Seed = 0;
    std::vector<std::int32_t> Taps;
};

Board Deal(const SimLevel& level, PuzzleRandom& random) {
    Board::Settings s;
    s.Level = 3;
    s.GroupCount = 15;
    s.UsableSlots = level.BoxSlots;
    return Board(s, BoardDeal::LevelTable(level.Rows, level.LayerCount, random));
}

RecordedLife Record(const SimLevel& level, std::uint64_t seed) {
    RecordedLife life{seed, {}};
    PuzzleRandom random(seed);
    Board board = Deal(level, random);
    SimPlayer player(SimModel::Greedy);
    const SimPlayer::Tools none{false, false, false};
    while (!board.IsFail() && !board.IsSuccess()) {
        const auto move = player.Next(board, none, random);
        if (move.What != SimPlayer::Action::Tap) break;
        life.Taps.push_back(move.Cell);
        board.Tap(move.Cell, static_cast<std::int64_t>(life.Taps.size()), random);
    }
    return life;
}

// Replays the recorded lives tap by tap. `InsertOnly`: only the insertion is timed (the clock is
// read around each one, about 20 ns of the figure); else the whole tap, landing included.
template <bool InsertOnly> void ReplayTaps(benchmark::State& state) {
    const SimLevel level = ShippedLevel();
    std::vector<RecordedLife> lives;
    for (std::uint64_t seed = 1; seed <= 20; ++seed)
        lives.push_back(Record(level, seed));
    std::int64_t taps = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const RecordedLife& life = lives[next++ % lives.size()];
        PuzzleRandom random(life.Seed);
        Board board = Deal(level, random);
        // The greedy model draws nothing of its own: the taps replay exactly.
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration inserting{};
        std::int64_t time = 0;
        for (std::int32_t cell : life.Taps) {
            if constexpr (InsertOnly) {
                const auto before = std::chrono::steady_clock::now();
                const auto insert = board.Insert(cell, ++time, random);
                inserting += std::chrono::steady_clock::now() - before;
                benchmark::DoNotOptimize(insert);
                board.Land(insert.Slot);
            } else {
                benchmark::DoNotOptimize(board.Tap(cell, ++time, random));
            }
        }
        const auto whole = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(InsertOnly ? inserting : whole).count());
        taps += static_cast<std::int64_t>(life.Taps.size());
    }
    state.counters["per tap"] = benchmark::Counter(static_cast<double>(taps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One tap on the pure board, landing included (what a tap and its landing do in the game).
void BM_BoardTap(benchmark::State& state) {
    ReplayTaps<false>(state);
}
BENCHMARK(BM_BoardTap)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The insertion alone (what the scene's HeZiAddCellInfo does on the tap itself).
void BM_BoardInsert(benchmark::State& state) {
    ReplayTaps<true>(state);
}
BENCHMARK(BM_BoardInsert)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole lives as the simulator plays them: the deal, the greedy model's choices and every tap.
void BM_GreedyLives(benchmark::State& state) {
    LifeSimulator simulator(ShippedLevel());
    const auto model = static_cast<SimModel>(state.range(0));
    std::int64_t taps = 0;
    std::uint64_t life = 0;
    for (auto _ : state)
        taps += simulator.Play(model, 1, life++).Taps;
    state.counters["taps/s"] = benchmark::Counter(static_cast<double>(taps), benchmark::Counter::kIsRate);
    state.counters["taps/life"] =
        benchmark::Counter(static_cast<double>(taps), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(SimModelName(model)));
}
BENCHMARK(BM_GreedyLives)
    ->Arg(static_cast<int>(SimModel::Greedy))
    ->Arg(static_cast<int>(SimModel::GreedyTools))
    ->Arg(static_cast<int>(SimModel::Random))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
