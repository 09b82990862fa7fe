// shelfmatch-sim: plays seeded lives of level 3 on the pure board with a few player models and
// reports what a designer balancing the economy asks: how many triples a life brings, how lives
// end, what gold a life earns and how many days a player needs to reach the withdrawal threshold.
#include "game/tables/LevelTable.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/SimChart.h"
#include "tools/sim/SimReport.h"
#include "tools/sim/SimStudy.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifndef SHELFMATCH_SOURCE_DIR
// Used when the build sets no source directory; the default level table is then looked up from the
// working directory.
#define SHELFMATCH_SOURCE_DIR "."
#endif

namespace {

// The defaults and ranges are written out by hand, so they have to be kept in step with SimOptions
// and the checks in main.
const char* Usage() {
    return "usage: shelfmatch-sim --lives N [--model NAME]... [--economy FILE] [--chart FILE.png]\n"
           "  --lives N           lives of level 3 per model (1 to 10,000,000)\n"
           "  --model NAME        random, greedy or greedy+tools; repeat or separate by commas (default "
           "all)\n"
           "  --economy FILE      economy settings of the game service (its --economy file; default its "
           "defaults)\n"
           "  --chart FILE.png    writes the distribution of triples per life\n"
           "  --table FILE        the level table (default content/tables/level.json of the source tree)\n"
           "  --seed S            first seed (default 1); life i of every model is dealt from (S, i)\n"
           "  --box-slots N       usable box slots, 7 or 8 (default 7)\n"
           "  --lives-per-day N   lives a player plays a day, for the days to withdraw (default 10)\n"
           "  --players N         simulated players for the days to withdraw (default 1000)\n";
}

// Leaves text alone when the file cannot be opened and replaces it otherwise. Binary mode keeps
// the bytes as they are on disk.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Accepts a decimal number only if nothing follows it, so "12x" fails. A value too large for long
// long is clamped by strtoll to the largest one, which lies above each max used here and is
// refused too. The output is written only on success.
bool ParseCount(const std::string& text, long long min, long long max, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || !end || *end || v < min || v > max) return false;
    out = v;
    return true;
}

// Exit code 1 stands for a run that failed; a wrong command line returns 2 instead.
int Fail(const std::string& why) {
    std::fprintf(stderr, "shelfmatch-sim: %s\n", why.c_str());
    return 1;
}

}  // namespace

// Reads the whole command line before touching a file, then loads the economy and the level, runs
// the study, prints the table and draws the chart last. Usage errors and failures go to stderr,
// and the results to stdout.
int main(int argc, char** argv) {
    SimOptions options;
    // Emptied so that each --model adds to the list instead of extending the default three; an
    // empty list is filled again after parsing.
    options.Models.clear();
    std::string economyFile, chartFile,
        tableFile = std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/level.json";
    std::int32_t boxSlots = 7;
    bool livesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage(), stdout);
            return 0;
        }
        // Past the help flags each option takes a value, so an argument in last place is either an
        // option without its value or a stray word.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "shelfmatch-sim: %s\n%s",
                         (a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a).c_str(),
                         Usage());
            return 2;
        }
        // Steps over the value, so the loop continues at the next option.
        const std::string v = argv[++i];
        long long n = 0;
        // Prints the option name before the reason, which is why the reasons start with a verb, as
        // in "--lives needs a number". It returns the exit code for main to pass on.
        auto bad = [&](const std::string& why) {
            std::fprintf(stderr, "shelfmatch-sim: %s %s\n%s", a.c_str(), why.c_str(), Usage());
            return 2;
        };
        if (a == "--lives") {
            if (!ParseCount(v, 1, 10'000'000, n)) return bad("needs a number from 1 to 10,000,000");
            options.Lives = static_cast<std::int32_t>(n);
            livesGiven = true;
        } else if (a == "--model") {
            std::stringstream names(v);
            std::string name;
            // Splits at commas, so "random,greedy" adds two models in that order, which is also
            // the order of the rows in the report.
            while (std::getline(names, name, ',')) {
                if (name == "all") {
                    // Replaces the models named so far.
                    options.Models = {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools};
                    continue;
                }
                const auto model = SimModelFromName(name);
                if (!model) return bad("knows random, greedy, greedy+tools and all, not \"" + name + "\"");
                options.Models.push_back(*model);
            }
        } else if (a == "--economy") {
            economyFile = v;
        } else if (a == "--chart") {
            chartFile = v;
        } else if (a == "--table") {
            tableFile = v;
        } else if (a == "--seed") {
            // The limit stays below the largest long long, so that a clamped overflow is still
            // noticed.
            if (!ParseCount(v, 0, 9'000'000'000'000'000'000LL, n)) return bad("needs a whole number");
            options.Seed = static_cast<std::uint64_t>(n);
        } else if (a == "--box-slots") {
            if (!ParseCount(v, 7, 8, n)) return bad("is 7 or 8");
            boxSlots = static_cast<std::int32_t>(n);
        } else if (a == "--lives-per-day") {
            if (!ParseCount(v, 1, 100'000, n)) return bad("needs a number from 1 to 100,000");
            options.LivesPerDay = static_cast<std::int32_t>(n);
        } else if (a == "--players") {
            // Zero players is allowed: the projection is skipped and its gold and days stay at 0.
            if (!ParseCount(v, 0, 1'000'000, n)) return bad("needs a number from 0 to 1,000,000");
            options.Players = static_cast<std::int32_t>(n);
        } else {
            std::fprintf(stderr, "shelfmatch-sim: unknown option %s\n%s", a.c_str(), Usage());
            return 2;
        }
    }
    // SimOptions has a default number of lives, but the command line insists on an explicit one.
    if (!livesGiven) {
        std::fprintf(stderr, "shelfmatch-sim: --lives is needed\n%s", Usage());
        return 2;
    }
    if (options.Models.empty()) options.Models = {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools};

    std::string text;
    if (!economyFile.empty()) {
        if (!ReadFile(economyFile, text)) return Fail("cannot read the economy file " + economyFile);
        std::string error;
        // Validate runs only on settings that were parsed, and whichever step fails leaves its
        // reason in error.
        if (!service::EconomySettings::FromJsonText(text, options.Economy, error) ||
            !options.Economy.Validate(error))
            return Fail("economy file " + economyFile + ": " + error);
    }
    // Reuses the buffer of the economy file, whose settings have been taken out by now.
    if (!ReadFile(tableFile, text)) return Fail("cannot read the level table " + tableFile);
    SimLevel level;
    try {
        LevelTable table = LevelTable::Parse(text);
        table.Init();
        level.Rows = table.list;
        level.LayerCount = table.LayerCount;
    } catch (const std::exception& e) {
        return Fail("level table " + tableFile + ": " + e.what());
    }
    level.BoxSlots = boxSlots;
    // Declared outside the try block because the run and the report header still need it. A level
    // the constructor rejects is reported as a fault of the table file.
    std::unique_ptr<LifeSimulator> simulator;
    try {
        simulator = std::make_unique<LifeSimulator>(level);
    } catch (const std::exception& e) {
        return Fail("level table " + tableFile + ": " + e.what());
    }

    ProgressBar bar("lives");
    // The steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    std::int64_t taps = 0;
    // The callback also keeps the latest tap count. At least one life and one model are certain
    // here, so the final call happens and leaves the full total in taps.
    const auto results =
        SimStudy::Run(*simulator, options, [&](std::int64_t done, std::int64_t total, std::int64_t t) {
            taps = t;
            bar.Update(done, total, t);
        });
    // Covers the whole of Run, so the rate printed below includes the time spent on summaries and
    // the economy projection.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bar.Finish();

    SimReportHeader header;
    header.TableFile = tableFile;
    header.EconomyFile = economyFile;
    header.Groups = simulator->Groups();
    header.DealtCells = simulator->DealtCells();
    header.Layers = level.LayerCount;
    header.BoxSlots = boxSlots;
    std::fputs(SimReport::Table(results, options, header).c_str(), stdout);
    std::printf("\nsimulated %s taps in %.2f s: %.2f M taps/s on one core\n",
                ProgressBar::Thousands(taps).c_str(), seconds,
                seconds > 0 ? static_cast<double>(taps) / seconds / 1e6 : 0.0);
    // Drawn after the table is printed, so a chart that fails costs only the chart and the exit
    // code.
    if (!chartFile.empty()) {
        std::string error;
        // Only the file name of the table is shown: "content/tables/level.json" becomes
        // "level.json". Without a slash, find_last_of returns npos, npos + 1 wraps to 0, and the
        // whole name is kept.
        const std::string subtitle = ProgressBar::Thousands(options.Lives) + " lives per model, seed " +
                                     std::to_string(options.Seed) + ", " + std::to_string(boxSlots) +
                                     " box slots, level table " +
                                     tableFile.substr(tableFile.find_last_of('/') + 1);
        if (!SimChart::Write(chartFile, results, subtitle, error)) return Fail(error);
        std::printf("chart: %s\n", chartFile.c_str());
    }
    return 0;
}
