/*
 * Trades a video for coins, limited by a count of remaining claims and a pause since the last one.
 * Init brings the day's claims up to date before they are used, Get checks both limits and starts
 * the video, and Grant books the claim, pays and closes. The counts live on the user, while the
 * time behind the pause sits in scoped state outside the panel, so reopening the panel doesn't
 * reset it.
 */
#include "game/rewards/DayCoinPanel.h"

#include "game/rewards/PMD.h"
#include "game/rewards/RewardState.h"
#include "game/rewards/logic/RewardRules.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"

namespace Rules = RewardRules;

// Returns a reference into that state, so Grant assigns through it and a later Get reads the new
// time.
std::int64_t& DayCoinPanel::LastVTime() {
    return ScreenHub::Scoped<RewardState>().LastVTime;
}

void DayCoinPanel::BindRefs(const engine::TemplateRefs& refs) {
    GetBtn = Bind<engine::Button>(refs, "GetBtn");
    AbandonBtn = Bind<engine::Button>(refs, "AbandonBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    Tip = Bind<engine::Label>(refs, "Tip");
    CoinCount = Bind<engine::Label>(refs, "CoinCount");
    RemainTimes = Bind<engine::Label>(refs, "RemainTimes");
    PMDPos = BindNode(refs, "PMDPos");
}

void DayCoinPanel::Init() {
    BasePanel::Init();
    Wire(GetBtn.Get(), [this] { Get(); });
    Wire(AbandonBtn.Get(), [this] { Close(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    PMD::PlaceAt(PMDPos.Get());
    // A game left open past midnight gets its new day's claims too, not only the next start.
    auto& ctx = Ctx();
    if (ctx.CheckDayCoins()) ctx.Save();
}

void DayCoinPanel::Refresh() {
    auto& ctx = Ctx();
    const int coins = ctx.Config().CoinGetCount;
    if (engine::Label* tip = Tip.Get())
        tip->SetText(UIManager::FillPlaceholders(TableManager::GetTextById(Rules::DayCoinTipText),
                                                 std::vector<std::string>{std::to_string(coins)}));
    if (engine::Label* count = CoinCount.Get()) count->SetText(Rules::CountText(coins));
    if (engine::Label* remain = RemainTimes.Get())
        remain->SetText(std::to_string(ctx.User().GetCoinRemainTimes));
}

void DayCoinPanel::Get() {
    auto& ctx = Ctx();
    // Both refusals return before any count changes and leave the panel open.
    switch (Rules::OnDayCoinTap(ctx.User().GetCoinRemainTimes, ctx.NowSeconds(), LastVTime(),
                                ctx.Config().VInterval)) {
    case Rules::DayCoinTap::NoneLeft:
        PopTip(Rules::NoneLeftTip);
        return;
    case Rules::DayCoinTap::TooSoon:
        PopTip(Rules::TooSoonTip);
        return;
    case Rules::DayCoinTap::PlayVideo:
        break;
    }
    // Granted however the video ends; a report after the panel was closed grants nothing.
    ctx.PlayVideo(WhileOpen<bool>([this](bool) { Grant(); }));
}

void DayCoinPanel::Grant() {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    // Read once, so the pause and the stored claim time start from the same second.
    const std::int64_t now = ctx.NowSeconds();
    LastVTime() = now;
    // The counts change before AddCoin because that call saves: with 3 claims left and 1 made
    // today, 2 and 2 are stored together with the coins.
    user.GetCoinRemainTimes -= 1;
    user.GetCoinDayClaims += 1;  // on the day the panel's check counted in
    user.GetCoinLastTime = now;
    ctx.AddCoin(ctx.Config().CoinGetCount);  // saves the claim with its coins
    // Started before Close because the coins fly from this panel's label; the gold source is null
    // as no gold is paid.
    ScreenHub::FlyCoin(nullptr, NodeOf(CoinCount.Get()), RewardRules::FlyScale, true, RewardRules::FlyCount);
    Close();
}
