/*
 * Sells one more slot for coins. Refresh shows the configured price, and Continue checks the slot
 * limit and then the balance before it changes the record, charges the coins and closes the panel.
 */
#include "game/screens/HeZiAddPanel.h"

#include "game/screens/logic/LevelFlowRules.h"

namespace Flow = LevelFlowRules;

void HeZiAddPanel::BindRefs(const engine::TemplateRefs& refs) {
    ContinueBtn = Bind<engine::Button>(refs, "ContinueBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    GoldGetText = Bind<engine::Label>(refs, "GoldGetText");
    PMDPos = BindNode(refs, "PMDPos");
}

void HeZiAddPanel::Init() {
    BasePanel::Init();
    Wire(ContinueBtn.Get(), [this] { Continue(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
}

void HeZiAddPanel::Refresh() {
    if (engine::Label* price = GoldGetText.Get())
        price->SetText(std::to_string(Ctx().Config().AddHeZiConsumeCoinCount));
}

void HeZiAddPanel::Continue() {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    const int price = ctx.Config().AddHeZiConsumeCoinCount;
    if (user.HeZiCount >= 8) {  // bought meanwhile: nothing more to buy
        Close();
        return;
    }
    if (!Flow::CanPay(user.Coin, price)) {
        PopTip(Flow::NotEnoughCoinsTip);
        return;
    }
    // Both checks have passed by here, so nothing is charged for a refused purchase. A count of 7
    // becomes 8, and any later call then stops at the limit above.
    user.HeZiCount += 1;
    ctx.AddCoin(-price);
    ctx.BuySlot();
    Close();
}
