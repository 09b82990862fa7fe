// The puzzle core's per-frame work and a level-3 deal, on the real board template and the
// shipped level table.
#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiComponents.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/PuzzleComponents.h"
#include "game/rules/ListUtil.h"
#include "game/tables/TableManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// The scene root of the benchmarks: drives the puzzle once per frame, as the game's scene root does.
class BenchScene : public engine::ComponentT<BenchScene>, public PuzzleScene {
public:
    void Update(float dt) override { MainLogicManager::Instance().update(dt); }
};

// A level-3 board on a fresh scene, saving into a store in memory.
void StartLevelThree() {
    game::SingletonRegistry::ResetAll();
    engine::Log::SetDevEnabled(false);
    engine::RegisterUiComponents();
    RegisterPuzzleComponents();
    auto& loop = engine::FrameLoop::Instance();
    loop.Init();
    ListUtil::Seed(7);
    auto& users = UserManager::Instance();
    users.Store().OpenInMemory();
    users.UserData.emplace();
    users.UserData->Level = 3;
    users.UserData->HeZiCount = 8;
    std::ifstream in(std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/level.json");
    std::stringstream text;
    text << in.rdbuf();
    auto table = std::make_unique<LevelTable>(LevelTable::Parse(text.str()));
    table->Init();
    TableManager::Instance().LevelTable = std::move(table);
    engine::Node* game = loop.Scene()->CreateChild("Game");
    auto* scene = game->AddComponent<BenchScene>();
    engine::Node* board = engine::Templates::Instantiate("scenes/Board", game);
    scene->BindBoard(*board);
    MainLogicManager::Instance().Game = scene;
    MainLogicManager::Instance().Init();
    loop.RunFrames(1);
}

// One frame of the puzzle with the full level-3 board and all eight box slots in flight.
void BM_UpdateEightFlights(benchmark::State& state) {
    StartLevelThree();
    auto& core = MainLogicManager::Instance();
    std::vector<CellInfo*> flying;
    for (const auto& c : core.CellInfos) {
        if (flying.size() == core.HeZiInfos.size()) break;
        if (c->Layer == 0 && c->Cell && c->Cell->ActiveSelf()) flying.push_back(c.get());
    }
    for (std::size_t i = 0; i < flying.size(); ++i) {
        HeZiInfo& slot = *core.HeZiInfos[i];
        slot.CellInfo = flying[i];
        slot.IsToHeZi = true;
        slot.IsFlying = true;
        flying[i]->HeZiInfo = &slot;
    }
    int frame = 0;
    for (auto _ : state) {
        core.update(1.f / 600);  // a short step, so that no flight ends during the measurement
        if (++frame == 40) {
            frame = 0;
            for (auto* c : flying)
                c->Cell->SetWorldPosition(c->SourcePos);
        }
    }
    state.counters["flights"] = static_cast<double>(flying.size());
    state.counters["cells"] = static_cast<double>(core.CellInfos.size());
    engine::FrameLoop::Instance().Shutdown();
}
BENCHMARK(BM_UpdateEightFlights)->Unit(benchmark::kMicrosecond);

// A new level-3 board: clearing the old one, dealing the level table, covering and showing
// the stacks, and saving the record (store in memory).
void BM_DealLevelThree(benchmark::State& state) {
    StartLevelThree();
    auto& core = MainLogicManager::Instance();
    auto& loop = engine::FrameLoop::Instance();
    for (auto _ : state) {
        core.InitLevel(true);
        state.PauseTiming();
        loop.RunFrames(1);  // the old board's objects go at the end of the frame
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(core.CellInfos.size());
    loop.Shutdown();
}
BENCHMARK(BM_DealLevelThree)->Unit(benchmark::kMillisecond);

// One frame of the whole board scene with nothing going on: no cell in the air, no slide, no
// effect; what every component of the board costs while the player only looks.
void BM_IdleFrame(benchmark::State& state) {
    StartLevelThree();
    auto& loop = engine::FrameLoop::Instance();
    loop.RunFrames(60);  // the deal's tweens come to rest
    for (auto _ : state)
        loop.Step(1.f / 60);
    loop.Shutdown();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Cells a player could tap now: shown, drawn uncovered, on the shelf or on the table.
std::vector<CellInfo*> TappableCells() {
    std::vector<CellInfo*> out;
    for (const auto& c : MainLogicManager::Instance().CellInfos) {
        if (!c->IsActive || c->HeZiInfo || !c->Cell || !c->Cell->ActiveInHierarchy()) continue;
        if (!c->CellImage || c->CellImage->GetColor().R < 0.9f) continue;
        out.push_back(c.get());
    }
    return out;
}

// The next cell of a simple player: one whose kind the box already holds, else the first in reach.
CellInfo* NextCell() {
    auto cells = TappableCells();
    if (cells.empty()) return nullptr;
    std::vector<int> inBox(MainLogicManager::CellTypeCount + 1, 0);
    for (const auto& s : MainLogicManager::Instance().HeZiInfos)
        if (s->CellInfo) ++inBox[static_cast<std::size_t>(s->CellInfo->CellId)];
    CellInfo* best = cells.front();
    for (auto* c : cells)
        if (inBox[static_cast<std::size_t>(c->CellId)] > inBox[static_cast<std::size_t>(best->CellId)])
            best = c;
    return best;
}

// Keeps a level-3 board playable between measured taps: a full box is emptied onto the table,
// and when that is refused the level is dealt anew.
void KeepPlayable() {
    auto& core = MainLogicManager::Instance();
    auto& loop = engine::FrameLoop::Instance();
    if (!core.IsFail() && NextCell()) return;
    if (!core.HeZiRemoveCellInfo()) core.InitLevel(true);
    loop.RunFrames(30);  // table moves and slides come to rest
    if (core.IsFail() || !NextCell()) core.InitLevel(true);
    loop.RunFrames(1);
}

// One tap through the scene's tap path: the insertion into the box (what happens on the tap
// itself); the flight and landing run outside the measurement.
void BM_SceneTapInsert(benchmark::State& state) {
    StartLevelThree();
    auto& core = MainLogicManager::Instance();
    auto& loop = engine::FrameLoop::Instance();
    std::int64_t taps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeepPlayable();
        CellInfo* cell = NextCell();
        state.ResumeTiming();
        benchmark::DoNotOptimize(core.HeZiAddCellInfo(cell));
        state.PauseTiming();
        for (int i = 0; i < 200 && !core.IsCanClickCell(); ++i)
            loop.Step(1.f / 60);
        ++taps;
        state.ResumeTiming();
    }
    state.counters["taps"] = static_cast<double>(taps);
    loop.Shutdown();
}
BENCHMARK(BM_SceneTapInsert)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One whole tap through the scene: the insertion, then frames of 1/60 s until the cell has
// landed (the landing clears a triple, tests the level's end and saves the record).
void BM_SceneTapToLanding(benchmark::State& state) {
    StartLevelThree();
    auto& core = MainLogicManager::Instance();
    auto& loop = engine::FrameLoop::Instance();
    std::int64_t frames = 0;
    std::int64_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeepPlayable();
        CellInfo* cell = NextCell();
        cells += static_cast<std::int64_t>(core.CellInfos.size());
        state.ResumeTiming();
        core.HeZiAddCellInfo(cell);
        for (int i = 0; i < 200 && !core.IsCanClickCell(); ++i, ++frames)
            loop.Step(1.f / 60);
    }
    state.counters["frames/tap"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // The landing saves the whole board list, gone cells included: its length sets the cost.
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
    loop.Shutdown();
}
BENCHMARK(BM_SceneTapToLanding)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
