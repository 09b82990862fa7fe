#include "PlaySupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace play;

// A new player: the loading screen, then the main screen with the tutorial at its first step;
// the guided taps clear the first triple, the result shows for 2 s, the withdrawal step waits for
// its button; then the level is played to its end by careful taps and won.
TEST(Play, ANewPlayerIsWalkedThroughTheFirstTripleAndWinsLevelOne) {
    const auto dir = TempDir("win");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    game.Send("frames 2");
    EXPECT_TRUE(Panels(game)["loading"]["visible"].get<bool>());
    Settle(game);
    auto panels = Panels(game);
    EXPECT_FALSE(panels["loading"]["visible"].get<bool>());
    EXPECT_EQ(panels["open"], (nlohmann::json{"MainPanel", "GuidePanel"}));
    EXPECT_EQ(Player(game)["GuideIndex"], 0);

    for (int step = 0; step < 3; ++step) {
        auto guide = Board(game)["guideCell"];
        ASSERT_TRUE(guide.is_number());
        TapCell(game, guide);
        EXPECT_EQ(Player(game)["GuideIndex"], step + 1);
    }
    EXPECT_EQ(Board(game)["cells"].size(), 12u) << "the guided taps clear the first triple";
    game.Send("wait 1.0");
    EXPECT_EQ(Player(game)["GuideIndex"], 3) << "the result shows for 2 s";
    game.Send("wait 1.2");
    EXPECT_EQ(Player(game)["GuideIndex"], 4);
    // Other cells do not take taps while the guide waits for the withdrawal button.
    int other = NextTap(Board(game));
    game.Send("tapcell " + std::to_string(other));
    game.Send("wait 0.5");
    nlohmann::json board = Board(game);
    EXPECT_EQ(board["cells"].size(), 12u);
    for (auto& c : board["cells"])
        EXPECT_EQ(c["Box"], -1);
    ASSERT_TRUE(game.Send("tap Main/UI/Layer2/GuidePanel/Mask/MaskRect/Button").value("ok", false));
    game.Send("wait 0.5");
    EXPECT_EQ(Player(game)["GuideIndex"], 5);
    EXPECT_FALSE(IsOpen(game, "GuidePanel"));
    // The withdrawal button led to the withdrawal screen; the player closes it and plays on.
    EXPECT_TRUE(IsOpen(game, "GoldGetPanel"));
    ASSERT_TRUE(game.Send("tap Main/UI/Layer2/GoldGetPanel/main/CloseBtn").value("ok", false));
    game.Send("wait 0.5");

    EXPECT_TRUE(ClearLevel(game));
    EXPECT_TRUE(Board(game)["cells"].empty());
    game.Send("quit");
}

TEST(Play, ALevelInProgressSurvivesARestart) {
    const auto dir = TempDir("restart");
    NewPlayer(dir / "data", [](nlohmann::json&) {});
    nlohmann::json before;
    {
        GameProcess game(dir / "data");
        ASSERT_TRUE(game.Ready());
        Settle(game);
        for (int i = 0; i < 2; ++i)
            TapCell(game, NextTap(Board(game)));
        before = Board(game);
        game.Send("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
    GameProcess again(dir / "data");
    ASSERT_TRUE(again.Ready());
    Settle(again);
    nlohmann::json after = Board(again);
    EXPECT_EQ(after["box"], before["box"]);
    ASSERT_EQ(after["cells"].size(), before["cells"].size());
    for (std::size_t i = 0; i < before["cells"].size(); ++i) {
        EXPECT_EQ(after["cells"][i]["CellId"], before["cells"][i]["CellId"]);
        EXPECT_EQ(after["cells"][i]["Box"], before["cells"][i]["Box"]);
    }
    auto player = Player(again);
    EXPECT_TRUE(player.value("IsInitDone", false));
    EXPECT_FALSE(player["UUId"].is_null());  // registered with the embedded service on the first run
    again.Send("quit");
}
