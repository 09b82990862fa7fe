#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

#include "engine/time/FrameLoop.h"
#include "game/app/GameState.h"
#include "game/host/SdkManager.h"
#include "game/rewards/WinnersState.h"
#include "game/screens/PanelOpeners.h"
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

    hooks.CellNode = [](int index) { return GameState::CellNode(index); };

    // What the game still waits for: answers of the service (and completions not yet handed to
    // the game), a video that will report, the start-up routine.
    auto busy = host.Busy;
    hooks.Pending = [busy] { return GameState::Pending(busy && busy()); };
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
    automation.AddStatePart("panels", [] { return GameState::Panels(); });
    automation.AddStatePart("board", [] { return GameState::Board(); });
    automation.AddStatePart("player", [] { return GameState::Player(); });
}

}  // namespace platform
