/*
 * Connects the singletons, the scene components and the start-up steps to each other.
 * RegisterGameComponents and ConfigureGame have to run before LoadMainScene, because the scene's
 * components are made by registered name and its start-up routine uses the stores, hosts and
 * service address set here. MakeGameSteps supplies the hooks that GameStart::StartUp then calls in
 * its own order, not in the order they are assigned. The hooks look their singletons up when
 * called, so they can be built before those are ready.
 */
#include "game/app/GameWiring.h"

#include "game/app/Game.h"
#include "game/app/GamePuzzleHost.h"
#include "game/app/GameStart.h"
#include "game/audio/AudioManager.h"
#include "game/core/BootState.h"
#include "game/host/HostCallback.h"
#include "game/host/SdkManager.h"
#include "game/net/HttpManager.h"
#include "game/net/RequestAccountService.h"
#include "game/net/RequestManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/PuzzleComponents.h"
#include "game/rewards/GoldWithdrawal.h"
#include "game/rewards/RankingComponents.h"
#include "game/rewards/RemovalReward.h"
#include "game/rewards/RewardComponents.h"
#include "game/rewards/WithdrawalComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMessageBox.h"
#include "game/ui/UiGameComponents.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"

namespace game {
namespace {
// The request layer's host: the host bridge.
class BridgeNetHost : public NetHost {
public:
    // Each call asks SdkManager afresh, so a value that changes during the run, such as the
    // gold-hidden mode, reaches the request layer without being passed on again.
    std::string MarkerCode() override { return SdkManager::Instance().getMarkerCode(); }
    std::string VersionCode() override { return SdkManager::Instance().getVersionCode(); }
    bool IsIOS() override { return SdkManager::IsIOS; }
    bool IsHideGold() override { return SdkManager::Instance().IsHideGold; }
    void HandOverConfig(const std::string& json) override { SdkManager::Instance().setCommonConfig(json); }
};
}  // namespace

GameStart::StartupSteps MakeGameSteps() {
    GameStart::StartupSteps s;
    s.SdkInit = [] {
        SdkManager::Instance().Init();
        // The option can only switch the mode on: when it is false, whatever Init left in the flag
        // stays. The order matters, since setting the flag before Init would lose it.
        if (BootState::Instance().HideGold) SdkManager::Instance().IsHideGold = true;
    };
    s.HasCountry = [] { return !UserManager::Instance().CountryCode.empty(); };
    s.TablesInit = [] { TableManager::Instance().Init(); };
    // The tables come up one step earlier, before the player's language is known, so the language
    // is handed to them here once the user manager has it.
    s.UserInit = [] {
        UserManager::Instance().Init();
        TableManager::Instance().SetLanguage(UserManager::Instance().Language);
    };
    s.AudioInit = [] { AudioManager::Instance().Init(); };
    // StartUp calls this before UIInit as well as near the end, so it must work on a panel manager
    // that has not been through Init. Without a manager it does nothing.
    s.SetLoadingPanel = [](bool on) {
        if (UIManager* ui = UIManager::Instance()) ui->SetLoadingPanel(on);
    };
    s.UIInit = [] {
        if (UIManager* ui = UIManager::Instance()) ui->Init();
    };
    s.ShowMainPanel = [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPanel("MainPanel");
    };
    s.IsInitDone = [] { return UserManager::Instance().IsInitDone; };
    s.RequestInit = [] {
        RequestManager::Instance().Init();
        // What a killed game left unanswered goes out again, now that its answers can be shown.
        GoldWithdrawal::ResumeKept();
        RemovalReward::ResumeKept();
    };
    s.SaveData = [] { UserManager::Instance().SaveData(); };
    return s;
}

void RegisterGameComponents() {
    engine::ComponentRegistry::Register<GameStart>("GameStart");
    engine::ComponentRegistry::Register<Game>("Game");
    engine::ComponentRegistry::Register<HostCallback>("HostCallback");
    RegisterUiGameComponents();
    RegisterPuzzleComponents();
    RegisterScreenComponents();
    RegisterRewardComponents();
    RegisterWithdrawalComponents();
    RegisterRankingComponents();
}

void ConfigureGame(const BootOptions& options) {
    BootState::Instance().HideGold = options.HideGold;
    // UserInit takes no path, so the data folder has to be given here, before the start-up routine
    // reaches step 2.
    UserManager::Instance().OpenStore(options.DataDir);
    // An empty file name or a zero leaves the HTTP manager's own setting in place, as with the two
    // options below.
    if (!options.CaFile.empty()) HttpManager::Instance().SetCaFile(options.CaFile);
    if (options.MaxAnswerBytes) HttpManager::Instance().SetMaxAnswerBytes(options.MaxAnswerBytes);
    // Only the service limit changes; the second argument passes the existing constant for plain
    // URL requests. With an option of 20, service attempts get 20 seconds.
    if (options.ServiceTimeoutSeconds > 0)
        HttpManager::Instance().SetTimeouts(options.ServiceTimeoutSeconds, HttpManager::UrlTimeoutSeconds);
    RequestManager::Instance().SetServiceOrigin(options.ServiceUrl);
    UserManager::Instance().SetAccountService(std::make_shared<RequestAccountService>());
    UserManager::Instance().SetMessageBox(std::make_shared<UIMessageBox>());
    MainLogicManager::Instance().SetHost(std::make_shared<GamePuzzleHost>());
    HttpManager::Instance().SetHost(std::make_shared<BridgeNetHost>());
}

bool LoadMainScene() {
    engine::Node* root = engine::FrameLoop::Instance().Scene();
    engine::Node* scene = engine::Templates::Instantiate("scenes/Main", root);
    if (!scene) {
        engine::Log::Error("The main scene \"scenes/Main\" could not be loaded");
        return false;
    }
    return true;
}

}  // namespace game

// The default value of GameStart::Steps comes from here, so each new GameStart holds the real
// subsystems until its Steps are replaced.
GameStart::StartupSteps GameStart::StartupSteps::GameSteps() {
    return game::MakeGameSteps();
}
