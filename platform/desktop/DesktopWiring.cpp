#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

#include "engine/time/FrameLoop.h"
#include "engine/time/MainThreadQueue.h"
#include "game/app/GameStart.h"
#include "game/host/SdkManager.h"
#include "game/net/HttpManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/ZhuoZiInfo.h"
#include "game/rewards/WinnersState.h"
#include "game/screens/PanelOpeners.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"

#include <memory>

namespace platform {

DesktopHostSetup SetUpDesktopHost(const DesktopOptions& options) {
    return DesktopHost::Install(options);
}

void WireGameAutomation(Automation& automation, const DesktopHostSetup& host) {
    Automation::Hooks& hooks = automation.Wiring();

    // A video asked for from the automation port, as a reward panel would; its outcome shows in
    // the "video" part of the state.
    auto lastVideo = std::make_shared<nlohmann::json>(nullptr);
    hooks.RequestVideo = [lastVideo](bool interstitial) {
        if (interstitial) {
            SdkManager::Instance().onVideoPlayInter();
            return;
        }
        *lastVideo = {{"pending", true}};
        std::weak_ptr<nlohmann::json> weak = lastVideo;
        SdkManager::Instance().onVideoPlay([weak](bool completed) {
            if (auto v = weak.lock()) *v = {{"completed", completed}};
        });
    };
    automation.AddStatePart("video", [lastVideo] { return *lastVideo; });

    hooks.CellNode = [](int index) -> engine::Node* {
        for (auto& c : MainLogicManager::Instance().CellInfos)
            if (c->Index == index && c->IsActive) return c->Cell.Get();
        return nullptr;
    };

    // What the game still waits for: answers of the service (and completions not yet handed to
    // the game), a video that will report, the start-up routine.
    auto busy = host.Busy;
    hooks.Pending = [busy] {
        std::vector<std::string> pending;
        if (HttpManager::Instance().InFlight() > 0) pending.push_back("service");
        if (engine::MainThreadQueue::Instance().Pending() > 0) pending.push_back("queue");
        if (busy && busy()) pending.push_back("host");
        // Start-up is over once its routine has ended and the loading screen has gone.
        UIManager* ui = UIManager::Instance();
        bool loading = ui && ui->LoadingPanel && ui->LoadingPanel->GetNode()->ActiveSelf();
        if (GameStart* start = GameStart::Instance(); !start || !start->IsStartupFinished() || loading)
            pending.push_back("start-up");
        return pending;
    };
    hooks.ShowPanel = [](const std::string& panel, const std::string& arg, std::string& message) {
        if (!PanelOpeners::Open(panel, arg, message)) return false;
        // A new player's tutorial draws its hand and bubble over every panel.
        UIManager* ui = UIManager::Instance();
        if (panel != "GuidePanel" && ui && ui->IsOpen("GuidePanel"))
            message = "the tutorial (GuidePanel) is drawn over " + panel;
        return true;
    };

    if (host.State) automation.AddStatePart("host", host.State);
    automation.AddStatePart("winners",
                            [] { return WinnersState::Of(engine::FrameLoop::Instance().Scene()); });
    automation.AddStatePart("panels", []() -> nlohmann::json {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->State() : nlohmann::json(nullptr);
    });
    automation.AddStatePart("board", []() -> nlohmann::json {
        auto& logic = MainLogicManager::Instance();
        nlohmann::json cells = nlohmann::json::array();
        for (auto& c : logic.CellInfos) {
            if (!c->IsActive) continue;
            bool covered = c->CellImage && c->CellImage->GetColor().R < 0.9f;
            cells.push_back({{"Index", c->Index},
                             {"CellId", c->CellId},
                             {"Layer", c->Layer},
                             {"Group", c->GroupInfo ? c->GroupInfo->Index : -1},
                             {"GroupIndex", c->GroupIndex},
                             {"Box", c->HeZiInfo ? c->HeZiInfo->Index : -1},
                             {"Table", c->ZhuoZiInfo ? c->ZhuoZiInfo->Index : -1},
                             {"Covered", covered},
                             {"Shown", c->Cell && c->Cell->ActiveInHierarchy()}});
        }
        nlohmann::json box = nlohmann::json::array();
        for (auto& slot : logic.HeZiInfos)
            box.push_back(slot->CellInfo ? slot->CellInfo->CellId : 0);
        CellInfo* guide = logic.Level() == 1 ? logic.GetGuideCellInfo() : nullptr;
        return {{"level", logic.Level()},
                {"guideCell", guide ? nlohmann::json(guide->Index) : nlohmann::json(nullptr)},
                {"cells", cells},
                {"box", box},
                {"success", logic.IsSuccess()},
                {"fail", logic.IsFail()}};
    });
    automation.AddStatePart("player", []() -> nlohmann::json {
        auto& users = UserManager::Instance();
        if (!users.UserData) return nullptr;
        auto j = nlohmann::json::parse(UserManager::PayeeMasked(users.UserData->ToJson()), nullptr, false);
        j.erase("CellInfos");  // the board has its own part
        j["IsInitDone"] = users.IsInitDone;
        j["CountryCode"] = users.CountryCode;
        j["Language"] = users.Language;
        return j;
    });
}

}  // namespace platform
