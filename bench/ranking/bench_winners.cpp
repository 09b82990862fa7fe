// One frame of the main screen over the level-3 board (update and drawing, SDL's software
// renderer at 1080x1920), plain and with the winners ticker and two ticker strips running, and
// with the ticker opened to show all its lines. The winner lines come from a context that
// answers at once, so the ticker reads, wraps and refills as it does in play. Reports the
// median and 95th percentile frame time in milliseconds.
#include "game/app/Game.h"
#include "game/app/GamePuzzleHost.h"
#include "game/app/GameWiring.h"
#include "game/app/core/Singleton.h"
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
#include "game/ui/UIUtil.h"

#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiComponents.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace {

// The service as the ticker sees it: every request for winners is answered with 20 lines.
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

enum class Tickers { None, Running, Opened };

struct MainScreen {
    std::unique_ptr<engine::Renderer> renderer;
    std::shared_ptr<InstantWinners> context = std::make_shared<InstantWinners>();
    bool answer = false;  // the winners are answered (none: the ticker never starts)

    explicit MainScreen(Tickers tickers) : answer(tickers != Tickers::None) {
        engine::Log::SetDevEnabled(false);
        engine::InitVideo(true);
        engine::Audio::Open(engine::Audio::Mode::Silent);
        game::SingletonRegistry::ResetAll();
        UIUtil::Reset();
        engine::Templates::ClearCache();
        auto& loop = engine::FrameLoop::Instance();
        loop.Init();
        loop.SetScreenSize(1080, 1920);
        engine::EventSystem::Instance().Reset();
        engine::RegisterUiComponents();
        game::RegisterGameComponents();
        TableManager::Instance().Init();
        auto& users = UserManager::Instance();
        users.Store().OpenInMemory();
        users.UserData.emplace();
        users.UserData->Level = 3;
        users.UserData->GuideIndex = 6;
        users.IsInitDone = true;
        users.CountryCode = "US";
        users.Language = "en";
        users.CountryLanguageCode = "en-US";
        TableManager::Instance().SetLanguage("en");
        engine::Label::DefaultLanguage = "en-US";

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
        game->Init();  // the level-3 board
        ScreenHub::Instance()->Bind(context);
        auto* main = dynamic_cast<MainPanel*>(ui->ShowPanel("MainPanel"));
        if (tickers != Tickers::None) {
            context->AnswerAll();  // the ticker starts
            for (float y : {420.f, -260.f}) {
                engine::Node* anchor = main->GetNode()->CreateChild("PMDPos");
                anchor->SetSize({620, 150});
                anchor->SetLocalPosition({0, y, 0});
                PMD::PlaceAt(anchor);
            }
            if (tickers == Tickers::Opened) main->PMDPro->GetComponent<PMDPro>()->ShowAll();
        }
        renderer = engine::Renderer::CreateOffscreen();
        for (int i = 0; i < 120; ++i)  // two seconds in: everything laid out once
            Frame();
    }
    ~MainScreen() {
        renderer.reset();
        engine::FrameLoop::Instance().Shutdown();
        engine::EventSystem::Instance().Reset();
        game::SingletonRegistry::ResetAll();
        engine::Templates::ClearCache();
        UIUtil::Reset();
    }
    void Frame() {
        engine::FrameLoop::Instance().Step(1.f / 60);
        if (answer) context->AnswerAll();  // refills come back at once
        renderer->Render(*engine::FrameLoop::Instance().Scene());
    }
};

void BM_MainScreenFrame(benchmark::State& state) {
    MainScreen screen(static_cast<Tickers>(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        screen.Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["lines_read"] = PMDInfo::Index();
}
// 0: the main screen alone; 1: with the winners ticker and two strips; 2: the ticker opened.
BENCHMARK(BM_MainScreenFrame)
    ->ArgName("tickers")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
