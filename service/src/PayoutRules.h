// The rules a withdrawal meets before it is paid without a person looking at it: how old the
// account is and how long it has been seen playing, whether its play could have happened on the
// board, how many accounts and withdrawals share its device, install and network address, the
// service's daily payout budget and the amount above which a person decides. Plain values in,
// a verdict with its reasons out: no storage here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace service {

// The payout review's settings, part of the economy settings (the "Payouts" object of the file).
struct PayoutRules {
    bool AutoApprove = true;       // false: every payout waits for a person
    double MinAccountHours = 24;   // a first payout waits until the account is this old
    double MinPlayMinutes = 20;    // ... and until it has been seen playing this long
    int32_t PlayGapSeconds = 300;  // reports at most this far apart count as play in between
    // Play the board allows. The economy simulator's greedy player needs 3.1 taps a triple (3.2
    // with tools), so 40 triples a minute is more than two taps a second without a pause; a won
    // level-3 board is at least 84 triples (252 cells), so 30 levels an hour is faster than that.
    double MaxTriplesPerMinute = 40;
    double MaxLevelsPerHour = 30;
    // Registrations a day: an account made on a device, install or address that made more than
    // these that day is reviewed; registrations beyond RegistrationsRefusedPerAddress are refused.
    int32_t RegistrationsPerDevice = 2;
    int32_t RegistrationsPerInstall = 2;
    int32_t RegistrationsPerAddress = 5;
    int32_t RegistrationsRefusedPerAddress = 30;
    // Withdrawals a day from one device, install or address before they are reviewed.
    int32_t WithdrawalsPerDevice = 1;
    int32_t WithdrawalsPerInstall = 1;
    int32_t WithdrawalsPerAddress = 3;
    double DailyBudget = 5000.0;  // gold paid out automatically per (UTC) day, all players; 0 = none
    double ReviewAmount = 300.0;  // a request above this is decided by a person; 0 = never
    // A measure this close to its bound (0.8: within the last fifth) is borderline; a first payout
    // with a borderline measure waits for a person when HoldBorderlineFirstPayout is set.
    double BorderlineShare = 0.8;
    bool HoldBorderlineFirstPayout = true;

    // Every rule off: payouts are approved at once (for tests and for a service nobody reviews).
    static PayoutRules Off();

    // The first value out of range goes to `error` (its name and the allowed range).
    bool Validate(std::string& error) const;

    // Walks every setting by its name in the settings file, for reading and writing.
    template <class S, class V> static void Visit(S& r, V&& visit) {
        visit("AutoApprove", r.AutoApprove);
        visit("MinAccountHours", r.MinAccountHours);
        visit("MinPlayMinutes", r.MinPlayMinutes);
        visit("PlayGapSeconds", r.PlayGapSeconds);
        visit("MaxTriplesPerMinute", r.MaxTriplesPerMinute);
        visit("MaxLevelsPerHour", r.MaxLevelsPerHour);
        visit("RegistrationsPerDevice", r.RegistrationsPerDevice);
        visit("RegistrationsPerInstall", r.RegistrationsPerInstall);
        visit("RegistrationsPerAddress", r.RegistrationsPerAddress);
        visit("RegistrationsRefusedPerAddress", r.RegistrationsRefusedPerAddress);
        visit("WithdrawalsPerDevice", r.WithdrawalsPerDevice);
        visit("WithdrawalsPerInstall", r.WithdrawalsPerInstall);
        visit("WithdrawalsPerAddress", r.WithdrawalsPerAddress);
        visit("DailyBudget", r.DailyBudget);
        visit("ReviewAmount", r.ReviewAmount);
        visit("BorderlineShare", r.BorderlineShare);
        visit("HoldBorderlineFirstPayout", r.HoldBorderlineFirstPayout);
    }
};

// What the service knows about one withdrawal when it asks the rules.
struct PayoutFacts {
    int64_t Amount = 0;          // cents
    int64_t AccountSeconds = 0;  // since registration
    int64_t PlaySeconds = 0;     // seen playing (reports close together)
    int64_t PlayTriples = 0;     // triples credited by those reports
    int64_t PlayLevels = 0;      // levels reported by them
    bool First = true;           // no payout of the account was approved before
    // Registrations on the account's registration day from its device, install and address.
    int64_t DeviceRegistrations = 0, InstallRegistrations = 0, AddressRegistrations = 0;
    // Withdrawals today from its device, install and address, this one included.
    int64_t DeviceWithdrawals = 0, InstallWithdrawals = 0, AddressWithdrawals = 0;
    int64_t ApprovedToday = 0;  // cents approved automatically today before this one
};

struct PayoutReason {
    std::string Rule;  // a short fixed code: "young-account", "fast-triples", ...
    std::string Text;  // what the operator reads: the measure and its bound
};

struct PayoutVerdict {
    bool Hold = false;
    std::vector<PayoutReason> Reasons;     // why it is held (empty when approved)
    std::vector<PayoutReason> Borderline;  // measures close to their bounds (shown either way)
};

PayoutVerdict Judge(const PayoutRules& rules, const PayoutFacts& facts);

// The reasons as stored with a payout (a JSON list of {"rule", "text"}), and back; text that is
// not such a list reads as no reasons.
std::string ReasonsToJson(const std::vector<PayoutReason>& reasons);
std::vector<PayoutReason> ReasonsFromJson(const std::string& text);

}  // namespace service
