// The withdrawal request as both of its senders send it (the withdrawal screen, which closes at
// once, and the payee confirmation, which stays open), and what its answer does. One request
// at a time: while one is unanswered another send sends nothing, so two taps cannot ask twice
// for the same gold.
#pragma once

#include <string>

class ScreenContext;

class GoldWithdrawal {
public:
    static constexpr const char* SuccessPanel = "GoldGetSuccessPanel";

    // Asks the service to pay out the whole gold balance to the stored payee. The answer, when
    // it comes, is handled whatever is open by then: accepted ("0"), the balance becomes 0 at
    // once and durably, the main screen shows it without a gain, and the success panel opens
    // with the amount that was asked for; otherwise pop tip 2 and nothing changes.
    // False, and nothing sent, while an earlier request has not been answered.
    static bool Send();
    static bool InFlight();

    // The screens' context: the scene's hub's, or the game's own without a hub.
    static ScreenContext& Context();
    // A gold amount as the formatting takes it ("12.5").
    static std::string GoldText(float gold);
};
