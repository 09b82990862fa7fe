/*
 * Registers the reward panels and the task row under their template names, and gives "GetPanel" an
 * opener that builds its argument from text. The opener reads a kind and an amount, then shows the
 * panel with a claim callback that goes through RemovalReward for a special reward or straight to
 * the coin balance for an ordinary one.
 */
#include "game/rewards/RewardComponents.h"

#include "game/rewards/DayCoinPanel.h"
#include "game/rewards/GetPanel.h"
#include "game/rewards/LuckyBoxPanel.h"
#include "game/rewards/RemovalReward.h"
#include "game/rewards/RemoveCell.h"
#include "game/rewards/TaskPanel.h"
#include "game/screens/PanelOpeners.h"
#include "game/screens/ScreenHub.h"

#include "engine/scene/Template.h"
#include "engine/text/NumberText.h"

#include <charconv>
#include <sstream>

namespace {

// Null while there is no hub; callers must check.
ScreenContext* Context() {
    ScreenHub* hub = ScreenHub::Instance();
    return hub ? &hub->Context() : nullptr;
}

// "special [GOLD]": a special reward of a cleared triple as the service offers one (its claim
// goes to the service like a real one); "coin N": an ordinary reward of N coins, as a task's.
bool OpenGetPanel(const std::string& arg, std::string& error) {
    std::istringstream words(arg);
    std::string kind, amount;
    words >> kind >> amount;
    ScreenContext* ctx = Context();
    if (!ctx) {
        error = "no screens to open the reward panel on";
        return false;
    }
    if (kind == "special") {
        float gold = 2.5f;
        // Text that is no number becomes 0 and so fails the check below, which is written as a
        // negation so that NaN is refused too. With no amount given, 2.5 stays.
        if (!amount.empty()) gold = engine::ReadFloat(amount).value_or(0.0f);
        if (!(gold > 0)) {
            error = "GetPanel special takes a gold amount above 0";
            return false;
        }
        // The amount typed is only the gold passed to the panel; the coins come from the
        // configuration.
        const int coin = ctx->Config().SpecialRewardCoinCount;
        return PanelOpeners::Show("GetPanel",
                                  GetInfo{true, gold, coin,
                                          [coin](bool doubled) {
                                              // The context is looked up again at the claim, since
                                              // the hub may have gone while the panel was open.
                                              // The empty handle means there is no node for the
                                              // reward to start from.
                                              if (ScreenContext* now = Context())
                                                  RemovalReward::ClaimSpecial(*now, coin, doubled, {});
                                          }},
                                  error);
    }
    int coin = 0;
    // A missing amount, a word, zero or a negative number falls through to the usage error. "coin
    // 50" adds 50, or 100 when doubled.
    if (kind == "coin" &&
        std::from_chars(amount.data(), amount.data() + amount.size(), coin).ec == std::errc() && coin > 0)
        return PanelOpeners::Show("GetPanel",
                                  GetInfo{false, 0, coin,
                                          [coin](bool doubled) {
                                              if (ScreenContext* now = Context())
                                                  now->AddCoin(doubled ? 2 * coin : coin);
                                          }},
                                  error);
    error = "GetPanel takes \"special [GOLD]\" or \"coin N\"";
    return false;
}

}  // namespace

void RegisterRewardComponents() {
    engine::ComponentRegistry::Register<GetPanel>("GetPanel");
    engine::ComponentRegistry::Register<DayCoinPanel>("DayCoinPanel");
    engine::ComponentRegistry::Register<LuckyBoxPanel>("LuckyBoxPanel");
    engine::ComponentRegistry::Register<TaskPanel>("TaskPanel");
    engine::ComponentRegistry::Register<RemoveCell>("RemoveCell");
    PanelOpeners::Add("GetPanel", OpenGetPanel, "special");
}
