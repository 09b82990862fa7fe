// shelfmatch-replay-check: plays random games through the desktop game while recording them and
// checks that each recording replays to the same end state.
#include "tools/sim/ProgressBar.h"
#include "tools/sim/ReplayCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef SHELFMATCH_BINARY_DIR
// Without a definition from the build, the default game path starts at the current folder, so the
// tool then finds the game only when run from the build folder or given --game.
#define SHELFMATCH_BINARY_DIR "."
#endif

namespace {
const char* Usage() {
    return "usage: shelfmatch-replay-check [--games N] [--jobs N] [--seed S] [--actions N] [--game PROGRAM]\n"
           "                               [--work DIR] [--keep]\n"
           "  --games N      random games to record and replay (default 1000)\n"
           "  --jobs N       games at once (default 6)\n"
           "  --seed S       seed of the random players (default 1)\n"
           "  --actions N    commands of one random game (default 60)\n"
           "  --game PROGRAM the shelfmatch program (default the one of this build)\n"
           "  --work DIR     where the games' data and recordings go (default a folder in /tmp)\n"
           "  --keep         keep every recording (those that differ are always kept)\n";
}
}  // namespace

int main(int argc, char** argv) {
    ReplayCheckOptions options;
    options.Games = 1000;
    options.Jobs = 6;
    options.Game = std::string(SHELFMATCH_BINARY_DIR) + "/platform/desktop/shelfmatch";
    // The process id in the name gives each running instance its own folder, so two checks started
    // side by side do not mix their recordings.
    options.WorkDir =
        std::filesystem::temp_directory_path() / ("shelfmatch-replay-check-" + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as a whole decimal number and steps `i` past it, even when the
        // value is then refused. Trailing characters fail the `*end` test, and an overflowing
        // value is clamped by strtoll to a limit outside every range used below. On false the
        // else-if chain runs on to its last branch, as `a` matches no other option. With "--jobs
        // 65" the message therefore names --jobs, not 65.
        auto number = [&](long long min, long long max, long long& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = std::strtoll(argv[++i], &end, 10);
            return end && !*end && out >= min && out <= max;
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(Usage(), stdout);
            return 0;
        } else if (a == "--keep") {
            options.KeepAll = true;
        } else if (a == "--games" && number(1, 1'000'000, n)) {
            // The range check above keeps the value well inside 32 bits, so this cast loses
            // nothing; a larger upper limit has to respect that.
            options.Games = static_cast<std::int32_t>(n);
        } else if (a == "--jobs" && number(1, 64, n)) {
            options.Jobs = static_cast<std::int32_t>(n);
        } else if (a == "--seed" && number(0, 1LL << 62, n)) {
            options.Seed = static_cast<std::uint64_t>(n);
        } else if (a == "--actions" && number(1, 100'000, n)) {
            options.Actions = static_cast<std::int32_t>(n);
        } else if (a == "--game" && i + 1 < argc) {
            options.Game = argv[++i];
        } else if (a == "--work" && i + 1 < argc) {
            options.WorkDir = argv[++i];
        } else {
            std::fprintf(stderr, "shelfmatch-replay-check: bad argument %s\n%s", a.c_str(), Usage());
            return 2;
        }
    }
    // Checked once up front, so a missing build is reported as such, with exit code 2, before any
    // game is started.
    if (::access(options.Game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "shelfmatch-replay-check: no program %s (build the game, or give --game)\n",
                     options.Game.c_str());
        return 2;
    }
    ProgressBar bar("games");
    const auto start = std::chrono::steady_clock::now();
    // The callback holds `bar` by reference, so the bar has to outlive the run; it is finished
    // before anything goes to stdout.
    const auto result =
        ReplayCheck::Run(options, [&](std::int32_t done, std::int32_t total) { bar.Update(done, total, 0); });
    bar.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& failure : result.Failures)
        std::printf("differs: %s\n", failure.c_str());
    std::printf("%d of %d recorded random games replayed to identical end states (%s cell taps, %.0f s)\n",
                result.Identical, result.Games, ProgressBar::Thousands(result.Taps).c_str(), seconds);
    // With an error code, remove_all reports a failed clean-up here instead of throwing, so it
    // cannot change the exit code.
    std::error_code ec;
    if (result.Failures.empty() && !options.KeepAll) std::filesystem::remove_all(options.WorkDir, ec);
    // Scripts can tell the outcomes apart: 0 when no replay differed, 1 when at least one did, 2
    // for bad arguments or no game program.
    return result.Failures.empty() ? 0 : 1;
}
