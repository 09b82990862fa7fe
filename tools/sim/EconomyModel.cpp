#include "tools/sim/EconomyModel.h"

#include "game/rewards/logic/RewardRules.h"

bool EconomyModel::IsSpecial(std::int64_t levelTriples) const {
    // The game's own choice for a level-3 triple, on its count as the game keeps it.
    return RewardRules::KindOf(3, static_cast<int>(levelTriples), _settings.Config.FPOP1) ==
           RewardRules::RemovalKind::Special;
}

std::int64_t EconomyModel::PlayLife(Player& player, std::int64_t triples, bool cleared) const {
    const std::int64_t before = player.Balance;
    for (std::int64_t t = 0; t < triples; ++t) {
        ++player.Unreported;
        ++player.LevelTriples;
        if (!IsSpecial(player.LevelTriples)) continue;
        // The offer, if today's are not used up; an answer of nothing grants nothing.
        if (player.OffersToday >= _settings.SpecialRewardsPerDay) continue;
        ++player.OffersToday;
        const std::int64_t offer = _rules.SpecialOffer(player.Balance);
        // The offer is worth the balance it is asked at; the claim credits the reported triples
        // (each at the balance the ones before it left), then the offer.
        const std::int64_t gold = _rules.TriplesGold(player.Unreported, player.Balance);
        player.Unreported = 0;
        player.Balance += gold + offer;
    }
    if (cleared) {
        // The level report: its triples, then the level bonus at the balance they leave.
        const std::int64_t gold = _rules.TriplesGold(player.Unreported, player.Balance);
        player.Balance += gold + _rules.LevelBonus(player.Balance + gold);
        player.Unreported = 0;
        player.LevelTriples = 0;
    }
    return player.Balance - before;
}
