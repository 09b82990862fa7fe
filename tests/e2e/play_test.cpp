#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {
fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("shelfmatch-play-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

nlohmann::json Board(GameProcess& game) {
    return game.Send("state board")["state"]["board"];
}

// The next cell a careful player taps: an uncovered one on the shelf, of the kind the box holds most of.
int NextTap(const nlohmann::json& board) {
    std::map<int, int> inBox;
    for (int id : board["box"])
        if (id) ++inBox[id];
    int best = -1, bestScore = -1;
    for (auto& c : board["cells"]) {
        if (c["Box"] != -1 || c["Covered"] || !c["Shown"]) continue;
        int score = inBox[c["CellId"].get<int>()];
        if (score > bestScore) best = c["Index"], bestScore = score;
    }
    return best;
}
}  // namespace

TEST(Play, LevelOneIsWonByTappingThroughTheRealProgram) {
    fs::path dir = TempDir("win");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    game.Send("wait 3");  // start-up: country, record, board
    nlohmann::json board = Board(game);
    ASSERT_EQ(board["level"], 1);
    ASSERT_FALSE(board["cells"].empty());
    for (int taps = 0; taps < 60 && !board["success"].get<bool>(); ++taps) {
        int index = NextTap(board);
        ASSERT_GE(index, 0) << board.dump();
        auto tap = game.Send("tapcell " + std::to_string(index));
        ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
        game.Send("wait 0.6");  // the flight and, for a triple, the vanish
        board = Board(game);
        ASSERT_FALSE(board["fail"].get<bool>()) << board.dump();
    }
    EXPECT_TRUE(board["success"].get<bool>());
    EXPECT_TRUE(board["cells"].empty());
    game.Send("quit");
    fs::remove_all(dir);
}

TEST(Play, ALevelInProgressSurvivesARestart) {
    fs::path dir = TempDir("restart");
    nlohmann::json before;
    {
        GameProcess game(dir / "data");
        ASSERT_TRUE(game.Ready());
        game.Send("wait 3");
        for (int i = 0; i < 2; ++i) {
            int index = NextTap(Board(game));
            ASSERT_GE(index, 0);
            game.Send("tapcell " + std::to_string(index));
            game.Send("wait 0.6");
        }
        before = Board(game);
        game.Send("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
    GameProcess again(dir / "data");
    ASSERT_TRUE(again.Ready());
    again.Send("wait 3");
    nlohmann::json after = Board(again);
    EXPECT_EQ(after["box"], before["box"]);
    ASSERT_EQ(after["cells"].size(), before["cells"].size());
    for (std::size_t i = 0; i < before["cells"].size(); ++i) {
        EXPECT_EQ(after["cells"][i]["CellId"], before["cells"][i]["CellId"]);
        EXPECT_EQ(after["cells"][i]["Box"], before["cells"][i]["Box"]);
    }
    auto player = again.Send("state player")["state"]["player"];
    EXPECT_TRUE(player.value("IsInitDone", false));
    EXPECT_FALSE(player["UUId"].is_null());  // registered with the embedded service on the first run
    again.Send("quit");
    fs::remove_all(dir);
}
