#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

#include "engine/ui/TextInput.h"
#include "game/host/SdkManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/ZhuoZiInfo.h"
#include "game/ui/UIManager.h"

namespace platform {
namespace {
// Keyboard input and the panels' part of the automation state.
void WireDesktopUi() {
    TextSink = [](const std::string& text) { engine::TextInput::TypeIntoFocused(text); };
    KeySink = [](SDL_Keycode key) { engine::TextInput::KeyIntoFocused(key); };
    Automation::StateParts()["panels"] = []() -> nlohmann::json {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->State() : nlohmann::json(nullptr);
    };
}

// The board and the player record in the automation state, and taps on cells by index.
void WireDesktopGame() {
    // A video asked for from the automation port, as a reward panel would; its outcome shows in
    // the "video" part of the state.
    static nlohmann::json lastVideo = nullptr;
    lastVideo = nullptr;
    Automation::RequestVideoOf = [](bool interstitial) {
        if (interstitial) {
            SdkManager::Instance().onVideoPlayInter();
            return;
        }
        lastVideo = {{"pending", true}};
        SdkManager::Instance().onVideoPlay([](bool completed) { lastVideo = {{"completed", completed}}; });
    };
    Automation::StateParts()["video"] = [] { return lastVideo; };
    Automation::CellNodeOf = [](int index) -> engine::Node* {
        for (auto& c : MainLogicManager::Instance().CellInfos)
            if (c->Index == index && c->IsActive) return c->Cell.Get();
        return nullptr;
    };
    Automation::StateParts()["board"] = []() -> nlohmann::json {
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
        return {{"level", logic.Level()},
                {"cells", cells},
                {"box", box},
                {"success", logic.IsSuccess()},
                {"fail", logic.IsFail()}};
    };
    Automation::StateParts()["player"] = []() -> nlohmann::json {
        auto& users = UserManager::Instance();
        if (!users.UserData) return nullptr;
        auto j = nlohmann::json::parse(UserManager::MaskedForLog(users.UserData->ToJson()), nullptr, false);
        j.erase("CellInfos");  // the board has its own part
        j["IsInitDone"] = users.IsInitDone;
        j["CountryCode"] = users.CountryCode;
        j["Language"] = users.Language;
        return j;
    };
}
}  // namespace

DesktopHostSetup SetUpDesktopHost(const DesktopOptions& options) {
    WireDesktopUi();
    WireDesktopGame();
    return DesktopHost::Install(options);
}

}  // namespace platform
