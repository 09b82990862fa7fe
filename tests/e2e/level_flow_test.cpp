// The level flow through the real program against its embedded service, as a player meets it:
// a won level reported and moved on, a lost level revived once and then lost for good, tools and
// the extra slot bought, a lost level that survives a restart, and the endless level 3.
#include "PlaySupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace play;

namespace {
const std::string MainScreen = "Main/UI/Layer2/MainPanel/";
const std::string Panel = "Main/UI/Layer2/";

void Tap(GameProcess& game, const std::string& path) {
    auto answer = game.Send("tap " + path);
    ASSERT_TRUE(answer.value("ok", false)) << path << ": " << answer.dump();
}

// Fills the box without ever making a triple: at most two of a kind. (The first two boards have
// three kinds only, so seven cells always hold a triple: they cannot be lost. These tests play
// level 3.)
void LoseLevel(GameProcess& game) {
    std::map<int, int> taken;
    for (int n = 0; n < 8; ++n) {
        nlohmann::json board = Board(game);
        if (board["fail"].get<bool>()) return;
        int pick = -1;
        for (auto& c : board["cells"]) {
            if (c["Box"] != -1 || c["Covered"] || !c["Shown"]) continue;
            int kind = c["CellId"];
            int inBox = 0;
            for (int id : board["box"])
                inBox += id == kind;
            if (inBox < 2) {
                pick = c["Index"];
                break;
            }
        }
        ASSERT_GE(pick, 0) << "no cell left that keeps the box without a triple";
        TapCell(game, pick);
    }
    ASSERT_TRUE(Board(game)["fail"].get<bool>());
}

int OnTable(const nlohmann::json& board) {
    int n = 0;
    for (auto& c : board["cells"])
        n += c["Table"] != -1;
    return n;
}
}  // namespace

TEST(LevelFlow, AWonLevelIsReportedAndTheNextLevelOpensWithItsTutorialStep) {
    const auto dir = TempDir("won");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    PlayTutorial(game);
    ASSERT_TRUE(ClearLevel(game));
    auto before = Player(game);
    Until(game, "panel PassLevelSuccessPanel 1.6");  // 1.5 s after the last landing
    game.Send("wait 2.1");                           // the report goes out 2 s after the panel opened
    Settle(game);
    EXPECT_TRUE(IsOpen(game, "PassLevelPanel"));
    EXPECT_FALSE(IsOpen(game, "PassLevelSuccessPanel"));
    auto after = Player(game);
    EXPECT_EQ(after["Level"], 2);
    EXPECT_EQ(after["CurrentLevelRemoveTimes"], 0);
    EXPECT_GT(after["Gold"].get<double>(), before["Gold"].get<double>()) << "the report's balance";
    EXPECT_GT(after["RemoveGoldGet"].get<double>(), 0.0) << "the report's gold per triple";
    Until(game, "panel PassLevelPanel closed 2.1");  // it lays out level 2 and closes; the tutorial resumes
    EXPECT_EQ(Board(game)["level"], 2);
    EXPECT_TRUE(IsOpen(game, "GuidePanel"));
    EXPECT_EQ(Player(game)["GuideIndex"], 5);
    Tap(game, Panel + "GuidePanel/ButtonFull");  // a tap anywhere ends the Undo step
    game.Send("wait 0.3");
    EXPECT_EQ(Player(game)["GuideIndex"], 6);
    EXPECT_FALSE(IsOpen(game, "GuidePanel"));
    game.Send("quit");
}

TEST(LevelFlow, ALostLevelIsRevivedOnceThenLostForGoodAndStartsAgain) {
    const auto dir = TempDir("lost");
    NewPlayer(dir / "data", [](nlohmann::json& r) { r["Level"] = 3; });
    GameProcess game(dir / "data", {"--video-seconds", "1"});
    ASSERT_TRUE(game.Ready());
    Settle(game);
    LoseLevel(game);
    Until(game, "panel RevivePanel 0.3");
    // By video: three cells leave the box for the table half a second after the revive.
    Tap(game, Panel + "RevivePanel/main/FreeGetBtn");
    game.Send("wait 1.3");
    Settle(game);
    EXPECT_FALSE(IsOpen(game, "RevivePanel"));
    EXPECT_TRUE(Player(game)["IsRevive"].get<bool>());
    game.Send("wait 1.5");
    EXPECT_EQ(OnTable(Board(game)), 3);
    EXPECT_FALSE(Board(game)["fail"].get<bool>());
    // The second loss of the level goes straight to the failed panel.
    LoseLevel(game);
    Until(game, "panel PassLevelFailPanel 0.3");
    EXPECT_FALSE(IsOpen(game, "RevivePanel"));
    Tap(game, Panel + "PassLevelFailPanel/main/ContinueBtn");
    game.Send("wait 2.2");
    auto board = Board(game);
    EXPECT_EQ(board["level"], 3);
    EXPECT_GT(board["cells"].size(), 100u) << "the level starts again";
    EXPECT_EQ(board["box"], (nlohmann::json{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Player(game)["IsRevive"].get<bool>());
    EXPECT_FALSE(IsOpen(game, "PassLevelFailPanel"));
    game.Send("quit");
}

TEST(LevelFlow, ARevivePaidWithCoinsNeedsThePriceAndAGiveUpFailsTheLevel) {
    struct Case {
        int Coins;
        bool Revived;
    } cases[] = {{100, true}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Coins);
        const auto dir = TempDir("coins" + std::to_string(c.Coins));
        NewPlayer(dir / "data", [&](nlohmann::json& r) {
            r["Coin"] = c.Coins;
            r["Level"] = 3;
        });
        GameProcess game(dir / "data");
        ASSERT_TRUE(game.Ready());
        Settle(game);
        LoseLevel(game);
        Until(game, "panel RevivePanel 0.3");
        Tap(game, Panel + "RevivePanel/main/CoinGetBtn");
        game.Send("wait 0.3");  // (a click holds all input for 0.2 s)
        if (c.Revived) {
            EXPECT_EQ(Player(game)["Coin"], 0);
            game.Send("wait 1.2");
            EXPECT_FALSE(IsOpen(game, "RevivePanel"));
            EXPECT_EQ(OnTable(Board(game)), 3);
        } else {
            EXPECT_EQ(PopTipIds(game), std::vector<int>{10});
            EXPECT_EQ(Player(game)["Coin"], 99);
            EXPECT_TRUE(IsOpen(game, "RevivePanel"));
            // Closing the offer is giving up.
            Tap(game, Panel + "RevivePanel/main/CloseBtn");
            game.Send("wait 0.5");
            EXPECT_TRUE(IsOpen(game, "PassLevelFailPanel"));
            EXPECT_FALSE(IsOpen(game, "RevivePanel"));
        }
        game.Send("quit");
    }
}

TEST(LevelFlow, ToolsAreBoughtWithTheExactPriceAndUsedOncePerLevel) {
    const auto dir = TempDir("tools");
    NewPlayer(dir / "data", [](nlohmann::json& r) { r["Coin"] = 199; });
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    // None held: the tap opens the offer of that tool.
    Tap(game, MainScreen + "Bottom/Tools/RemoveBtn");
    game.Send("wait 0.4");
    ASSERT_TRUE(IsOpen(game, "DaoJuGetPanel"));
    Tap(game, Panel + "DaoJuGetPanel/main/CoinGetBtn");
    game.Send("wait 0.8");  // the bought tool flies to its button
    auto player = Player(game);
    EXPECT_EQ(player["Coin"], 99);
    EXPECT_EQ(player["RemoveCount"], 1);
    EXPECT_TRUE(game.Send("find " + MainScreen + "Bottom/Tools/RemoveBtn/Count")["active"].get<bool>());
    EXPECT_FALSE(game.Send("find " + MainScreen + "Bottom/Tools/RemoveBtn/Add")["active"].get<bool>());
    // One coin less than the price: text 10, nothing spent, the offer stays.
    Tap(game, MainScreen + "Bottom/Tools/UndoBtn");
    game.Send("wait 0.4");
    Tap(game, Panel + "DaoJuGetPanel/main/CoinGetBtn");
    game.Send("wait 0.3");  // (a click holds all input for 0.2 s)
    EXPECT_EQ(PopTipIds(game), std::vector<int>{10});
    EXPECT_EQ(Player(game)["Coin"], 99);
    EXPECT_TRUE(IsOpen(game, "DaoJuGetPanel"));
    Tap(game, Panel + "DaoJuGetPanel/main/CloseBtn");
    game.Send("wait 0.5");
    // Used once, the tool is refused for the rest of the level even when more are held.
    TapCell(game, NextTap(Board(game)));
    Tap(game, MainScreen + "Bottom/Tools/RemoveBtn");
    game.Send("wait 1.2");
    EXPECT_EQ(OnTable(Board(game)), 1);
    player = Player(game);
    EXPECT_EQ(player["RemoveCount"], 0);
    EXPECT_TRUE(player["IsRemove"].get<bool>());
    Tap(game, MainScreen + "Bottom/Tools/RemoveBtn");
    Until(game, "tip 85 0.3");
    EXPECT_EQ(PopTipIds(game), std::vector<int>{85});
    EXPECT_FALSE(IsOpen(game, "DaoJuGetPanel"));
    game.Send("quit");
}

TEST(LevelFlow, TheExtraSlotIsBoughtOnceAndItsSpotGoes) {
    const auto dir = TempDir("slot");
    NewPlayer(dir / "data", [](nlohmann::json& r) { r["Coin"] = 500; });
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    const std::string spot = "Main/Game/Board/Bottom/HeZiAddHolder";
    EXPECT_TRUE(game.Send("find " + spot)["active"].get<bool>());
    Tap(game, spot + "/HeZiAdd1");
    game.Send("wait 0.4");
    ASSERT_TRUE(IsOpen(game, "HeZiAddPanel"));
    Tap(game, Panel + "HeZiAddPanel/main/ContinueBtn");
    game.Send("wait 0.5");
    auto player = Player(game);
    EXPECT_EQ(player["Coin"], 0);
    EXPECT_EQ(player["HeZiCount"], 8);
    EXPECT_FALSE(IsOpen(game, "HeZiAddPanel"));
    EXPECT_FALSE(game.Send("find " + spot)["active"].get<bool>());
    // The slot bought is in the box at once, where the spot was, not from the next level on.
    auto eighth = game.Send("find Main/Game/Board/Bottom/HeZi/8");
    EXPECT_TRUE(eighth["active"].get<bool>()) << eighth.dump();
    auto seventh = game.Send("find Main/Game/Board/Bottom/HeZi/7");
    EXPECT_GT(eighth["x"].get<double>(), seventh["x"].get<double>() + seventh["w"].get<double>() / 2);
    EXPECT_NEAR(eighth["y"].get<double>(), seventh["y"].get<double>(), 1.0);
    game.Send("quit");
}

// Neither a plain quit nor a kill (the task killer, a flat battery) while the revive is on
// offer escapes the loss: the next start is on the same full box with the same offer.
TEST(LevelFlow, ALostLevelLeftUnansweredOffersTheReviveAgainAfterARestart) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        const auto dir = TempDir(killed ? "lost-killed" : "lost-quit");
        NewPlayer(dir / "data", [](nlohmann::json& r) { r["Level"] = 3; });
        nlohmann::json lostBoard;
        {
            GameProcess game(dir / "data");
            ASSERT_TRUE(game.Ready());
            Settle(game);
            LoseLevel(game);
            lostBoard = Board(game);
            ASSERT_TRUE(IsOpen(game, "RevivePanel"));
            if (killed) {
                game.Kill();
            } else {
                game.Send("quit");
                EXPECT_EQ(game.Wait(), 0);
            }
        }
        GameProcess again(dir / "data");
        ASSERT_TRUE(again.Ready());
        Settle(again);
        auto board = Board(again);
        EXPECT_EQ(board["box"], lostBoard["box"]);
        EXPECT_TRUE(board["fail"].get<bool>());
        EXPECT_TRUE(IsOpen(again, "RevivePanel"));
        EXPECT_FALSE(Player(again)["IsRevive"].get<bool>());
        again.Send("quit");
    }
}

TEST(LevelFlow, AWonLevelThreeKeepsThePlayerOnANewLevelThreeBoard) {
    const auto dir = TempDir("level3");
    NewPlayer(dir / "data", [](nlohmann::json& r) {
        r["Level"] = 3;
        r["CellInfosLevel"] = 3;
        // One triple left, in a group that is never refilled (the third group of the top shelf).
        nlohmann::json cells = nlohmann::json::array();
        for (int i = 0; i < 3; ++i)
            cells.push_back({{"Index", i},
                             {"Layer", 0},
                             {"CellId", 7},
                             {"GroupInfo", {{"X", 3}, {"Y", 1}, {"Index", 2}}},
                             {"GroupIndex", i},
                             {"IsActive", true},
                             {"HeZiInfo", nullptr},
                             {"ZhuoZiInfo", nullptr},
                             {"IsInZhuoZi", false}});
        r["CellInfos"] = cells.dump();
    });
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    ASSERT_EQ(Board(game)["cells"].size(), 3u) << "the saved board is restored";
    ASSERT_TRUE(ClearLevel(game));
    Until(game, "panel PassLevelSuccessPanel 1.6");
    game.Send("wait 2.1");  // the report
    Settle(game);
    Until(game, "panel PassLevelPanel closed 2.1");  // the transition lays out the board
    auto player = Player(game);
    EXPECT_EQ(player["Level"], 3) << "levels stay at 3";
    auto board = Board(game);
    EXPECT_EQ(board["level"], 3);
    EXPECT_GT(board["cells"].size(), 100u) << "a new level-3 board";
    game.Send("quit");
}
