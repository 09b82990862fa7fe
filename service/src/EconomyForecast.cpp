/*
 * Plays the simulated lives once on a background thread and turns them into a forecast for
 * whatever settings are asked about. The constructor starts the run and stores its shared result,
 * Predict blocks on that result and projects each model's lives through the given economy, and the
 * destructor waits for the thread. A std::exception thrown during the run travels as text beside
 * the models, so it reaches the caller in Forecast::Error.
 */
#include "service/src/EconomyForecast.h"

#include "service/src/LevelTableText.h"
#include "tools/sim/SimStudy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>

namespace service {

// The level table the game ships, read the way the game reads it (rows of layer, type and group
// text; the layers of every row make the board's layers).
SimLevel EconomyForecast::ShippedLevel() {
    auto table = nlohmann::json::parse(LevelTableText());
    SimLevel level;
    for (const auto& row : table.at("list")) {
        LevelInfo info;
        info.layer = row.at("layer").get<std::string>();
        info.type = row.at("type").get<std::string>();
        info.group = row.at("group").get<std::string>();
        // A layer text holds one more layer than it has bars: "a|b|c" has two and adds 3.
        level.LayerCount += static_cast<int32_t>(std::count(info.layer.begin(), info.layer.end(), '|') + 1);
        level.Rows.push_back(std::move(info));
    }
    return level;
}

struct EconomyForecast::Lives {
    struct Played {
        std::vector<SimModelResult> Models;
        std::string Error;
    };
    std::shared_future<Played> Done;
};

EconomyForecast::EconomyForecast() : _lives(std::make_shared<Lives>()) {
    _lives->Done = std::async(std::launch::async, [] {
                       SimOptions options;
                       options.Lives = LivesPerModel;
                       options.Players = 0;  // the lives only; each prediction projects them
                       Lives::Played played;
                       try {
                           LifeSimulator simulator(ShippedLevel());
                           played.Models = SimStudy::Run(simulator, options);
                       } catch (const std::exception& e) {
                           // Kept as text because an exception stored in the future would be
                           // thrown again by get() on each prediction.
                           played.Error = e.what();
                       }
                       return played;
                   }).share();
}

EconomyForecast::~EconomyForecast() {
    if (_lives->Done.valid()) _lives->Done.wait();
}

EconomyForecast::Forecast EconomyForecast::Predict(const EconomySettings& settings) {
    // A shared_future can be read again and again, and the reference stays valid as long as _lives
    // holds the result.
    const Lives::Played& played = _lives->Done.get();
    Forecast forecast;
    forecast.LivesPerModel = LivesPerModel;
    forecast.Players = Players;
    forecast.LivesPerDay = LivesPerDay;
    forecast.MaxDays = MaxDays;
    forecast.Error = played.Error;
    SimOptions options;
    options.Economy = settings;
    options.Players = Players;
    options.LivesPerDay = LivesPerDay;
    options.MaxDays = MaxDays;
    for (const SimModelResult& lives : played.Models) {
        // The played lives serve later predictions too, so the projection writes into a copy.
        SimModelResult projected = lives;
        projected.NeverWithdraw = 0;
        SimStudy::ProjectEconomy(lives.Triples, lives.Cleared, options, projected);
        Model model;
        model.Name = std::string(SimModelName(lives.Model));
        model.TriplesPerLife = lives.TriplesPerLife.Mean;
        model.DaysP10 = projected.DaysToWithdraw.P10;
        model.DaysMedian = projected.DaysToWithdraw.Median;
        model.DaysP90 = projected.DaysToWithdraw.P90;
        // With 300 players, 30 who never get there make a share of 0.1.
        model.NeverShare = double(projected.NeverWithdraw) / double(Players);
        // Dividing by 100 turns cents into gold: 250 cents a life over 10 lives is 25 gold.
        model.GoldPerPlayerDay = projected.GoldPerLifeFirstDay * LivesPerDay / 100.0;
        forecast.Models.push_back(model);
    }
    return forecast;
}

}  // namespace service
