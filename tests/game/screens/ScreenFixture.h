// The game's screens on the virtual clock: the real UI scene, a real board of the player's level,
// the real tables and texts, a player record in a real store, and every panel template. The
// service is not reachable (its requests fail quietly); what a panel shows comes from the record.
#pragma once

#include "game/app/Game.h"
#include "game/app/GamePuzzleHost.h"
#include "game/app/GameWiring.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace screentest {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InitVideo(true);
        engine::Audio::Open(engine::Audio::Mode::Silent);
        game::SingletonRegistry::ResetAll();
        engine::Resources::SetRoots(
            {SHELFMATCH_SOURCE_DIR "/resources", SHELFMATCH_BINARY_DIR "/generated/resources"});
        engine::EngineState::Start();
        engine::RegisterUiComponents();
        game::RegisterGameComponents();
        TableManager::Instance().Init();

        _dir = std::filesystem::temp_directory_path() / ("shelfmatch-screens-" + std::to_string(getpid()));
        std::filesystem::remove_all(_dir);
        auto& users = UserManager::Instance();
        users.OpenStore(_dir);
        users.UserData.emplace();
        users.UserData->GuideIndex = 6;  // past the tutorial unless a test says otherwise
        users.IsInitDone = true;
        SetCountry("US");
    }
    void TearDown() override {
        engine::EngineState::Reset();
        game::SingletonRegistry::ResetAll();
        std::filesystem::remove_all(_dir);
    }

    // The player's country and its language, as start-up sets them.
    static void SetCountry(const std::string& country, std::string language = "") {
        auto& users = UserManager::Instance();
        users.CountryCode = country;
        users.Language = language.empty() ? UserManager::LanguageOf(country) : language;
        users.CountryLanguageCode = users.Language + "-" + country;
        TableManager::Instance().SetLanguage(users.Language);
        engine::Label::DefaultLanguage() = users.CountryLanguageCode;
        UIUtil::Reset();
    }

    // The scene as start-up leaves it: the UI, the board of the record's level, the main screen.
    void StartGame(bool withMainScreen = true) {
        engine::Node* root = engine::FrameLoop::Instance().Scene();
        ASSERT_NE(engine::Templates::Instantiate("scenes/UI", root), nullptr);
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        ui->Init();
        ui->LoadingPanel->GetNode()->SetActive(false);
        engine::Node* gameNode = root->CreateChild("Game");
        gameNode->StretchToParent();
        game = gameNode->AddComponent<Game>();
        engine::Node* board = engine::Templates::Instantiate("scenes/Board", gameNode);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(game->BindBoard(*board));
        MainLogicManager::Instance().SetHost(std::make_shared<GamePuzzleHost>());
        game->Init();
        if (withMainScreen) {
            ASSERT_NE(ui->ShowPanel("MainPanel"), nullptr);
        }
        Frames(2);
    }

    // Ends the scene StartGame built, so that the next StartGame builds a fresh one (another
    // language, another screen shape) within one test.
    void EndGame() {
        engine::EngineState::Restart();
        MainLogicManager::Instance().Game = nullptr;
    }

    void Frames(int n) { engine::FrameLoop::Instance().RunFrames(n); }
    void Seconds(double s) { engine::FrameLoop::Instance().RunSeconds(s); }
    UserData& User() { return *UserManager::Instance().UserData; }

    UIManager* ui = nullptr;
    Game* game = nullptr;

private:
    std::filesystem::path _dir;
};

}  // namespace screentest
