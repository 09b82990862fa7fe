/*
 * Pays the player for a cleared triple, either with plain gold at once or with a special offer
 * from the service. Run picks the kind. A special offer waits for the main screen, is checked with
 * the service and shown in a panel; the player's choice there leads to a claim or back to the
 * plain grant. Claims answered now and claims kept from an earlier run both end in ClaimAnswered,
 * the one place that books a special reward.
 */
#include "game/rewards/RemovalReward.h"

#include "game/net/SpecialRewardGetInfo.h"
#include "game/player/UserManager.h"
#include "game/rewards/GetInfo.h"
#include "game/rewards/logic/RewardRules.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/UIManager.h"

#include "engine/log/Log.h"

namespace Rules = RewardRules;

// Runs the action at once if the main screen is open, else checks again after each wait, with no
// limit on the tries. The context is fetched anew each time because the scene may have changed
// meanwhile.
void RemovalReward::WhenMainScreenOpen(ScreenContext& ctx, std::function<void()> action) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("RemovalReward: no screens to show the reward on; it is dropped");
        return;
    }
    if (ui->IsOpen("MainPanel")) {
        action();
        return;
    }
    ctx.After(WaitForMainScreenSeconds,
              [action = std::move(action)] { WhenMainScreenOpen(ScreenHub::Current(), action); });
}

void RemovalReward::Run(engine::Node* middleSlot) {
    ScreenContext& ctx = ScreenHub::Current();
    const UserData& user = ctx.User();
    engine::Handle<engine::Node> from(middleSlot);
    // Only the special offer waits for the main screen. The plain grant is booked right away,
    // whatever is open.
    if (Rules::KindOf(user.Level, user.CurrentLevelRemoveTimes, ctx.Config().FPOP1) ==
        Rules::RemovalKind::Special)
        WhenMainScreenOpen(ctx, [from] { AskSpecial(ScreenHub::Current(), from); });
    else
        PlainGrant(ctx, from, true);
}

void RemovalReward::PlainGrant(ScreenContext& ctx, engine::Handle<engine::Node> from, bool isSavedByBox) {
    UserData& user = ctx.User();
    const Rules::PlainGrant grant =
        Rules::AfterPlainGrant(user.Level, user.GetGoldRewardTimes, ctx.Config().R1);
    // The count is written before the gold is added, so the save asked for below covers both.
    user.GetGoldRewardTimes = grant.GetGoldRewardTimes;
    // True when called from Run, where the box's own save follows the clear. A declined offer
    // comes later and passes false, so it goes through AddGold instead.
    if (isSavedByBox) {
        ctx.AddGoldSavedByBox(user.RemoveGoldGet);
        // Should the box ever stop saving after a clear, the next frame still keeps the grant.
        ctx.After(0, [] { ScreenHub::Current().Save(); });
    } else {
        ctx.AddGold(user.RemoveGoldGet);
    }
    if (grant.OpensRating) {
        engine::Log::Dev("RemovalReward: gold grant " + std::to_string(grant.GetGoldRewardTimes) +
                         " reached R1; the rating prompt opens");
        WhenMainScreenOpen(ctx, [] {
            if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(RatingPanel);
        });
    }
    UIManager* ui = UIManager::Instance();
    // The gold is already booked here; a slot that is gone or a covered main screen costs only the
    // animation.
    if (from && ui && ui->IsOpen("MainPanel"))
        ScreenHub::FlyCoin(from.Get(), nullptr, Rules::PlainFlyScale, true, Rules::PlainFlyCount);
}

void RemovalReward::AskSpecial(ScreenContext& ctx, engine::Handle<engine::Node> from) {
    ctx.SpecialReward([from](std::shared_ptr<SpecialRewardS2C> answer) {
        // A missing answer, an answer without a body and an amount that does not parse all become
        // an empty value, which is left to IsOffer to judge.
        const auto amount =
            answer && answer->bizResp ? UserManager::ParseDecimal(answer->bizResp->amt) : std::nullopt;
        if (!Rules::IsOffer(amount)) {
            engine::Log::Dev("RemovalReward: no special reward on offer; nothing for this triple");
            return;
        }
        ScreenContext& now = ScreenHub::Current();
        const int coin = now.Config().SpecialRewardCoinCount;
        now.PlaySound(SpecialRewardSound);
        // The coin count is captured with the offer, so a claim pays the number the panel was
        // given even if the configuration changes before the answer.
        GetInfo info{true, *amount, coin,
                     [coin, from](bool doubled) { ClaimSpecial(ScreenHub::Current(), coin, doubled, from); }};
        // A reward panel already open keeps its place; this offer is then lost.
        if (UIManager* ui = UIManager::Instance()) ui->ShowPanel("GetPanel", std::move(info));
    });
}

void RemovalReward::ClaimSpecial(ScreenContext& ctx, int coin, bool doubled,
                                 engine::Handle<engine::Node> from) {
    // Turning down the special reward still earns the plain gold, and that grant counts towards
    // the rating prompt like others.
    if (!doubled) {
        PlainGrant(ctx, from, false);
        return;
    }
    SpecialRewardGetInfo::isNormalGet() = true;
    ctx.SpecialRewardGet(
        [coin](std::shared_ptr<SpecialRewardGetS2C> answer) { ClaimAnswered(answer, coin); });
}

void RemovalReward::ResumeKept() {
    ScreenHub::Current().ResendKeptClaims([](std::shared_ptr<SpecialRewardGetS2C> answer) {
        // A kept claim pays the coin count its answer carries, not today's configured one.
        if (answer) ClaimAnswered(answer, answer->Coin);  // (no answer: it stays kept for the next start)
    });
}

void RemovalReward::ClaimAnswered(const std::shared_ptr<SpecialRewardGetS2C>& answer, int coin) {
    if (!answer || !answer->bizResp) {
        engine::Log::Error("RemovalReward: the special reward's claim was not confirmed (" +
                           (answer ? answer->bizCode : std::string("no answer")) + "); nothing granted");
        // The player watched the whole video: say why nothing came.
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopTip(Rules::ClaimFailedTip(answer != nullptr));
        return;
    }
    ScreenContext& now = ScreenHub::Current();
    now.AddCoin(coin);
    // Coins are added to what the player has, but gold is replaced by the balance the service
    // returns. With a returned balance of 12.5, SetGold receives 12.5, not the amount of the
    // reward.
    now.SetGold(answer->bizResp->bal);
}
