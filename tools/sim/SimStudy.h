// A study: N seeded lives of level 3 per player model, summed up the way a designer reads them
// (triples and taps per life, how lives end) and carried into the service's economy (the gold
// a life earns and the days until a player can withdraw).
#pragma once

#include "tools/sim/EconomyModel.h"
#include "tools/sim/LifeSimulator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct SimOptions {
    std::uint64_t Seed = 1;
    std::int32_t Lives = 1000;  // per model
    std::vector<SimModel> Models{SimModel::Random, SimModel::Greedy, SimModel::GreedyTools};
    std::int32_t LivesPerDay = 10;     // how much a player plays a day
    std::int32_t Players = 1000;       // simulated players for the days to the withdrawal threshold
    std::int32_t MaxDays = 3650;       // a player who has not got there by then never does
    service::EconomySettings Economy;  // the reference service's defaults unless a file says otherwise
};

struct SimSummary {
    double Mean = 0;
    std::int64_t P10 = 0, Median = 0, P90 = 0;  // nearest rank
};

struct SimModelResult {
    SimModel Model = SimModel::Greedy;
    std::vector<std::int32_t> Triples;  // per life, in life order
    std::vector<bool> Cleared;          // per life: the board was won
    SimSummary TriplesPerLife;
    SimSummary TapsPerLife;
    std::array<std::int32_t, SimLife::EndCount> Ends{};  // lives per way of ending
    std::int32_t Revived = 0;                            // lives that used the revive
    double ToolsPerLife = 0;
    double GoldFirstLife = 0;        // cents, a new player's first life
    double GoldPerLifeFirstDay = 0;  // cents, a new player's lives of the first day
    SimSummary DaysToWithdraw;       // of the simulated players; MaxDays + 1 stands for never
    std::int32_t NeverWithdraw = 0;  // players who never got there
};

class SimStudy {
public:
    // Called now and then with lives done, lives in all and simulated taps so far.
    using Progress = std::function<void(std::int64_t done, std::int64_t total, std::int64_t taps)>;

    static std::vector<SimModelResult> Run(LifeSimulator& simulator, const SimOptions& options,
                                           const Progress& progress = {});
    static SimSummary Summarize(std::vector<std::int64_t> values);
    // Days until a player reaches the withdrawal threshold playing options.LivesPerDay lives a day,
    // and the first day's gold per life: each simulated player draws lives at random from these
    // (triples and whether the board was cleared), seeded by options.Seed.
    static void ProjectEconomy(const std::vector<std::int32_t>& triples, const std::vector<bool>& cleared,
                               const SimOptions& options, SimModelResult& out);
};
