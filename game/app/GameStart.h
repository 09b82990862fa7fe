// The start-up component: sets the frame rate and number culture, then runs the start-up
// routine that brings the subsystems up in order, waiting for the host's country and for the
// account flow. Pause, resume and quit each save the player record. It also runs the
// routines of plain classes (delayed callbacks, requests, sound clean-up) for the whole run.
#pragma once

#include "game/core/SceneSingleton.h"

#include "engine/time/Routine.h"

#include <functional>
#include <string>

class Game;

class GameStart : public engine::ComponentT<GameStart, SceneSingleton<GameStart>> {
public:
    // What each start-up step calls. The defaults are the game's subsystems (StartupSteps::Game());
    // tests put their own in before the component starts.
    struct StartupSteps {
        std::function<void(bool)> SetLoadingPanel;
        std::function<void()> SdkInit;
        std::function<bool()> HasCountry;  // UserManager.CountryCode is not empty
        std::function<void()> TablesInit;
        std::function<void()> UserInit;
        std::function<void()> AudioInit;
        std::function<void()> UIInit;
        std::function<void()> GameInit;
        std::function<bool()> IsInitDone;  // UserManager.IsInitDone
        std::function<void()> ShowMainPanel;
        std::function<void()> RequestInit;
        std::function<void()> SaveData;
        static StartupSteps GameSteps();  // the real subsystems
    };

    ::Game* Game = nullptr;  // the scene root component; set in the scene
    StartupSteps Steps = StartupSteps::GameSteps();

    // The step the routine is at: 0..8 while it runs, 9 once it has ended.
    int CurrentStep() const { return _step; }
    bool IsStartupFinished() const { return _step > 8; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    engine::Routine StartUp();
    int _step = -1;
};
