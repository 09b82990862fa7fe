#include "game/rewards/GoldWithdrawal.h"

#include "engine/text/NumberText.h"
#include "game/core/Singleton.h"
#include "game/rewards/GoldGetSuccessPanel.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/UIManager.h"

#include <memory>

namespace {

// Set while a request is unanswered. It lives in the answer's callback: should the transport
// ever drop the callback without calling it, the request counts as answered. Kept for the
// process like the HTTP manager that holds the callback, and reset with it.
struct WithdrawalState : Singleton<WithdrawalState> {
    std::weak_ptr<bool> Pending;
};

std::weak_ptr<bool>& Pending() {
    return WithdrawalState::Instance().Pending;
}

}  // namespace

std::string GoldWithdrawal::GoldText(float gold) {
    return engine::NumberText(gold);
}

bool GoldWithdrawal::InFlight() {
    auto pending = Pending().lock();
    return pending && *pending;
}

bool GoldWithdrawal::Send() {
    return Send(false);
}

void GoldWithdrawal::ResumeKept() {
    if (ScreenHub::Current().HasKeptWithdrawal()) Send(true);
}

bool GoldWithdrawal::Send(bool resumed) {
    if (InFlight()) return false;
    auto pending = std::make_shared<bool>(true);
    Pending() = pending;
    ScreenContext& ctx = ScreenHub::Current();
    const float asked = ctx.User().Gold;
    ctx.GoldGet([pending, asked, resumed](std::shared_ptr<GoldGetS2C> answer) {
        *pending = false;
        ScreenContext& ctx = ScreenHub::Current();  // (the one of the scene that is there now)
        UIManager* ui = UIManager::Instance();
        if (!WithdrawalRules::IsAccepted(answer != nullptr, answer ? answer->bizResp : std::nullopt)) {
            if (ui && !resumed) ui->ShowPopTip(WithdrawalRules::RefusedTip);
            return;
        }
        // The service paid its own balance, as it last told it; the device may count more (triples
        // it has not reported yet), which stays the player's. Kept at once: gold that was paid
        // out must not come back after a kill.
        // (An accepted withdrawal paid something: a balance heard as nothing was heard too long ago.)
        const float paid = answer->Paid && *answer->Paid > 0 ? *answer->Paid : asked;
        ctx.Withdrawn(paid);
        if (ui) ui->ShowPanel(SuccessPanel, GoldGetSuccessPanel::Args{GoldText(paid)});
    });
    return true;
}
