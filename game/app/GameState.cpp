/*
 * Collects the state of the puzzle, player, panel and network singletons into JSON on request and
 * stores nothing of its own between calls. Board, Player and Panels each describe one part, while
 * Pending names the work still outstanding. Player and Panels give null while their source does
 * not exist yet, so a caller can ask at any point of start-up.
 */
#include "game/app/GameState.h"

#include "engine/time/MainThreadQueue.h"
#include "game/app/GameStart.h"
#include "game/net/HttpManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/ZhuoZiInfo.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"

namespace GameState {

engine::Node* CellNode(int index) {
    // An inactive cell with the same index is passed over and the search goes on. The result is
    // also null when the matching cell's node is gone.
    for (auto& c : MainLogicManager::Instance().CellInfos)
        if (c->Index == index && c->IsActive) return c->Cell.Get();
    return nullptr;
}

nlohmann::json Board() {
    auto& logic = MainLogicManager::Instance();
    nlohmann::json cells = nlohmann::json::array();
    for (auto& c : logic.CellInfos) {
        if (!c->IsActive) continue;
        // Covered is read from the image's tint: a red channel of 0.5 counts as covered, 1.0 does
        // not. A cell without an image counts as uncovered.
        bool covered = c->CellImage && c->CellImage->GetColor().R < 0.9f;
        // -1 means the cell has no group, box slot or table slot. Moving needs a box slot, so a
        // cell still on a shelf reports false.
        cells.push_back({{"Index", c->Index},
                         {"CellId", c->CellId},
                         {"Layer", c->Layer},
                         {"Group", c->GroupInfo ? c->GroupInfo->Index : -1},
                         {"GroupIndex", c->GroupIndex},
                         {"Box", c->HeZiInfo ? c->HeZiInfo->Index : -1},
                         {"Moving", c->HeZiInfo && (c->HeZiInfo->IsFlying || c->HeZiInfo->IsMove)},
                         {"Table", c->ZhuoZiInfo ? c->ZhuoZiInfo->Index : -1},
                         {"Covered", covered},
                         {"Shown", c->Cell && c->Cell->ActiveInHierarchy()}});
    }
    nlohmann::json box = nlohmann::json::array();
    // An empty slot adds 0 instead of being left out, so positions in the array match those in
    // HeZiInfos.
    for (auto& slot : logic.HeZiInfos)
        box.push_back(slot->CellInfo ? slot->CellInfo->CellId : 0);
    // The guide cell is looked up on level 1 only; on other levels guideCell is null.
    CellInfo* guide = logic.Level() == 1 ? logic.GetGuideCellInfo() : nullptr;
    return {{"level", logic.Level()},
            {"guideCell", guide ? nlohmann::json(guide->Index) : nlohmann::json(nullptr)},
            {"cells", cells},
            {"box", box},
            {"success", logic.IsSuccess()},
            {"fail", logic.IsFail()}};
}

nlohmann::json Player() {
    auto& users = UserManager::Instance();
    if (!users.UserData) return nullptr;
    // Masking works on the serialized text, so it comes before the parse and j never holds the
    // unmasked payee details.
    auto j = nlohmann::json::parse(UserManager::PayeeMasked(users.UserData->ToJson()), nullptr, false);
    j.erase("CellInfos");  // the board has its own part
    j["IsInitDone"] = users.IsInitDone;
    j["CountryCode"] = users.CountryCode;
    j["Language"] = users.Language;
    return j;
}

nlohmann::json Panels() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->State() : nlohmann::json(nullptr);
}

std::vector<std::string> Pending(bool hostBusy) {
    std::vector<std::string> pending;
    if (HttpManager::Instance().InFlight() > 0) pending.push_back("service");
    if (engine::MainThreadQueue::Instance().Pending() > 0) pending.push_back("queue");
    if (hostBusy) pending.push_back("host");
    // Start-up is over once its routine has ended and the loading screen has gone.
    UIManager* ui = UIManager::Instance();
    // A missing panel manager or loading panel counts as not loading, but a missing GameStart
    // below counts as start-up still pending.
    bool loading = ui && ui->LoadingPanel && ui->LoadingPanel->GetNode()->ActiveSelf();
    if (GameStart* start = GameStart::Instance(); !start || !start->IsStartupFinished() || loading)
        pending.push_back("start-up");
    return pending;
}

}  // namespace GameState
