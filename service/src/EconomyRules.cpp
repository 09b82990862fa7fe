/*
 * Turns the decimal gold amounts of the settings into integer cents and computes rewards from
 * them. Triple gold and level bonuses share one exponential falloff over the balance, and whole
 * reports and special offers build on the gold of a single triple. Nothing here remembers a
 * player: balance, clock, allowance instant and random state come in as arguments, and the updated
 * instant or state has to be passed to the next call.
 */
#include "service/src/EconomyRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace service {

// Rounds because a product can land just under a cent: 0.29 * 100.0 is slightly below 29, and a
// plain cast would give 28.
int64_t EconomyRules::ToCents(double gold) {
    return static_cast<int64_t>(std::llround(gold * 100.0));
}

std::string EconomyRules::FormatGold(int64_t cents) {
    char text[32];
    const char* sign = cents < 0 ? "-" : "";
    // Negated as unsigned so that even the lowest int64_t has a magnitude. The sign is kept apart
    // because -5 / 100 is 0: -5 cents prints as "-0.05".
    uint64_t magnitude = cents < 0 ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    std::snprintf(text, sizeof text, "%s%llu.%02llu", sign, static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return text;
}

// Yields 2^(-gold / GoldHalvingBalance): with 20.0, a balance of 2000 cents gives 0.5 and 4000
// gives 0.25. The early return also avoids dividing by a zero GoldHalvingBalance.
double EconomyRules::Falloff(int64_t balanceCents) const {
    if (_settings.GoldHalvingBalance <= 0 || balanceCents <= 0) return 1.0;
    return std::exp2(-(static_cast<double>(balanceCents) / 100.0) / _settings.GoldHalvingBalance);
}

int64_t EconomyRules::GoldPerTriple(int64_t balanceCents) const {
    int64_t start = ToCents(_settings.GoldPerTripleStart);
    int64_t floor = ToCents(_settings.GoldPerTripleMin);
    // With the defaults, 4000 cents of balance gives 50 * 0.25 = 12.5, rounded to 13 cents.
    int64_t amount = static_cast<int64_t>(std::llround(static_cast<double>(start) * Falloff(balanceCents)));
    return std::max(amount, floor);
}

int64_t EconomyRules::CreditedTriples(int64_t reported) const {
    return std::clamp<int64_t>(reported, 0, _settings.MaxTriplesPerReport);
}

int64_t EconomyRules::TriplesGold(int64_t triples, int64_t balanceCents) const {
    int64_t gold = 0;
    int64_t count = CreditedTriples(triples);
    int64_t floor = ToCents(_settings.GoldPerTripleMin);
    for (int64_t i = 0; i < count; ++i) {
        // Two triples on an empty balance earn 50 and then 49 cents by default, as the first has
        // already raised the balance. The rate cannot rise again within the loop, so once it
        // reaches the floor the rest is one multiplication.
        int64_t one = GoldPerTriple(balanceCents + gold);
        if (one <= floor) return gold + (count - i) * floor;  // the floor holds from here on
        gold += one;
    }
    return gold;
}

EconomyRules::Grant EconomyRules::Allow(int64_t dueMs, int64_t nowMs, double perSecond, int64_t burst,
                                        int64_t wanted) {
    if (wanted <= 0) return Grant{0, dueMs};
    if (perSecond <= 0) return Grant{wanted, dueMs};
    double costMs = 1000.0 / perSecond;  // time one unit takes to come back
    // Unused time counts for at most `burst` units. At 0.1 per second one unit costs 10000 ms, so
    // a burst of 30 reaches back at most 300000 ms, however old `dueMs` is.
    int64_t start = std::max(dueMs, nowMs - static_cast<int64_t>(std::llround(costMs * double(burst))));
    double room = static_cast<double>(nowMs - start) / costMs;
    // At 1 per second, 3000 ms after `dueMs` and with a burst of at least 3, a request for 5 gets
    // 3 and the instant moves on by 3000 ms. The 1e-9 absorbs division error just below a whole
    // number; an instant ahead of the clock gives negative room, clamped to 0.
    int64_t granted = std::clamp<int64_t>(static_cast<int64_t>(std::floor(room + 1e-9)), 0, wanted);
    return Grant{granted, start + static_cast<int64_t>(std::llround(costMs * double(granted)))};
}

// Has no floor, unlike the triple gold: the default 20 cents round to 0 at a balance of 120.00,
// where the falloff is 1/64.
int64_t EconomyRules::LevelBonus(int64_t balanceCents) const {
    return static_cast<int64_t>(
        std::llround(static_cast<double>(ToCents(_settings.LevelPassBonus)) * Falloff(balanceCents)));
}

int64_t EconomyRules::SpecialOffer(int64_t balanceCents) const {
    double worth = _settings.SpecialRewardTriples * static_cast<double>(GoldPerTriple(balanceCents));
    return std::max<int64_t>(1, static_cast<int64_t>(std::llround(worth)));
}

bool EconomyRules::CanWithdraw(int64_t balanceCents) const {
    // The first test matters when WithdrawThreshold is 0: an empty balance still cannot be
    // withdrawn.
    return balanceCents > 0 && balanceCents >= ToCents(_settings.WithdrawThreshold);
}

uint64_t EconomyRules::NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// An empty or single-value range returns `low` without advancing `rng`. Otherwise both ends count:
// 3 to 60 has a span of 58.
int64_t EconomyRules::Uniform(uint64_t& rng, int64_t low, int64_t high) {
    if (high <= low) return low;
    uint64_t span = uint64_t(high - low) + 1;
    return low + static_cast<int64_t>(NextRandom(rng) % span);
}

std::vector<EconomyRules::Rival> EconomyRules::Rivals(uint64_t seed, double hoursSinceOpening) const {
    std::vector<Rival> rivals;
    double hours = std::max(0.0, hoursSinceOpening);
    for (int32_t i = 0; i < _settings.RankingBots; ++i) {
        // Each rival's generator depends only on the seed and its index, so the same seed gives
        // the same rivals on every call and a larger RankingBots leaves the earlier ones
        // unchanged. Reordering the draws below would change them all.
        uint64_t rng = seed ^ (uint64_t(i + 1) * 0xd1b54a32d192ed03ULL);
        // A head start and a pace of their own: rivals overtake one another as the hours pass.
        double startGold = static_cast<double>(Uniform(rng, 500, 40000)) / 100.0;
        double goldPerHour = static_cast<double>(Uniform(rng, 20, 600)) / 100.0;
        double startLevel = static_cast<double>(Uniform(rng, 3, 60));
        double levelsPerHour = static_cast<double>(Uniform(rng, 5, 150)) / 100.0;
        Rival rival;
        // Capped before the cast, since converting a double beyond the int32_t range is undefined.
        rival.Level = static_cast<int32_t>(std::min(2.0e9, startLevel + levelsPerHour * hours));
        rival.EarnedCents = ToCents(std::min(1.0e9, startGold + goldPerHour * hours));
        rivals.push_back(rival);
    }
    return rivals;
}

std::string EconomyRules::MadeUpWinnerLine(uint64_t& rng) const {
    int64_t levels = Uniform(rng, 3, 300);
    int64_t cents = Uniform(rng, ToCents(_settings.WinnerGoldMin), ToCents(_settings.WinnerGoldMax));
    // 42 levels and 12345 cents become "42_123.45".
    return std::to_string(levels) + "_" + FormatGold(cents);
}

}  // namespace service
