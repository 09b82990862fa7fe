/*
 * Runs start-up as one routine spread over several frames. Start launches StartUp, which calls the
 * hooks in Steps one after another and sets _step before each stage, so a stalled start shows
 * where it waits: 0 for the country, 5 for the account flow. Empty hooks are skipped, so a partial
 * set still reaches 9.
 */
#include "game/app/GameStart.h"

#include "game/app/Game.h"
#include "game/core/TimeUtils.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/time/Time.h"

#include <clocale>
#include <locale>

namespace {
void Call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

void GameStart::Awake() {
    SceneSingleton<GameStart>::Awake();
    TimeUtils::SetRunner(this);
}

void GameStart::BindRefs(const engine::TemplateRefs& refs) {
    if (refs.Has("Game")) Game = refs.Get<::Game>("Game");
}

void GameStart::Start() {
    engine::Time::SetTargetFrameRate(60);
    // Numbers the game formats or parses without naming a culture use the dot (en-US).
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(std::locale::classic());
    StartRoutine(StartUp());
}

engine::Routine GameStart::StartUp() {
    _step = 0;
    if (Steps.SetLoadingPanel) Steps.SetLoadingPanel(true);
    Call(Steps.SdkInit);
    {
        // With no HasCountry hook the condition is true at once, so start-up is not held here.
        auto hasCountry = engine::WaitUntil([this] { return !Steps.HasCountry || Steps.HasCountry(); });
        co_await hasCountry;
    }
    _step = 1;
    Call(Steps.TablesInit);
    co_await engine::NextFrame{};
    _step = 2;
    Call(Steps.UserInit);
    co_await engine::NextFrame{};
    _step = 3;
    Call(Steps.AudioInit);
    co_await engine::NextFrame{};
    _step = 4;
    Call(Steps.UIInit);
    co_await engine::NextFrame{};
    _step = 5;
    // A GameInit hook takes the place of the scene's Game component; with neither present the step
    // passes without work.
    if (Steps.GameInit)
        Steps.GameInit();
    else if (Game)
        Game->Init();
    {
        auto initDone = engine::WaitUntil([this] { return !Steps.IsInitDone || Steps.IsInitDone(); });
        co_await initDone;
    }
    _step = 6;
    Call(Steps.ShowMainPanel);
    co_await engine::WaitSeconds{0.5};
    _step = 7;
    if (Steps.SetLoadingPanel) Steps.SetLoadingPanel(false);
    co_await engine::NextFrame{};
    _step = 8;
    Call(Steps.RequestInit);
    _step = 9;
}

void GameStart::OnApplicationPause(bool) {
    Call(Steps.SaveData);
}

void GameStart::OnApplicationQuit() {
    Call(Steps.SaveData);
}
