/*
 * Judge passes each measure of a withdrawal through the helpers of Verdict, which append to a list
 * of reasons to hold and a list of borderline measures. It does not stop at the first hold, so the
 * operator sees everything that applies. The payout is held when the first list ends up non-empty.
 * Judge does not check its settings: Validate must have accepted them, since one helper divides by
 * BorderlineShare. The two JSON functions at the end turn the reasons into text and back.
 */
#include "service/src/PayoutRules.h"

#include "service/src/EconomyRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace service {
namespace {

// A longer result is cut to the buffer by snprintf, never written past it. The text is rounded,
// while the rules compare the unrounded value: 23.96 hours reads as "24.0" and is still below a
// bound of 24.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Gold(double gold) {
    return EconomyRules::FormatGold(EconomyRules::ToCents(gold));
}

// Collects the reasons of one verdict.
struct Verdict {
    // A reference, so a Verdict must not outlive the rules given to Judge.
    const PayoutRules& Rules;
    PayoutVerdict Out;

    // Adds the reason only; Judge sets the flag Out.Hold once all rules have run.
    void Hold(const char* rule, std::string text) { Out.Reasons.push_back({rule, std::move(text)}); }
    void Near(const char* rule, std::string text) { Out.Borderline.push_back({rule, std::move(text)}); }

    // A measure that must reach `least`: held below it, borderline until least / share.
    void AtLeast(const char* rule, double value, double least, const std::string& text) {
        // A bound of 0 switches the rule off. With a bound of 24 and a share of 0.8, 23 is held,
        // 24 up to just under 30 is borderline, and 30 or more leaves no entry.
        if (least <= 0) return;
        if (value < least)
            Hold(rule, text);
        else if (value < least / Rules.BorderlineShare)
            Near(rule, text);
    }
    // A measure that must stay within `most`: held above it, borderline beyond most * share.
    void AtMost(const char* rule, double value, double most, const std::string& text) {
        // With a bound of 40 and a share of 0.8, 41 is held, values above 32 up to 40 are
        // borderline, and 32 or less leaves no entry.
        if (most <= 0) return;
        if (value > most)
            Hold(rule, text);
        else if (value > most * Rules.BorderlineShare)
            Near(rule, text);
    }
    // A count of accounts or withdrawals: a single one is never borderline.
    void Count(const char* rule, int64_t count, int32_t most, const char* what) {
        // With a share of 0.8 and a bound of 2, three are held and two are borderline (2 > 1.6).
        // With a bound of 1, one account exceeds 0.8 but is let through by the count > 1 test,
        // since otherwise every ordinary account would be borderline.
        if (most <= 0) return;
        std::string text =
            std::to_string(count) + " " + what + " (more than " + std::to_string(most) + " are reviewed)";
        if (count > most)
            Hold(rule, text);
        else if (count > 1 && double(count) > most * Rules.BorderlineShare)
            Near(rule, text);
    }
};

}  // namespace

// AutoApprove keeps its default of true, without which Judge would hold every payout.
// PlayGapSeconds and BorderlineShare keep their defaults too, because Validate refuses 0 for both.
PayoutRules PayoutRules::Off() {
    PayoutRules off;
    off.MinAccountHours = 0;
    off.MinPlayMinutes = 0;
    off.MaxTriplesPerMinute = 0;
    off.MaxLevelsPerHour = 0;
    off.RegistrationsPerDevice = off.RegistrationsPerInstall = off.RegistrationsPerAddress = 0;
    off.RegistrationsRefusedPerAddress = 0;
    off.WithdrawalsPerDevice = off.WithdrawalsPerInstall = off.WithdrawalsPerAddress = 0;
    off.DailyBudget = 0;
    off.ReviewAmount = 0;
    off.HoldBorderlineFirstPayout = false;
    return off;
}

bool PayoutRules::Validate(std::string& error) const {
    auto range = [&](const char* name, double value, double low, double high) {
        // NaN and infinity are refused first, so the later arithmetic and comparisons in Judge get
        // finite settings. `error` is written only on failure.
        if (std::isfinite(value) && value >= low && value <= high) return true;
        error =
            std::string("Payouts.") + name + " must lie between " + Fixed(low, 0) + " and " + Fixed(high, 0);
        return false;
    };
    // The && chain stops at the first failure, so `error` keeps the name of that setting.
    bool ok = range("MinAccountHours", MinAccountHours, 0, 24 * 365) &&
              range("MinPlayMinutes", MinPlayMinutes, 0, 60 * 24 * 365) &&
              range("PlayGapSeconds", PlayGapSeconds, 1, 86400) &&
              range("MaxTriplesPerMinute", MaxTriplesPerMinute, 0, 1e6) &&
              range("MaxLevelsPerHour", MaxLevelsPerHour, 0, 1e6) &&
              range("DailyBudget", DailyBudget, 0, 1e9) && range("ReviewAmount", ReviewAmount, 0, 1e9);
    // The first pair is spelled out so that the list's type can be deduced. Testing `ok` first
    // keeps a later setting from overwriting an earlier error.
    for (auto [name, value] : {std::pair{"RegistrationsPerDevice", RegistrationsPerDevice},
                               {"RegistrationsPerInstall", RegistrationsPerInstall},
                               {"RegistrationsPerAddress", RegistrationsPerAddress},
                               {"RegistrationsRefusedPerAddress", RegistrationsRefusedPerAddress},
                               {"WithdrawalsPerDevice", WithdrawalsPerDevice},
                               {"WithdrawalsPerInstall", WithdrawalsPerInstall},
                               {"WithdrawalsPerAddress", WithdrawalsPerAddress}})
        ok = ok && range(name, value, 0, 1e6);
    // Zero is excluded because AtLeast divides by the share. The negated form also catches NaN,
    // for which both comparisons are false.
    if (ok && !(BorderlineShare > 0 && BorderlineShare <= 1)) {
        error = "Payouts.BorderlineShare must lie above 0 and at most 1";
        ok = false;
    }
    return ok;
}

PayoutVerdict Judge(const PayoutRules& rules, const PayoutFacts& facts) {
    Verdict v{rules, {}};
    if (!rules.AutoApprove)
        v.Hold("manual", "every payout is decided by a person (automatic approval is off)");
    // Age and play time are asked only of a first payout; the rates, counts and amounts below
    // apply to every one.
    if (facts.First) {
        double hours = double(facts.AccountSeconds) / 3600.0;
        v.AtLeast("young-account", hours, rules.MinAccountHours,
                  "account " + Fixed(hours, 1) + " h old (a first payout waits " +
                      Fixed(rules.MinAccountHours, 0) + " h)");
        double minutes = double(facts.PlaySeconds) / 60.0;
        v.AtLeast("little-play", minutes, rules.MinPlayMinutes,
                  "seen playing " + Fixed(minutes, 1) + " min (a first payout needs " +
                      Fixed(rules.MinPlayMinutes, 0) + " min)");
    }
    // Rates over the time seen playing, never over less than ten minutes: a report right after
    // registering is fast, but a few triples in it are not.
    double playMinutes = std::max(10.0, double(facts.PlaySeconds) / 60.0);
    // With the ten-minute floor, 60 triples seen within two minutes count as 6 a minute, not 30.
    double triplesPerMinute = double(facts.PlayTriples) / playMinutes;
    v.AtMost("fast-triples", triplesPerMinute, rules.MaxTriplesPerMinute,
             Fixed(triplesPerMinute, 1) + " triples a minute of play (the board allows " +
                 Fixed(rules.MaxTriplesPerMinute, 0) + ")");
    // The same floor makes six levels in the first minutes count as 36 an hour, above a bound of
    // 30, while three count as 18.
    double levelsPerHour = double(facts.PlayLevels) / (playMinutes / 60.0);
    v.AtMost("fast-levels", levelsPerHour, rules.MaxLevelsPerHour,
             Fixed(levelsPerHour, 1) + " levels an hour of play (the board allows " +
                 Fixed(rules.MaxLevelsPerHour, 0) + ")");
    v.Count("device-accounts", facts.DeviceRegistrations, rules.RegistrationsPerDevice,
            "accounts registered on its device that day");
    v.Count("install-accounts", facts.InstallRegistrations, rules.RegistrationsPerInstall,
            "accounts registered with its install code that day");
    v.Count("address-accounts", facts.AddressRegistrations, rules.RegistrationsPerAddress,
            "accounts registered from its network address that day");
    // These counts include the withdrawal being judged, so a bound of 1 lets the day's first
    // through and holds the second.
    v.Count("device-withdrawals", facts.DeviceWithdrawals, rules.WithdrawalsPerDevice,
            "withdrawals from its device today");
    v.Count("install-withdrawals", facts.InstallWithdrawals, rules.WithdrawalsPerInstall,
            "withdrawals with its install code today");
    v.Count("address-withdrawals", facts.AddressWithdrawals, rules.WithdrawalsPerAddress,
            "withdrawals from this network address today");
    // Compared in whole cents, with this payout added: 4900 gold already approved and a request
    // for 150 make 5050, above a budget of 5000. Reaching the budget exactly is allowed.
    int64_t budget = EconomyRules::ToCents(rules.DailyBudget);
    if (budget > 0 && facts.ApprovedToday + facts.Amount > budget)
        v.Hold("budget", "today's automatic payouts would come to " +
                             EconomyRules::FormatGold(facts.ApprovedToday + facts.Amount) +
                             " (daily budget " + Gold(rules.DailyBudget) + ")");
    int64_t review = EconomyRules::ToCents(rules.ReviewAmount);
    // An amount equal to the bound still passes; only one above it is held.
    if (review > 0 && facts.Amount > review)
        v.Hold("amount", EconomyRules::FormatGold(facts.Amount) + " is above " + Gold(rules.ReviewAmount) +
                             ", where a person decides");
    // Must follow all other rules, since it reads both lists they fill. It adds a reason only when
    // nothing else holds the payout: a first payout from an account 26 hours old passes the
    // 24-hour rule but lies under 30, so it is held here.
    if (v.Out.Reasons.empty() && facts.First && rules.HoldBorderlineFirstPayout && !v.Out.Borderline.empty())
        v.Hold("borderline-first", "the account's first payout, with measures close to their bounds");
    v.Out.Hold = !v.Out.Reasons.empty();
    return v.Out;
}

std::string ReasonsToJson(const std::vector<PayoutReason>& reasons) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& reason : reasons)
        list.push_back({{"rule", reason.Rule}, {"text", reason.Text}});
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<PayoutReason> ReasonsFromJson(const std::string& text) {
    std::vector<PayoutReason> reasons;
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // reads as no reasons.
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return reasons;
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        auto rule = item.find("rule");
        auto words = item.find("text");
        // An entry with a missing or non-string field is skipped and the rest are kept; get would
        // throw on a wrong type.
        if (rule == item.end() || words == item.end() || !rule->is_string() || !words->is_string()) continue;
        reasons.push_back({rule->get<std::string>(), words->get<std::string>()});
    }
    return reasons;
}

}  // namespace service
