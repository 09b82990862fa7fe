/*
 * Handles the choice after a lost level. The free and the coin button both set IsRevive, close the
 * panel and schedule RemoveToTable, while the restart and the close button both lead to the failed
 * panel. Refresh fills in the price from the config and starts the statistics block, which Init
 * has hidden.
 */
#include "game/screens/RevivePanel.h"

#include "game/screens/StatsBlock.h"
#include "game/screens/logic/LevelFlowRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

namespace Flow = LevelFlowRules;

void RevivePanel::BindRefs(const engine::TemplateRefs& refs) {
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    FreeGetBtn = Bind<engine::Button>(refs, "FreeGetBtn");
    CoinGetBtn = Bind<engine::Button>(refs, "CoinGetBtn");
    RestartBtn = Bind<engine::Button>(refs, "RestartBtn");
    CoinCount = Bind<engine::Label>(refs, "CoinCount");
    PlayerData = BindNode(refs, "PlayerData");
}

void RevivePanel::Init() {
    BasePanel::Init();
    Wire(FreeGetBtn.Get(), [this] { FreeGet(); });
    Wire(CoinGetBtn.Get(), [this] { CoinGet(); });
    Wire(RestartBtn.Get(), [this] { Restart(); });
    Wire(CloseBtn.Get(), [this] { Restart(); });  // closing is giving up
    UIUtil::SetObjectActive(PlayerData.Get(), false);
}

void RevivePanel::Refresh() {
    if (engine::Label* price = CoinCount.Get())
        price->SetText(UIManager::FillPlaceholders(
            TableManager::GetTextById(Flow::PriceCaptionText),
            std::vector<std::string>{std::to_string(Ctx().Config().ReviveConsumeCoinCount)}));
    if (engine::Node* block = PlayerData.Get())
        if (auto* stats = block->GetComponent<StatsBlock>()) stats->Init();
}

void RevivePanel::Revive() {
    auto& ctx = Ctx();
    ctx.User().IsRevive = true;
    Close();
    // The box gets room a moment later, whatever is open then.
    ScreenContext* context = &ctx;
    // Captures the context and not the panel, which has been closed by now; wrapped in WhileOpen
    // or sent through Delay, the move would be dropped.
    ctx.After(RoomDelay, [context] { context->RemoveToTable(); });
}

void RevivePanel::FreeGet() {
    // Granted however the video ends; a report after the player gave up revives nothing.
    Ctx().PlayVideo(WhileOpen<bool>([this](bool) { Revive(); }));
}

void RevivePanel::CoinGet() {
    auto& ctx = Ctx();
    const int price = ctx.Config().ReviveConsumeCoinCount;
    // With a price of 100, a balance of 99 stops here with the tip and leaves the panel open,
    // while exactly 100 is enough.
    if (!Flow::CanPay(ctx.User().Coin, price)) {
        PopTip(Flow::NotEnoughCoinsTip);
        return;
    }
    // Set before AddCoin, which saves the record, so the revive and its charge are kept together.
    ctx.User().IsRevive = true;
    ctx.AddCoin(-price);
    Close();
    ScreenContext* context = &ctx;
    ctx.After(RoomDelay, [context] { context->RemoveToTable(); });
}

void RevivePanel::Restart() {
    ShowPanel("PassLevelFailPanel");
    Close();
}
