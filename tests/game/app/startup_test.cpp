/*
 * Runs the start-up sequence with scripted steps in place of the real ones, then checks the game
 * root's shelf choice and extra-slot button. The script logs each action by name and holds the two
 * conditions the sequence waits on, so a test opens a gate, advances some frames and reads the
 * log. Frames are stepped by hand, which makes it possible to say on which frame a step ran. The
 * last test has no fixture and sets up and clears the shared engine and user state itself.
 */
#include "engine/ui/EngineState.h"
#include "game/app/Game.h"
#include "game/app/GameStart.h"
#include "game/app/GameWiring.h"
#include "game/player/UserManager.h"
#include "game/ui/UIManager.h"

#include "engine/log/Log.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

using engine::FrameLoop;

namespace {
// Start-up steps that record what ran, with switches for the two waits.
struct Script {
    std::vector<std::string> Calls;
    bool Country = false;
    bool InitDone = false;
    int Saves = 0;
    GameStart::StartupSteps Steps() {
        GameStart::StartupSteps s;
        // The callbacks keep a pointer to this script, so it must stay in place and outlive the
        // component that holds them.
        auto note = [this](const char* what) { return [this, what] { Calls.emplace_back(what); }; };
        s.SetLoadingPanel = [this](bool on) { Calls.emplace_back(on ? "Loading(on)" : "Loading(off)"); };
        s.SdkInit = note("Sdk");
        // The two conditions are not logged, as they may be asked every frame; the log holds
        // actions only.
        s.HasCountry = [this] { return Country; };
        s.TablesInit = note("Tables");
        s.UserInit = note("User");
        s.AudioInit = note("Audio");
        s.UIInit = note("UI");
        s.GameInit = note("Game");
        s.IsInitDone = [this] { return InitDone; };
        s.ShowMainPanel = note("MainPanel");
        s.RequestInit = note("Requests");
        s.SaveData = [this] { ++Saves; };
        return s;
    }
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineState::Start();
        auto* node = FrameLoop::Instance().Scene()->CreateChild("GameStart");
        auto holder = std::make_unique<GameStart>();
        // Filled in before the component joins the node, so whatever attaching sets off already
        // finds the scripted steps.
        holder->Steps = script.Steps();
        start = static_cast<GameStart*>(node->AttachComponent(std::move(holder)));
    }
    void TearDown() override { engine::EngineState::Reset(); }
    Script script;
    GameStart* start = nullptr;
};
}  // namespace

TEST_F(StartupTest, WaitsForTheCountryThenRunsEachStepOnItsOwnFrame) {
    FrameLoop::Instance().RunFrames(30);
    EXPECT_EQ(start->CurrentStep(), 0);  // a host that never reports keeps it here
    EXPECT_EQ(script.Calls, (std::vector<std::string>{"Loading(on)", "Sdk"}));

    script.Country = true;
    FrameLoop::Instance().RunFrames(1);
    EXPECT_EQ(script.Calls.back(), "Tables");
    FrameLoop::Instance().RunFrames(1);
    EXPECT_EQ(script.Calls.back(), "User");
    FrameLoop::Instance().RunFrames(3);
    EXPECT_EQ(script.Calls.back(), "Game");  // the board is laid out behind the loading screen
    FrameLoop::Instance().RunFrames(60);
    // Steps are numbered from 0, the wait for the country, then Tables 1, User 2, Audio 3, UI 4
    // and Game 5.
    EXPECT_EQ(start->CurrentStep(), 5);  // the account flow has not finished

    script.InitDone = true;
    FrameLoop::Instance().RunFrames(1);
    EXPECT_EQ(script.Calls.back(), "MainPanel");
    FrameLoop::Instance().RunSeconds(0.45);
    EXPECT_EQ(script.Calls.back(), "MainPanel");  // the loading screen stays half a second
    // Waits at most 0.1 s more, as the frame on which the half second ends depends on the step
    // length: 0.45 + 0.1 covers it.
    ASSERT_TRUE(FrameLoop::Instance().RunUntil([&] { return script.Calls.back() != "MainPanel"; }, 0.1));
    EXPECT_EQ(script.Calls.back(), "Loading(off)");
    FrameLoop::Instance().RunFrames(1);
    EXPECT_TRUE(start->IsStartupFinished());
    EXPECT_EQ(script.Calls, (std::vector<std::string>{"Loading(on)", "Sdk", "Tables", "User", "Audio", "UI",
                                                      "Game", "MainPanel", "Loading(off)", "Requests"}));
}

TEST_F(StartupTest, AFailingStepEndsTheRoutineThere) {
    // Replaced after attaching, which works because the routine looks the step up only when it
    // gets there, and it is still waiting for the country.
    start->Steps.TablesInit = [] { throw std::runtime_error("Tables/tables: not a gzip stream"); };
    script.Country = true;
    FrameLoop::Instance().RunFrames(20);
    // The number moves on before the step runs, so it names the step that threw.
    EXPECT_EQ(start->CurrentStep(), 1);
    EXPECT_EQ(script.Calls, (std::vector<std::string>{"Loading(on)", "Sdk"}));  // loading screen stays
}

TEST_F(StartupTest, PauseResumeAndQuitEachSaveOnce) {
    FrameLoop::Instance().RunFrames(1);
    FrameLoop::Instance().NotifyPause(true);
    EXPECT_EQ(script.Saves, 1);
    FrameLoop::Instance().NotifyPause(false);
    // Coming back saves as well as leaving, so a pause and its end make two.
    EXPECT_EQ(script.Saves, 2);
    FrameLoop::Instance().NotifyQuit();
    EXPECT_EQ(script.Saves, 3);
}

TEST(GameRoot, ShelfOfTheLevelIsShownAndTheExtraSlotButtonBounces) {
    engine::EngineState::Start();
    auto* root = FrameLoop::Instance().Scene();
    auto* gameNode = root->CreateChild("Game");
    auto* game = gameNode->AddComponent<Game>();
    for (int i = 0; i < 3; ++i) {
        // Names count from 1 but the list from 0, so level 2 below shows HuoJias[1].
        auto* shelf = gameNode->CreateChild("HuoJia" + std::to_string(i + 1));
        shelf->CreateChild("groups");
        game->HuoJias.emplace_back(shelf);
    }
    auto* holder = gameNode->CreateChild("HeZiAdd");
    auto* buttonNode = holder->CreateChild("HeZiAdd1");
    game->HeZiAdd1 = engine::Handle<engine::Button>(buttonNode->AddComponent<engine::Button>());
    auto& users = UserManager::Instance();
    // The user record is optional and starts out absent, so it is created before its level and
    // slot count are set.
    users.UserData.emplace();
    users.UserData->Level = 2;
    users.UserData->HeZiCount = 7;
    game::RegisterGameComponents();
    auto* ui = root->CreateChild("UIManager")->AddComponent<UIManager>();
    ui->PanelCanvas = engine::Handle<engine::Node>(root->CreateChild("PanelCanvas"));

    game->SetHuoJia();
    EXPECT_FALSE(game->HuoJias[0]->ActiveSelf());
    EXPECT_TRUE(game->HuoJias[1]->ActiveSelf());
    EXPECT_EQ(game->HuoJiaGroups.Get(), game->HuoJias[1]->Find("groups"));

    game->SetHeZiAdd();
    EXPECT_TRUE(holder->ActiveSelf());
    FrameLoop::Instance().RunSeconds(0.4);
    game->SetHeZiAdd();  // a second call mid-bounce must not raise the button's base
    FrameLoop::Instance().RunSeconds(0.8);
    // Measured 0.8 s after the second call, the peak is 30 above the original base. Taking the
    // raised position at 0.4 s as a new base would have put it higher.
    EXPECT_NEAR(buttonNode->LocalPosition().Y, 30, 0.5);
    FrameLoop::Instance().RunSeconds(0.8);
    EXPECT_NEAR(buttonNode->LocalPosition().Y, 0, 0.5);
    // The click asks the panel manager for the offer.
    game->HeZiAdd();
    EXPECT_TRUE(ui->IsOpen(Game::HeZiAddPanelName)) << "the offer was not asked for";
    // Closed again so that the later check for eight slots cannot see this panel still open.
    ui->HidePanel(Game::HeZiAddPanelName);

    users.UserData->HeZiCount = 8;
    game->SetHeZiAdd();
    EXPECT_FALSE(holder->ActiveSelf());
    {
        engine::LogCapture log;
        game->HeZiAdd();  // with eight slots a click opens nothing
        EXPECT_FALSE(ui->IsOpen(Game::HeZiAddPanelName));
        // Declining the click is an ordinary case, so it must not be logged as an error.
        EXPECT_TRUE(log.Errors().empty());
    }
    engine::EngineState::Reset();
    // Clears the singletons too, so the level and slot count set here do not carry over into later
    // tests of the same process.
    game::SingletonRegistry::ResetAll();
}
