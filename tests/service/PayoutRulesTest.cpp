// The payout rules as plain values: which facts hold a payout and with which reasons, when a
// measure only comes close to its bound, and how a first payout differs from later ones. And the
// password hashes the console keeps.
#include "service/src/PayoutRules.h"
#include "service/src/PasswordHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace servicetest {
namespace {

// A second payout of an account that plays as a person does: nothing to hold, nothing close.
service::PayoutFacts Settled() {
    service::PayoutFacts f;
    f.Amount = 10'050;
    f.AccountSeconds = 5 * 86400;
    f.PlaySeconds = 3 * 3600;
    f.PlayTriples = 1'500;  // about 8 a minute
    f.PlayLevels = 2;
    f.First = false;
    f.DeviceRegistrations = f.InstallRegistrations = f.AddressRegistrations = 1;
    f.DeviceWithdrawals = f.InstallWithdrawals = f.AddressWithdrawals = 1;
    return f;
}

std::set<std::string> Rules(const std::vector<service::PayoutReason>& reasons) {
    std::set<std::string> rules;
    for (const auto& r : reasons)
        rules.insert(r.Rule);
    return rules;
}

TEST(PayoutRules, WhatHoldsAPayoutAndWhatOnlyComesClose) {
    struct Case {
        const char* Name;
        std::function<void(service::PayoutFacts&, service::PayoutRules&)> Change;
        std::set<std::string> Held;
        std::set<std::string> Near;
    };
    const Case cases[] = {
        {"a settled player", [](auto&, auto&) {}, {}, {}},
        {"a first payout after days of play", [](auto& f, auto&) { f.First = true; }, {}, {}},
        {"a first payout of a young account",
         [](auto& f, auto&) { f.First = true, f.AccountSeconds = 3600; },
         {"young-account"},
         {}},
        {"a later payout of a young account", [](auto& f, auto&) { f.AccountSeconds = 3600; }, {}, {}},
        {"a first payout with little play",
         [](auto& f, auto&) { f.First = true, f.PlaySeconds = 600, f.PlayTriples = 60; },
         {"little-play"},
         {}},
        // 27 hours is within a fifth of the 24 needed: close, and a first payout is then held.
        {"a first payout close to the age bound",
         [](auto& f, auto&) { f.First = true, f.AccountSeconds = 27 * 3600; },
         {"borderline-first"},
         {"young-account"}},
        {"a later payout close to a bound",
         [](auto& f, auto&) { f.PlayTriples = 6'300; },
         {},
         {"fast-triples"}},
        {"play faster than the board allows",
         [](auto& f, auto&) { f.PlayTriples = 9'000; },
         {"fast-triples"},
         {}},
        // A report just after registering: ten minutes at least, so a handful of triples is no race.
        {"a few triples in no time", [](auto& f, auto&) { f.PlaySeconds = 2, f.PlayTriples = 30; }, {}, {}},
        {"many levels an hour", [](auto& f, auto&) { f.PlayLevels = 200; }, {"fast-levels"}, {}},
        {"one address, many accounts",
         [](auto& f, auto&) { f.AddressRegistrations = 6, f.AddressWithdrawals = 4; },
         {"address-accounts", "address-withdrawals"},
         {}},
        {"a second account on the device",
         [](auto& f, auto&) { f.DeviceRegistrations = 2; },
         {},
         {"device-accounts"}},
        {"above the review amount", [](auto& f, auto&) { f.Amount = 30'001; }, {"amount"}, {}},
        {"over the day's budget", [](auto& f, auto&) { f.ApprovedToday = 495'000; }, {"budget"}, {}},
        {"automatic approval off", [](auto&, auto& r) { r.AutoApprove = false; }, {"manual"}, {}},
        {"every rule off",
         [](auto& f, auto& r) { f.First = true, f.AccountSeconds = 1, r = service::PayoutRules::Off(); },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        service::PayoutFacts facts = Settled();
        service::PayoutRules rules;
        c.Change(facts, rules);
        auto verdict = service::Judge(rules, facts);
        EXPECT_EQ(verdict.Hold, !c.Held.empty());
        EXPECT_EQ(Rules(verdict.Reasons), c.Held);
        EXPECT_EQ(Rules(verdict.Borderline), c.Near);
        for (const auto& reason : verdict.Reasons)
            EXPECT_FALSE(reason.Text.empty()) << reason.Rule;
    }
}

TEST(PayoutRules, ReasonsKeepTheirTextAndBadStoredTextReadsAsNone) {
    std::vector<service::PayoutReason> reasons = {{"young-account", "account 0.1 h old \"quoted\""},
                                                  {"amount", "é"}};
    auto back = service::ReasonsFromJson(service::ReasonsToJson(reasons));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Text, reasons[0].Text);
    EXPECT_EQ(back[1].Rule, "amount");
    for (const char* bad : {"", "not json", "{\"rule\":1}", "[1, {\"rule\": 2, \"text\": \"x\"}]"})
        EXPECT_TRUE(service::ReasonsFromJson(bad).empty()) << bad;
}

TEST(PasswordHash, ChecksOnlyThePasswordItWasMadeFrom) {
    std::string hash = service::PasswordHash::Make("correct horse battery");
    EXPECT_EQ(hash.rfind("scrypt$15$8$1$", 0), 0u) << hash;
    EXPECT_TRUE(service::PasswordHash::Check("correct horse battery", hash));
    EXPECT_FALSE(service::PasswordHash::Check("correct horse batterY", hash));
    EXPECT_FALSE(service::PasswordHash::Check("", hash));
    // Salted: the same password never gives the same text twice.
    EXPECT_NE(service::PasswordHash::Make("correct horse battery"), hash);
    // Stored text that is no hash of ours never matches (and costs no huge derivation); nor does
    // a shortened hash, although it is a prefix of what the password derives.
    for (std::string bad : {std::string(), std::string("plain"), hash.substr(0, hash.size() - 4),
                            std::string("scrypt$40$8$1$AAAA$AAAA"), std::string("scrypt$15$8$1$!!!!$AAAA")})
        EXPECT_FALSE(service::PasswordHash::Check("correct horse battery", bad)) << bad;
}

}  // namespace
}  // namespace servicetest
