/*
 * Formats finished study results as plain text for a terminal. Table writes the settings of the
 * run, two heading lines, one row per model and a closing note for the model with tools. Each
 * piece is formatted into one reused buffer and appended to the result, so nothing is printed
 * here. The helpers turn cents, day counts and life counts into short strings, which lets the rows
 * pad them like the headings.
 */
#include "tools/sim/SimReport.h"

#include "tools/sim/ProgressBar.h"

#include <cstdio>

// Takes cents and prints hundredths: 1234 gives "12.34".
std::string SimReport::Gold(double cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", cents / 100.0);
    return text;
}

namespace {
// The study stores MaxDays + 1 for a player who never gets there. With MaxDays = 3650, 3650 prints
// as a number and 3651 as "never".
std::string Days(const SimOptions& options, std::int64_t days) {
    return days > options.MaxDays ? "never" : std::to_string(days);
}
// The 100.0 makes the division a floating one, so 1 of 3 gives "33.3%"; a total of zero gives
// "0.0%".
std::string Percent(std::int32_t n, std::int32_t of) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", of > 0 ? 100.0 * n / of : 0.0);
    return text;
}
}  // namespace

std::string SimReport::Table(const std::vector<SimModelResult>& results, const SimOptions& options,
                             const SimReportHeader& header) {
    const auto& e = options.Economy;
    std::string out;
    // Shared by all the lines below; snprintf cuts a longer line at 511 characters instead of
    // writing past the end.
    char line[512];
    std::snprintf(line, sizeof line, "%s lives of level 3 per model, seed %llu, %d usable box slots\n",
                  ProgressBar::Thousands(options.Lives).c_str(),
                  static_cast<unsigned long long>(options.Seed), header.BoxSlots);
    out += line;
    std::snprintf(line, sizeof line, "level table %s: %d groups, %d layers, %d cells dealt\n",
                  header.TableFile.c_str(), header.Groups, header.Layers, header.DealtCells);
    out += line;
    std::snprintf(
        line, sizeof line,
        "economy %s: withdrawal at %s, a special reward every %d triples (%d offers a day), %d lives a "
        "day, %s players\n\n",
        header.EconomyFile.empty() ? "(the service's defaults)" : header.EconomyFile.c_str(),
        Gold(e.WithdrawThreshold * 100).c_str(), e.Config.FPOP1, e.SpecialRewardsPerDay, options.LivesPerDay,
        ProgressBar::Thousands(options.Players).c_str());
    out += line;
    // The group titles span the columns below: triples per life takes 24 characters, for widths 6,
    // 5, 5 and 5 and the three spaces between.
    std::snprintf(line, sizeof line, "%-13s  %-24s  %-12s  %-29s  %-18s  %s\n", "", "triples per life",
                  "taps per life", "end of the life", "gold per life", "days to withdraw");
    out += line;
    // The column widths have to match the row format further down, or headings and numbers drift
    // apart.
    std::snprintf(line, sizeof line,
                  "%-13s  %6s %5s %5s %5s  %6s %5s  %8s %7s %6s %6s  %8s %9s  %5s %6s %5s\n", "model", "mean",
                  "p10", "med", "p90", "mean", "med", "box full", "cleared", "stuck", "limit", "1st life",
                  "1st day", "p10", "median", "p90");
    out += line;
    for (const auto& r : results) {
        // There is one entry per life, so this is the number of lives the percentages are taken
        // of.
        const auto n = static_cast<std::int32_t>(r.Triples.size());
        std::snprintf(
            line, sizeof line,
            "%-13s  %6.2f %5lld %5lld %5lld  %6.1f %5lld  %8s %7s %6s %6s  %8s %9s  %5s %6s %5s\n",
            std::string(SimModelName(r.Model)).c_str(), r.TriplesPerLife.Mean,
            static_cast<long long>(r.TriplesPerLife.P10), static_cast<long long>(r.TriplesPerLife.Median),
            static_cast<long long>(r.TriplesPerLife.P90), r.TapsPerLife.Mean,
            static_cast<long long>(r.TapsPerLife.Median), Percent(r.Ends[0], n).c_str(),
            Percent(r.Ends[1], n).c_str(), Percent(r.Ends[2], n).c_str(), Percent(r.Ends[3], n).c_str(),
            Gold(r.GoldFirstLife).c_str(), Gold(r.GoldPerLifeFirstDay).c_str(),
            Days(options, r.DaysToWithdraw.P10).c_str(), Days(options, r.DaysToWithdraw.Median).c_str(),
            Days(options, r.DaysToWithdraw.P90).c_str());
        out += line;
    }
    for (const auto& r : results) {
        if (r.Model != SimModel::GreedyTools) continue;
        std::snprintf(line, sizeof line,
                      "\n%s: %.2f tools used per life, the revive used in %s of the lives\n",
                      std::string(SimModelName(r.Model)).c_str(), r.ToolsPerLife,
                      Percent(r.Revived, static_cast<std::int32_t>(r.Triples.size())).c_str());
        out += line;
    }
    return out;
}
