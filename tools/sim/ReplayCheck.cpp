/*
 * Checks that recorded games replay identically: worker threads take game numbers from a shared
 * counter, and OneGame plays each in a directory of its own. There a child game is driven with
 * random commands while it records, and after it has ended a second child replays the recording
 * and prints a verdict. An empty string from OneGame means success, any other text is the reason
 * for failure. The random choices depend on the seed and game number, not on the thread that runs
 * the game.
 */
#include "tools/sim/ReplayCheck.h"

#include "engine/log/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/rules/PuzzleRandom.h"
#include "tools/sim/ChildProgram.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using Json = nlohmann::json;
// Applies to each awaited line and each awaited exit, not to a game as a whole.
constexpr auto Patience = std::chrono::seconds(120);

// Sends one command and reads one line, so answers stay paired with commands. Parsing runs without
// exceptions: a broken line gives a discarded value, which is no object and turns into the same
// "no answer" error as a timeout.
Json Send(ChildProgram& game, const std::string& command) {
    if (!game.WriteLine(command)) return Json{{"ok", false}, {"error", "the game went away"}};
    const auto line = game.ReadLine(Patience);
    Json answer = line ? Json::parse(*line, nullptr, false) : Json();
    return answer.is_object() ? answer : Json{{"ok", false}, {"error", "no answer"}};
}

// A cell a player could tap now: most of the time one of a kind the box holds (so that triples
// clear and level 3 refills), else any; -1 when none.
int NextCell(const Json& board, PuzzleRandom& random) {
    std::vector<int> cells, matching;
    if (!board.is_object() || !board.contains("cells") || !board.contains("box")) return -1;
    std::vector<int> inBox;
    for (const auto& kind : board["box"])
        if (kind.is_number_integer() && kind.get<int>() > 0) inBox.push_back(kind.get<int>());
    for (const auto& c : board["cells"]) {
        // The defaults count against the cell: one lacking Box, Covered or Shown is passed over as
        // not tappable.
        if (c.value("Box", 0) != -1 || c.value("Covered", true) || !c.value("Shown", false)) continue;
        cells.push_back(c.value("Index", -1));
        if (std::find(inBox.begin(), inBox.end(), c.value("CellId", 0)) != inBox.end())
            matching.push_back(c.value("Index", -1));
    }
    // Eight of the ten values from 0 to 9 choose a matching cell; the upper bound of Range is
    // exclusive, which the index below relies on too. With no match nothing is drawn for this
    // choice.
    const auto& from = !matching.empty() && random.Range(0, 10) < 8 ? matching : cells;
    return from.empty() ? -1 : from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
}

}  // namespace

// Plays, records and replays one game; `taps` grows by each cell tap sent, and stays counted if
// the game fails later. Each early return leaves its child to the destructor, which ends it.
std::string ReplayCheck::OneGame(const ReplayCheckOptions& options, std::int32_t game,
                                 const std::filesystem::path& dir, std::int64_t& taps) {
    std::error_code ec;
    // Leftovers of an earlier run would change the starting state, so the directory is emptied
    // first. Creating "data" also makes `dir`, where the recording and error files go.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir / "data", ec);
    // Odd game numbers start at level 3 and even ones from empty data, so games 0 to 3 cover each
    // start twice.
    if (game % 2 == 1) {
        // A player already at level 3: a first run makes the record, which then moves on to level 3
        // (the stored settings' key "UserData").
        {
            ChildProgram first(
                {options.Game.string(), "--headless", "--automation", "--data-dir", (dir / "data").string()},
                dir / "first-run-errors.txt");
            // The game speaks first; its opening line must be read before any command, or each
            // answer would be taken for that of the next command.
            if (!first.ReadLine(Patience)) return "the game did not start";
            Send(first, "wait 3");
            Send(first, "quit");
            if (first.Wait(Patience) != 0) return "the first run failed";
        }
        // Opened only once the first run has exited, so that the game and this store do not write
        // the same settings at once.
        engine::SettingsStore store;
        if (!store.OpenInDir(dir / "data")) return "cannot open the stored settings";
        Json record = Json::parse(store.GetString("UserData"), nullptr, false);
        if (!record.is_object()) return "the first run stored no player record";
        record["Level"] = 3;
        store.Set("UserData", record.dump());
        // Saved before the recorded game starts, as that game reads its data from the same
        // directory.
        store.Save();
    }
    const auto recording = dir / "rec.txt";
    {
        ChildProgram play({options.Game.string(), "--headless", "--automation", "--data-dir",
                           (dir / "data").string(), "--record", recording.string()},
                          dir / "record-errors.txt");
        const auto ready = play.ReadLine(Patience);
        if (!ready || ready->find("\"ready\":true") == std::string::npos) return "the game did not start";
        PuzzleRandom random(options.Seed, static_cast<std::uint64_t>(game));
        Send(play, "wait 3");
        for (int a = 0; a < options.Actions; ++a) {
            // One draw from 0 to 99 picks the action, so the gaps between limits are percentages:
            // 70 for a cell tap, then 6, 4, 4, 5, 3, 3 and 5. A new action has to shift these
            // limits.
            const int pick = random.Range(0, 100);
            if (pick < 70) {
                // An error answer has no "state"; indexing it makes null values instead of
                // throwing, and NextCell answers null with -1, so only the wait below is sent.
                const int cell = NextCell(Send(play, "state board")["state"]["board"], random);
                if (cell >= 0) {
                    Send(play, "tapcell " + std::to_string(cell));
                    ++taps;
                }
                // Waits 0.1 to 0.7, as Range leaves out its upper bound.
                Send(play, "wait " + std::to_string(0.1 * random.Range(1, 8)));
            } else if (pick < 76) {
                Send(play, "wait 1.5");
            } else if (pick < 80) {
                Send(play, "video");
                Send(play, "wait " + std::to_string(random.Range(1, 5)));
            } else if (pick < 84) {
                // Moves by 86400 or 172800, since Range(1, 3) gives 1 or 2.
                Send(play, "clock " + std::to_string(random.Range(1, 3) * 86400));
            } else if (pick < 89) {
                Send(play, "tapxy " + std::to_string(random.Range(0, 1080)) + " " +
                               std::to_string(random.Range(0, 1920)));
            } else if (pick < 92) {
                Send(play, R"(host {"title":"video_complete","json":""})");
            } else if (pick < 95) {
                Send(play, "type ab_c");
            } else {
                Send(play, "frames " + std::to_string(random.Range(1, 4)));
            }
        }
        Send(play, "quit");
        // The recording is read only after this game has exited with status 0, so the replay never
        // meets a file still being written.
        const int status = play.Wait(Patience);
        if (status != 0) return "the recorded game ended with status " + std::to_string(status);
    }
    ChildProgram replay({options.Game.string(), "--replay", recording.string()}, dir / "replay-errors.txt");
    std::string verdict;
    // Other output lines are skipped and the last verdict line wins. The loop ends when the output
    // does, or when no line comes within Patience.
    while (auto line = replay.ReadLine(Patience))
        if (line->rfind("{\"replay\"", 0) == 0) verdict = *line;
    const int status = replay.Wait(Patience);
    // Both are required: a clean exit and the quoted word in the verdict. Otherwise the reason
    // reads, for example, "status 1: no verdict".
    if (status == 0 && verdict.find("\"identical\"") != std::string::npos) return {};
    return "status " + std::to_string(status) + ": " + (verdict.empty() ? "no verdict" : verdict);
}

ReplayCheckResult ReplayCheck::Run(const ReplayCheckOptions& options, const Progress& progress) {
    engine::Log::SetDevEnabled(false);  // the stored settings' traces are not the check's output
    ReplayCheckResult result;
    result.Games = options.Games;
    std::atomic<std::int32_t> next{0};
    std::atomic<std::int64_t> taps{0};
    std::int32_t done = 0;
    std::mutex lock;
    auto work = [&] {
        // Each number is handed out once. With 3 games and 2 jobs, the workers share 0, 1 and 2,
        // then draw 3 and 4 and stop.
        for (std::int32_t game = next++; game < options.Games; game = next++) {
            const auto dir = options.WorkDir / ("game-" + std::to_string(game));
            std::int64_t gameTaps = 0;
            const std::string failure = OneGame(options, game, dir, gameTaps);
            taps += gameTaps;
            // The game itself runs outside the lock so that jobs overlap; the lock covers the
            // result, the count and the progress call, which therefore runs on worker threads but
            // one at a time.
            std::lock_guard guard(lock);
            if (failure.empty()) {
                ++result.Identical;
                std::error_code ec;
                // Only identical games are cleaned up; a failed one keeps its directory, named in
                // the failure text, for a closer look.
                if (!options.KeepAll) std::filesystem::remove_all(dir, ec);
            } else {
                result.Failures.push_back("game " + std::to_string(game) + " (" + dir.string() +
                                          "): " + failure);
            }
            ++done;
            if (progress) progress(done, options.Games);
        }
    };
    std::vector<std::thread> threads;
    // Zero or negative Jobs still gives one worker.
    for (std::int32_t j = 0; j < std::max(1, options.Jobs); ++j)
        threads.emplace_back(work);
    for (auto& t : threads)
        t.join();
    // Read after every join, so the total includes all games.
    result.Taps = taps;
    return result;
}
