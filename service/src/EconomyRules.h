// The economy's arithmetic, kept free of storage and HTTP: gold in cents, how the per-triple gold
// falls as a balance grows, what levels and special rewards are worth, the made-up ranking rivals
// and the made-up winner lines.
#pragma once

#include "service/src/EconomySettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace service {

class EconomyRules {
public:
    explicit EconomyRules(const EconomySettings& settings) : _settings(settings) {}

    static int64_t ToCents(double gold);           // rounded to the nearest cent
    static std::string FormatGold(int64_t cents);  // "12.50": two decimals, a point, no grouping

    // Gold for one triple at this balance: the start amount, halved for every GoldHalvingBalance
    // of balance, never below the floor.
    int64_t GoldPerTriple(int64_t balanceCents) const;
    // Triples of one report that earn gold: negative counts none, more than the cap count the cap.
    int64_t CreditedTriples(int64_t reported) const;
    // Gold for `triples` triples reported at this balance: each triple at the rate of the balance
    // the ones before it in the same report left, so one large report earns what many small ones do.
    int64_t TriplesGold(int64_t triples, int64_t balanceCents) const;

    // An allowance that refills at `perSecond` up to `burst` (a token bucket kept as one
    // instant, `dueMs`: the allowance is full once the clock passes it). Of `wanted`, `Granted`
    // fit now; `DueMs` is where the allowance stands after them. perSecond 0 grants everything.
    struct Grant {
        int64_t Granted = 0;
        int64_t DueMs = 0;
    };
    static Grant Allow(int64_t dueMs, int64_t nowMs, double perSecond, int64_t burst, int64_t wanted);
    // The level bonus at this balance; falls like the per-triple gold.
    int64_t LevelBonus(int64_t balanceCents) const;
    // What a special reward offered at this balance is worth (at least one cent).
    int64_t SpecialOffer(int64_t balanceCents) const;
    bool CanWithdraw(int64_t balanceCents) const;

    // A made-up rival of the ranking: its figures grow steadily, each at its own pace, so the
    // order among rivals and real players keeps changing.
    struct Rival {
        int32_t Level = 0;
        int64_t EarnedCents = 0;
    };
    std::vector<Rival> Rivals(uint64_t seed, double hoursSinceOpening) const;

    // One made-up winner line, "levels_gold", drawn from `rng`.
    std::string MadeUpWinnerLine(uint64_t& rng) const;

    // splitmix64: a small, well-mixed generator; `state` advances on every call.
    static uint64_t NextRandom(uint64_t& state);

private:
    double Falloff(int64_t balanceCents) const;
    static int64_t Uniform(uint64_t& rng, int64_t low, int64_t high);  // inclusive bounds

    EconomySettings _settings;
};

}  // namespace service
