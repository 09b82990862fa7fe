// What the economy simulator predicts for a set of economy settings, for the operator console to
// show before a change is saved: per player model, the days a player needs to reach the
// withdrawal threshold and the gold a player earns on a day of play. The lives of level 3 do not
// depend on the economy, so they are played once (on a thread of their own, from the start) and
// each prediction only carries them through the settings' economy.
#pragma once

#include "service/src/EconomySettings.h"
#include "tools/sim/LifeSimulator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace service {

class EconomyForecast {
public:
    struct Model {
        std::string Name;                                  // "random", "greedy", "greedy+tools"
        double TriplesPerLife = 0;                         // mean
        int64_t DaysP10 = 0, DaysMedian = 0, DaysP90 = 0;  // to the threshold; MaxDays + 1 = never
        double NeverShare = 0;                             // players who never get there within MaxDays
        double GoldPerPlayerDay = 0;                       // gold on a player's first day of play
    };
    struct Forecast {
        std::vector<Model> Models;
        int32_t LivesPerModel = 0, Players = 0, LivesPerDay = 0, MaxDays = 0;
        std::string Error;  // the level table did not play (no models then)
    };

    static constexpr int32_t LivesPerModel = 300;
    static constexpr int32_t Players = 300;
    static constexpr int32_t LivesPerDay = 10;
    static constexpr int32_t MaxDays = 365;

    EconomyForecast();
    ~EconomyForecast();
    EconomyForecast(const EconomyForecast&) = delete;
    EconomyForecast& operator=(const EconomyForecast&) = delete;

    // Waits for the lives if they are still being played (about a second in an optimised build).
    Forecast Predict(const EconomySettings& settings);

    // The level-3 board the game ships, as the simulator plays it. Throws when it does not read.
    static SimLevel ShippedLevel();

private:
    struct Lives;
    std::shared_ptr<Lives> _lives;
};

}  // namespace service
