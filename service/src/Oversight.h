// The operator's side of the game's requests: registrations counted (and bounded) per network
// address, device and install; the play each report shows; every withdrawal made a payout
// request that the payout rules approve and pay at once or hold for a person; the decisions a
// person makes on held requests; and the audit trail of every change. Each call runs inside the
// caller's transaction, with the player's row locked where a player is concerned.
//
// A payout moves requested -> approved -> paid, or requested -> held -> approved -> paid, or
// held -> rejected (its gold goes back on the player's balance). Each step is one conditional
// update of the payout's row, so whoever races for a payout (two operators, two processes)
// moves it once.
#pragma once

#include "service/src/HourlyTally.h"
#include "service/src/PayoutProvider.h"
#include "service/src/PayoutRules.h"
#include "service/src/PlayerStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace service {

class Oversight {
public:
    // The payout states as stored.
    static constexpr const char* Requested = "requested";
    static constexpr const char* Held = "held";
    static constexpr const char* Approved = "approved";
    static constexpr const char* Paid = "paid";
    static constexpr const char* Rejected = "rejected";
    static constexpr const char* RulesActor = "rules";  // who decided, when no person did

    Oversight(PlayerStore& store, std::unique_ptr<PayoutProvider> provider);

    // A new account is about to be made from `address` (empty: unknown): false when that address
    // made more registrations today than the rules allow. The attempt counts either way.
    bool MayRegister(StoreSession& s, const PayoutRules& rules, std::string_view address, int64_t now);
    void Registered(StoreSession& s, int64_t playerId, std::string_view device, std::string_view install,
                    std::string_view address, int64_t now);
    // A report was credited (the play it shows went into the player's row with the credit,
    // StoreSession::CreditReport): the day's figures by hour count it once its transaction commits.
    void Reported(StoreSession& s, int64_t now, int64_t triples, int64_t levels, int64_t cents);

    // The player's whole balance becomes a payout request, which the rules approve (and the
    // provider pays) at once or hold for a person.
    struct Request {
        int64_t Id = 0;
        std::string State;  // paid or held
        PayoutVerdict Verdict;
    };
    Request Withdraw(StoreSession& s, const PayoutRules& rules, const StoreSession::Player& player,
                     int64_t level, const StoreSession::Payee& payee, std::string_view address, int64_t now);

    enum class Decision { Approve, Hold, Reject };
    static std::optional<Decision> DecisionFromName(std::string_view name);
    struct Outcome {
        bool Done = false;
        std::string State;  // the payout's state afterwards (or as found, when not done)
        std::string Why;    // when not done: what stood in the way
    };
    // A person's decision on payout `id`, with their reason. Approve pays it; reject gives its
    // gold back. Not done when the payout is in no state for it (paid, rejected, unknown).
    Outcome Decide(StoreSession& s, int64_t id, Decision decision, std::string_view person,
                   std::string_view reason, int64_t now);

    static void Audit(SqlConnection& sql, int64_t now, std::string_view actor, std::string_view action,
                      std::optional<int64_t> payoutId, std::optional<int64_t> playerId,
                      std::string_view detail);
    // What a network address counts under: an IPv6 address by its /64 (one subscriber's
    // network), an IPv4-mapped one as IPv4; empty for an unknown address.
    static std::string AddressKey(std::string_view address);

    HourlyTally& Tally() { return _tally; }
    PlayerStore& Store() { return _store; }

private:
    int64_t CountToday(SqlConnection& sql, const char* kind, std::string_view key, int64_t day, int64_t add);
    // Pays payout `id` once it is approved (nothing when someone paid it already).
    void Pay(StoreSession& s, int64_t id, int64_t now);
    // Hands the payout to the provider and notes it in the audit trail.
    void HandOver(StoreSession& s, const PayoutOrder& order, int64_t playerId);

    PlayerStore& _store;
    std::unique_ptr<PayoutProvider> _provider;
    HourlyTally _tally;
};

}  // namespace service
