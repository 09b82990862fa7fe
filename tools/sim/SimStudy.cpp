/*
 * Plays every requested player model through the same number of simulated lives and condenses the
 * outcomes into per-model figures. Run gathers the lives of one model, summarizes them, then hands
 * their triples and cleared flags to ProjectEconomy, which resamples them into days of play for
 * imagined players. Summarize serves both stages, so life counts and day counts use the same
 * percentile rule.
 */
#include "tools/sim/SimStudy.h"

#include "game/rules/PuzzleRandom.h"

#include <algorithm>
#include <numeric>

SimSummary SimStudy::Summarize(std::vector<std::int64_t> values) {
    SimSummary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    s.Mean = sum / static_cast<double>(values.size());
    // Adding 0.999999 and truncating rounds up to a 1-based rank, yet a product a hair above a
    // whole number stays put. With 25 values, p = 0.10 gives 2.5, then rank 3, so values[2]; with
    // 10 values it gives rank 1, so values[0].
    auto rank = [&](double p) {
        const auto n = values.size();
        auto k = static_cast<std::size_t>(p * static_cast<double>(n) + 0.999999);
        return values[std::min(n - 1, k == 0 ? 0 : k - 1)];
    };
    s.P10 = rank(0.10);
    s.Median = rank(0.50);
    s.P90 = rank(0.90);
    return s;
}

void SimStudy::ProjectEconomy(const std::vector<std::int32_t>& triples, const std::vector<bool>& cleared,
                              const SimOptions& options, SimModelResult& out) {
    if (triples.empty() || options.Players <= 0 || options.LivesPerDay <= 0) return;
    // Leaving early spares up to Players * MaxDays * LivesPerDay draws, 36.5 million with the
    // defaults; the gold fields keep their zeros.
    if (std::all_of(triples.begin(), triples.end(), [](std::int32_t t) { return t == 0; })) {
        // Lives without a single triple pay nothing, however many days are played.
        out.NeverWithdraw = options.Players;
        out.DaysToWithdraw = Summarize(
            std::vector<std::int64_t>(static_cast<std::size_t>(options.Players), options.MaxDays + 1));
        return;
    }
    const EconomyModel economy(options.Economy);
    PuzzleRandom random(options.Seed, 0x5eed5eedULL);
    std::vector<std::int64_t> days;
    double firstDayGold = 0, firstLifeGold = 0;
    std::int64_t firstDayLives = 0;
    const int count = static_cast<int>(triples.size());
    for (std::int32_t p = 0; p < options.Players; ++p) {
        EconomyModel::Player player;
        std::int64_t day = 0;
        // The threshold is tested only between days, so a day once begun is played to its end.
        while (!economy.CanWithdraw(player) && day < options.MaxDays) {
            ++day;
            economy.NewDay(player);
            for (std::int32_t l = 0; l < options.LivesPerDay; ++l) {
                // One index picks both values, keeping a life's triples with its own outcome;
                // cleared must be as long as triples.
                const auto life = static_cast<std::size_t>(random.Range(0, count));
                const std::int64_t gold = economy.PlayLife(player, triples[life], cleared[life]);
                if (day == 1) {
                    firstDayGold += static_cast<double>(gold);
                    firstLifeGold += l == 0 ? static_cast<double>(gold) : 0;
                    ++firstDayLives;
                }
            }
        }
        if (!economy.CanWithdraw(player)) {
            ++out.NeverWithdraw;
            day = options.MaxDays + 1;
        }
        days.push_back(day);
    }
    out.GoldPerLifeFirstDay = firstDayLives ? firstDayGold / static_cast<double>(firstDayLives) : 0;
    out.GoldFirstLife = firstLifeGold / options.Players;
    out.DaysToWithdraw = Summarize(std::move(days));
}

std::vector<SimModelResult> SimStudy::Run(LifeSimulator& simulator, const SimOptions& options,
                                          const Progress& progress) {
    std::vector<SimModelResult> results;
    const std::int64_t total =
        static_cast<std::int64_t>(options.Lives) * static_cast<std::int64_t>(options.Models.size());
    std::int64_t done = 0;
    std::int64_t taps = 0;
    for (SimModel model : options.Models) {
        SimModelResult r;
        r.Model = model;
        std::vector<std::int64_t> triples, tapCounts;
        std::int64_t tools = 0;
        for (std::int32_t life = 0; life < options.Lives; ++life) {
            // Seed and life number are the same for each model, so results can be compared life by
            // life.
            const SimLife l = simulator.Play(model, options.Seed, static_cast<std::uint64_t>(life));
            r.Triples.push_back(l.Triples);
            triples.push_back(l.Triples);
            tapCounts.push_back(l.Taps);
            r.Cleared.push_back(l.Why == SimLife::End::Cleared);
            ++r.Ends[static_cast<std::size_t>(l.Why)];
            r.Revived += l.Revived ? 1 : 0;
            tools += l.ToolsUsed;
            taps += l.Taps;
            if (progress && (++done % 64 == 0 || done == total)) progress(done, total, taps);
        }
        r.TriplesPerLife = Summarize(triples);
        r.TapsPerLife = Summarize(tapCounts);
        r.ToolsPerLife = options.Lives ? static_cast<double>(tools) / options.Lives : 0;
        // r is both source and target here: ProjectEconomy must leave out.Triples and out.Cleared
        // untouched while it reads them.
        ProjectEconomy(r.Triples, r.Cleared, options, r);
        results.push_back(std::move(r));
    }
    return results;
}
