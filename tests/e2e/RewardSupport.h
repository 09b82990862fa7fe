// What the end-to-end tests of the rewards share: a player at level 3 against the embedded
// service (with economy settings of the test's own when it needs other numbers), removals played
// as a careful player would, taps on the reward screens by their paths, and the game's log
// lines for what shows nowhere else.
#pragma once

#include "PlaySupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace rewards {

constexpr const char* Panels = "Main/UI/Layer2/";
constexpr const char* MainScreen = "Main/UI/Layer2/MainPanel/";
constexpr const char* Reward = "Main/UI/Layer2/GetPanel/main/";
constexpr const char* Tasks = "Main/UI/Layer2/TaskPanel/main/";
constexpr const char* LevelRows = "Main/UI/Layer2/TaskPanel/main/List/PassLevelScrollView/Viewport/Content/";
constexpr const char* RemoveRows = "Main/UI/Layer2/TaskPanel/main/List/RemoveScrollView/Viewport/Content/";

// Taps a node by its path once the previous click's input hold is over; fails the test when the
// tap hit something else (a mask, a video) than the node or one of its children.
inline nlohmann::json Tap(GameProcess& game, const std::string& path) {
    game.Send("wait 0.25");
    auto answer = game.Send("tap " + path);
    EXPECT_TRUE(answer.value("ok", false)) << path << ": " << answer.dump();
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string hit = answer["hit"].is_string() ? answer["hit"].get<std::string>() : "";
    EXPECT_TRUE(hit == name || hit == "Text" || hit == "Image")
        << path << " was covered by " << answer.dump();
    return answer;
}

inline bool IsActive(GameProcess& game, const std::string& path) {
    return game.Send("find " + path).value("active", false);
}

// Writes economy settings of the embedded service (the service's --economy form) into `dir`;
// the game takes them with --service-economy.
inline std::vector<std::string> Economy(const std::filesystem::path& dir, const std::string& json) {
    const auto file = dir / "economy.json";
    std::ofstream(file) << json;
    return {"--service-economy", file.string()};
}

// A registered player moved past the tutorial to level 3 on a fresh board, with `edit` applied.
inline void LevelThreePlayer(const std::filesystem::path& dir,
                             const std::function<void(nlohmann::json&)>& edit = {}) {
    play::NewPlayer(dir, [&](nlohmann::json& r) {
        r["Level"] = 3;
        r["CellInfos"] = nullptr;
        if (edit) edit(r);
    });
}

// The tap of a player who looks at what can be tapped: complete a pair in the box, else add to a
// kind of the box that can still be completed, else start a kind that can be tapped three
// times now; -1 when nothing can be tapped.
inline int PlannedTap(const nlohmann::json& board) {
    std::map<int, int> inBox, free;
    for (int id : board["box"])
        if (id) ++inBox[id];
    auto tappable = [](const nlohmann::json& c) { return c["Box"] == -1 && !c["Covered"] && c["Shown"]; };
    for (auto& c : board["cells"])
        if (tappable(c)) ++free[c["CellId"].get<int>()];
    int best = -1, bestScore = -1;
    for (auto& c : board["cells"]) {
        if (!tappable(c)) continue;
        const int kind = c["CellId"], have = inBox[kind], can = free[kind];
        const int score = have == 2 ? 100 : have + can >= 3 ? 60 + have * 10 + can : have * 10 + can;
        if (score > bestScore) best = c["Index"], bestScore = score;
    }
    return best;
}

// Plays careful taps until one more triple has been cleared; the player state after it.
inline nlohmann::json PlayUntilRemoval(GameProcess& game) {
    const int before = play::Player(game)["TotalRemoveTimes"];
    for (int taps = 0; taps < 40; ++taps) {
        // The rating prompt a grant opened (at R1) waits for an answer: not now.
        if (play::IsOpen(game, "AppraisePanel")) {
            game.Send("tap Main/UI/Layer2/AppraisePanel/main/CloseBtn");
            game.Send("wait 0.5");
        }
        nlohmann::json board = play::Board(game);
        if (board["fail"].get<bool>()) break;
        const int index = PlannedTap(board);
        if (index < 0) break;
        play::TapCell(game, index);
        // The lucky box floats over the shelves now and then, and a tap may catch it.
        if (play::IsOpen(game, "LuckyBoxPanel")) {
            game.Send("tap Main/UI/Layer2/LuckyBoxPanel/main/CloseBtn");
            game.Send("wait 0.5");
        }
        nlohmann::json player = play::Player(game);
        if (player["TotalRemoveTimes"].get<int>() > before) return player;
    }
    ADD_FAILURE() << "no triple cleared: " << play::Board(game)["box"].dump() << " fail "
                  << play::Board(game)["fail"].dump() << ", panels " << play::Panels(game).dump();
    return play::Player(game);
}

// The game's standard error (its log) goes to `file` for the processes started while this lives.
class LogToFile {
public:
    explicit LogToFile(const std::filesystem::path& file) : _saved(dup(2)) {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~LogToFile() {
        dup2(_saved, 2);
        close(_saved);
    }
    LogToFile(const LogToFile&) = delete;
    LogToFile& operator=(const LogToFile&) = delete;

private:
    int _saved;
};

// How many lines of `file` hold `text`.
inline int LinesWith(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace rewards
