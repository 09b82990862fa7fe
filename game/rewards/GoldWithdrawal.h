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

    // Asks the service to pay out the whole gold balance to the stored payee (or, while an
    // earlier withdrawal never got its answer, sends that one again as it was). The answer, when
    // it comes, is handled whatever is open by then: accepted ("0"), what the service paid
    // leaves the balance at once and durably (triples not reported yet stay), the main screen
    // shows it without a gain, and the success panel opens with the amount paid; otherwise pop
    // tip 2 and nothing changes. False, and nothing sent, while a request is unanswered.
    static bool Send();
    static bool InFlight();
    // At start-up: a withdrawal a killed game left unanswered is sent again and its answer
    // applied (a refusal then shows no tip: the player asked for nothing in this run).
    static void ResumeKept();

    // A gold amount as the formatting takes it ("12.5").
    static std::string GoldText(float gold);

private:
    static bool Send(bool resumed);
};
