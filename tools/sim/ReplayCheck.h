// The replay check: random games played through the desktop game's automation port while it
// records them, each then played back with --replay, which must end on the same player record
// (board, balances and all). Half the games start at level 3, whose refills make them long.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ReplayCheckOptions {
    std::filesystem::path Game;     // the shelfmatch program
    std::filesystem::path WorkDir;  // data folders and recordings go below it
    std::int32_t Games = 10;
    std::int32_t Jobs = 4;      // games at once
    std::uint64_t Seed = 1;     // of the random players
    std::int32_t Actions = 60;  // commands of a random game
    bool KeepAll = false;       // keep every recording (a failed game's always stays)
};

struct ReplayCheckResult {
    std::int32_t Games = 0;
    std::int32_t Identical = 0;
    std::int64_t Taps = 0;              // cell taps sent in all
    std::vector<std::string> Failures;  // one line per game that did not replay identically
};

class ReplayCheck {
public:
    using Progress = std::function<void(std::int32_t done, std::int32_t total)>;
    static ReplayCheckResult Run(const ReplayCheckOptions& options, const Progress& progress = {});
    // One game: recorded into `dir` (its data folder and rec.txt), then replayed. Empty when
    // identical, else why not.
    static std::string OneGame(const ReplayCheckOptions& options, std::int32_t game,
                               const std::filesystem::path& dir, std::int64_t& taps);
};
