// What the reference service's economy pays for the triples of level-3 lives, with its own rules
// (EconomyRules) and settings file. Every FPOP1-th triple since the last won level asks for a
// special reward (the game's own choice, RewardRules::KindOf; at most SpecialRewardsPerDay offers
// a day); the player claims it after a video, and the claim credits every triple cleared since
// the last report at the rate of the balance, then the offer. A cleared board reports the level:
// its triples and the level bonus. The other triples only add the per-triple amount locally,
// which the next answer's balance replaces, so they pay out when the next report carries them.
// Gold is in cents. The service's allowance of triples per second of play (TriplesPerSecond,
// TripleBurst) is taken as never reached: it is set above what a person plays.
#pragma once

#include "service/src/EconomyRules.h"
#include "service/src/EconomySettings.h"

#include <cstdint>

class EconomyModel {
public:
    explicit EconomyModel(const service::EconomySettings& settings) : _settings(settings), _rules(settings) {}

    struct Player {
        std::int64_t Balance = 0;       // cents, as the service keeps it
        std::int64_t Unreported = 0;    // triples cleared since the last report
        std::int64_t LevelTriples = 0;  // triples since the last won level (CurrentLevelRemoveTimes)
        std::int32_t OffersToday = 0;   // special rewards asked for today
    };

    // A life with `triples` triples (and a won board when `cleared`); returns the cents it credited.
    std::int64_t PlayLife(Player& player, std::int64_t triples, bool cleared) const;
    void NewDay(Player& player) const { player.OffersToday = 0; }
    bool CanWithdraw(const Player& player) const { return _rules.CanWithdraw(player.Balance); }

    const service::EconomySettings& Settings() const { return _settings; }

private:
    bool IsSpecial(std::int64_t levelTriples) const;

    service::EconomySettings _settings;
    service::EconomyRules _rules;
};
