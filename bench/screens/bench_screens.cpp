// One frame of the play screen as a player sees it most: the main screen over the full level-3
// board, the lucky box crossing and bobbing, the curtain closing and opening, every frame drawn
// whole by SDL's software renderer (the slowest target the game has). A frame is the game's
// update (components, routines, tweens) plus the drawing. Reports the median and 95th percentile
// in milliseconds. Also that screen with the winners running: the winners ticker and two ticker
// strips, and the ticker opened to show every line.
#include "game/app/Game.h"
#include "game/app/GamePuzzleHost.h"
#include "game/app/GameWiring.h"
#include "game/net/PMDInfo.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/rewards/PMD.h"
#include "game/rewards/PMDPro.h"
#include "game/screens/GameScreenContext.h"
#include "game/screens/MainPanel.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"

#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiComponents.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <vector>

namespace {

// The service as the winners see it: every request for winner lines waits until AnswerAll answers
// it with 20. No benchmark talks to a network: a screen with nobody calling AnswerAll has the
// winners ticker hidden, as when the service cannot be reached, and sends nothing anywhere.
class InstantWinners : public GameScreenContext {
public:
    void Winners(std::function<void(std::shared_ptr<PMDS2C>)> done) override {
        _waiting.push_back(std::move(done));
    }
    void AnswerAll() {
        while (!_waiting.empty()) {
            auto done = std::move(_waiting.front());
            _waiting.pop_front();
            auto answer = std::make_shared<PMDS2C>();
            answer->bizCode = "SUC-CODE";
            answer->list.emplace();
            for (int i = 0; i < 20; ++i, ++_serial)
                answer->list->push_back(
                    {"player _K" + std::to_string(_serial % 10) + "q" + std::to_string(_serial % 7),
                     std::to_string(10 + _serial % 290), std::to_string(100 + _serial % 500) + ".25"});
            PMDInfo::AddLines(*answer->list);
            if (done) done(answer);
        }
    }

private:
    std::deque<std::function<void(std::shared_ptr<PMDS2C>)>> _waiting;
    int _serial = 0;
};

struct PlayScreen {
    std::unique_ptr<engine::Renderer> renderer;
    MainPanel* main = nullptr;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("shelfmatch-bench-" + std::to_string(getpid()));

    // `context`: what the screens reach the game through (winners that never answer when none).
    explicit PlayScreen(int level = 3, int guideIndex = 6, std::shared_ptr<ScreenContext> context = nullptr) {
        engine::InitVideo(true);
        engine::Audio::Open(engine::Audio::Mode::Silent);
        auto& loop = engine::FrameLoop::Instance();
        loop.Init();
        engine::RegisterUiComponents();
        game::RegisterGameComponents();
        TableManager::Instance().Init();
        auto& users = UserManager::Instance();
        users.OpenStore(dir);
        users.UserData.emplace();
        users.UserData->Level = level;
        users.UserData->GuideIndex = guideIndex;
        users.UserData->Coin = 1250;
        users.UserData->Gold = 86.4f;
        users.CountryCode = "US";
        users.Language = "en";
        users.CountryLanguageCode = "en-US";
        users.IsInitDone = true;
        TableManager::Instance().SetLanguage("en");

        engine::Node* root = loop.Scene();
        engine::Templates::Instantiate("scenes/UI", root);
        UIManager* ui = UIManager::Instance();
        ui->Init();
        ui->LoadingPanel->GetNode()->SetActive(false);
        engine::Node* gameNode = root->CreateChild("Game");
        gameNode->StretchToParent();
        auto* game = gameNode->AddComponent<Game>();
        game->BindBoard(*engine::Templates::Instantiate("scenes/Board", gameNode));
        MainLogicManager::Instance().SetHost(std::make_shared<GamePuzzleHost>());
        game->Init();
        ScreenHub::Instance()->Bind(context ? std::move(context) : std::make_shared<InstantWinners>());
        main = dynamic_cast<MainPanel*>(ui->ShowPanel("MainPanel"));
        renderer = engine::Renderer::CreateOffscreen();
        loop.RunFrames(10);
        if (level == 3) {
            main->SetLuckyBox();
            loop.RunSeconds(5.5);  // the box is crossing
        }
    }
    ~PlayScreen() {
        renderer.reset();
        engine::FrameLoop::Instance().Shutdown();
        std::filesystem::remove_all(dir);
    }
};

void BM_MainScreenOverLevelThree(benchmark::State& state) {
    PlayScreen screen;
    auto& loop = engine::FrameLoop::Instance();
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // The curtain closes and opens again every second; the box crosses every 20 s.
        if (frame % 60 == 0) screen.main->ChuangLianTween((frame / 60) % 2 == 0, {});
        if (frame % 1200 == 1199) screen.main->SetLuckyBox();
        auto t0 = std::chrono::steady_clock::now();
        loop.Step(1.f / 60.f);
        screen.renderer->Render(*loop.Scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frame;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}
BENCHMARK(BM_MainScreenOverLevelThree)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What a window pays on a still screen: the tutorial's first step over level 1 (its hand
// swinging, the extra slot bouncing), drawn the way a window draws: only what changed.
void BM_StillScreenChangedAreasOnly(benchmark::State& state) {
    PlayScreen screen(1, static_cast<int>(state.range(0)));
    auto& loop = engine::FrameLoop::Instance();
    screen.renderer->RenderIfChanged(*loop.Scene());
    std::vector<double> ms;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        loop.Step(1.f / 30.f);
        if (screen.renderer->RenderIfChanged(*loop.Scene())) pixels += screen.renderer->LastDrawnPixels();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(ms.size());
}
BENCHMARK(BM_StillScreenChangedAreasOnly)
    ->Arg(0)
    ->Arg(6)
    ->ArgName("guide")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// tickers 0: the winners never answer (the ticker stays hidden); 1: the winners ticker reading
// and wrapping, two ticker strips over the shelves; 2: the same with the ticker opened.
void BM_MainScreenWithWinners(benchmark::State& state) {
    auto winners = std::make_shared<InstantWinners>();
    PlayScreen screen(3, 6, winners);
    const int tickers = static_cast<int>(state.range(0));
    if (tickers > 0) {
        winners->AnswerAll();
        for (float y : {420.f, -260.f}) {
            engine::Node* anchor = screen.main->GetNode()->CreateChild("PMDPos");
            anchor->SetSize({620, 150});
            anchor->SetLocalPosition({0, y, 0});
            PMD::PlaceAt(anchor);
        }
        if (tickers == 2) screen.main->PMDPro->GetComponent<PMDPro>()->ShowAll();
    }
    auto& loop = engine::FrameLoop::Instance();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        loop.Step(1.f / 60.f);
        if (tickers > 0) winners->AnswerAll();  // refills come back at once
        screen.renderer->Render(*loop.Scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["lines_read"] = PMDInfo::Index();
}
BENCHMARK(BM_MainScreenWithWinners)
    ->ArgName("tickers")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
