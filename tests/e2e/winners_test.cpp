// The ranking, the winner lines and the rating prompt end to end: the real program through its
// automation port, against the reference service (behind a proxy that records the requests and
// sets how many winner lines each answer brings).
#include "WinnersSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace winners;

namespace {

const std::string Main = "Main/UI/Layer2/MainPanel/";
const std::string Ranking = "Main/UI/Layer2/RankingPanel/main/List/Viewport/Content/";

std::vector<std::string> Names(GameProcess& game) {
    return play::Player(game)["RankingNames"].get<std::vector<std::string>>();
}

// The ranking names belong to places and are kept in the record as soon as they are made (a
// kill after the first answer keeps them): a longer ranking in a later run keeps the first
// twenty and adds five. Medals for the first three places, then numbers, on
// rows alternating white and light blue.
TEST(Winners, ARankingOfTwentyThenTwentyFiveKeepsTheFirstTwentyNamesAcrossARestart) {
    const auto dir = play::TempDir("ranking");
    std::vector<std::string> first;
    {
        service::GameService gameService;
        ASSERT_TRUE(StartService(gameService, dir / "service.db", 20)) << gameService.LastError();
        NewPlayer(dir / "data", ServiceArgs(gameService));
        WinnersProxy proxy(gameService.Port(), {});
        GameProcess game(dir / "data", proxy.Args());
        ASSERT_TRUE(game.Ready());
        play::Settle(game);
        first = Names(game);
        ASSERT_EQ(first.size(), 20u);
        ASSERT_TRUE(game.Send("tap " + Main + "Top/Side/RankingBtn").value("ok", false));
        play::Settle(game);
        ASSERT_TRUE(play::IsOpen(game, "RankingPanel"));
        EXPECT_EQ(Find(game, Ranking + "RankingCell_19/Player")["text"], "Player_" + first[19]);
        EXPECT_FALSE(Find(game, Ranking + "RankingCell_20").value("ok", true));
        EXPECT_EQ(proxy.Count(RankingPath), 1) << "asked once at start-up; the panel uses the answer";
        game.Kill();  // the names were kept when they were made, not at the next save
    }
    service::GameService gameService;
    ASSERT_TRUE(StartService(gameService, dir / "service.db", 25)) << gameService.LastError();
    WinnersProxy proxy(gameService.Port(), {});
    GameProcess game(dir / "data", proxy.Args());
    ASSERT_TRUE(game.Ready());
    play::Settle(game);
    std::vector<std::string> names = Names(game);
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 20), first);
    ASSERT_TRUE(game.Send("show RankingPanel").value("ok", false));
    play::Settle(game);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Find(game, Ranking + "RankingCell_" + std::to_string(i) + "/Player")["text"],
                  "Player_" + names[i])
            << i;
    // Second place: the medal numbered 2 on light blue; fifth place: the number 5 on white.
    auto medal = Find(game, Ranking + "RankingCell_1/RankingImage");
    EXPECT_TRUE(medal["active"].get<bool>());
    EXPECT_EQ(medal["sprite"], "Atlas/RankingPanel/ranking2");
    EXPECT_FALSE(Find(game, Ranking + "RankingCell_1/Ranking")["active"].get<bool>());
    EXPECT_EQ(Find(game, Ranking + "RankingCell_1/BG")["color"], "#D3F2FFFF");
    auto place = Find(game, Ranking + "RankingCell_4/Ranking");
    EXPECT_TRUE(place["active"].get<bool>());
    EXPECT_EQ(place["text"], "5");
    EXPECT_FALSE(Find(game, Ranking + "RankingCell_4/RankingImage")["active"].get<bool>());
    EXPECT_EQ(Find(game, Ranking + "RankingCell_4/BG")["color"], "#FFFFFFFF");
    ASSERT_TRUE(game.Send("tap Main/UI/Layer2/RankingPanel/main/CloseBtn").value("ok", false));
    game.Send("frames 2");
    EXPECT_FALSE(play::IsOpen(game, "RankingPanel")) << "closed at once";
    game.Send("quit");
}

// The first answer brings 14 lines: the ticker's eleventh line is read at position 10, with
// fewer than five unread lines left, so it asks for more (once) and shows line 10.
TEST(Winners, TheTickerWithIndexTenAndFourteenLinesAsksForMoreAndShowsLineTen) {
    WinnersGame session;
    ASSERT_NO_FATAL_FAILURE(session.Start("ticker", {14, 20}));
    GameProcess& game = session.Game();
    EXPECT_EQ(session.Proxy->Count(WinnersPath), 2);
    nlohmann::json state = Winners(game);
    ASSERT_EQ(state["lines"].size(), 34u) << "14 and the 20 asked for";
    EXPECT_EQ(state["index"], 14);
    nlohmann::json ticker = MainTicker(state);
    ASSERT_TRUE(ticker.is_object()) << state.dump();
    ASSERT_EQ(ticker["lines"].size(), 15u);
    const nlohmann::json& eleventh = ticker["lines"][10];
    const nlohmann::json& line = state["lines"][10];
    EXPECT_EQ(eleventh["name"], "11");
    EXPECT_EQ(Find(game, Main + "Top/PMDPro/BG/ScrollView/11/Text")["text"], eleventh["text"]);
    const std::string text = eleventh["text"];
    EXPECT_NE(text.find("<color=#FFEA8F>" + line["Player"].get<std::string>() + "</color>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("$" + line["Count"].get<std::string>()), std::string::npos) << text;
    EXPECT_NE(text.find(" " + line["Times"].get<std::string>()), std::string::npos) << text;

    // The winners list holds every line.
    ASSERT_TRUE(game.Send("tap " + Main + "Top/PMDPro/PMDBtn").value("ok", false));
    game.Send("frames 2");
    ASSERT_TRUE(play::IsOpen(game, "PMDPanel"));
    const std::string rows = "Main/UI/Layer2/PMDPanel/main/List/Viewport/Content/";
    EXPECT_TRUE(Find(game, rows + "PMDCell_33/Tip")["active"].get<bool>());
    EXPECT_FALSE(Find(game, rows + "PMDCell_34").value("ok", true));
    ASSERT_TRUE(game.Send("tap " + Main + "Top/PMDPro/PMDBtn").value("ok", false));
    game.Send("frames 2");
    EXPECT_FALSE(play::IsOpen(game, "PMDPanel"));
}

// 38 lines, then 23: the refill is asked for when line 34 is read, and its answer brings the
// store to 61 lines; the oldest 30 go and the reading position moves from 35 to 5 while the
// ticker goes on scrolling and reading.
TEST(Winners, AStoreBroughtToSixtyOneDropsThirtyAndTheIndexMovesFrom35To5WhileTheTickersRun) {
    WinnersGame session;
    ASSERT_NO_FATAL_FAILURE(session.Start("cut", {38, 23}));
    GameProcess& game = session.Game();
    WinnersProxy& proxy = *session.Proxy;
    ASSERT_EQ(Winners(game)["index"], 15);
    // About 2.2 s a line: position 35 comes some 45 s later.
    for (int i = 0; i < 240 && proxy.Count(WinnersPath) < 2; ++i)
        game.Send("wait 0.25");
    ASSERT_EQ(proxy.Count(WinnersPath), 2);
    nlohmann::json before = Winners(game);
    ASSERT_EQ(before["lines"].size(), 38u) << "the answer is still on its way";
    ASSERT_EQ(before["index"], 35);
    play::Settle(game);
    nlohmann::json after = Winners(game);
    ASSERT_EQ(after["lines"].size(), 31u);
    EXPECT_EQ(after["index"], 5);
    EXPECT_EQ(after["lines"][0], before["lines"][30]);
    EXPECT_EQ(after["lines"][7], before["lines"][37]);

    // Still running: the next line to wrap shows what was line 35.
    const nlohmann::json lines = MainTicker(after)["lines"];
    nlohmann::json later = WaitForWinners(game, 5, [&](const nlohmann::json& s) { return s["index"] == 6; });
    ASSERT_EQ(later["index"], 6);
    const nlohmann::json moved = MainTicker(later)["lines"];
    int wrapped = -1;
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (moved[i]["text"] != lines[i]["text"]) wrapped = static_cast<int>(i);
    ASSERT_GE(wrapped, 0);
    EXPECT_NE(
        moved[wrapped]["text"].get<std::string>().find(after["lines"][5]["Player"].get<std::string>() + "<"),
        std::string::npos);
    EXPECT_NE(moved[0]["y"], lines[0]["y"]);

    // A strip opened now reads the cut store too: the line the ticker shows next, then on.
    ASSERT_TRUE(game.Send("show DayCoinPanel").value("ok", false));
    game.Send("frames 2");
    auto strip = [&] {
        const nlohmann::json s = Winners(game);
        for (const auto& t : s["tickers"])
            if (t["main"] == false) return std::pair{s, t};
        return std::pair{s, nlohmann::json()};
    };
    auto [now, opened] = strip();
    ASSERT_TRUE(opened.is_object()) << now.dump();
    const std::string next = now["lines"][now["index"].get<int>()]["Player"];
    EXPECT_NE(opened["lines"][0]["text"].get<std::string>().find(next + "<"), std::string::npos);
    EXPECT_TRUE(opened["lines"][0]["shown"].get<bool>());
    game.Send("wait 1.8");
    EXPECT_NE(strip().second["lines"][0]["y"], opened["lines"][0]["y"]) << "the strip scrolls";
}

// Ticker strips live in the daily coin and lucky box panels; with no winner lines at all they
// show nothing, and they ask for lines.
TEST(Winners, AnEmptyStoreHidesTheStripTexts) {
    WinnersGame session;
    ASSERT_NO_FATAL_FAILURE(session.Start("strip", {}, 0));  // every answer without lines
    GameProcess& game = session.Game();
    const int asked = session.Proxy->Count(WinnersPath);
    for (const char* host : {"DayCoinPanel", "LuckyBoxPanel"})
        ASSERT_TRUE(game.Send(std::string("show ") + host).value("ok", false)) << host;
    play::Settle(game);
    for (double wait : {0.0, 3.0}) {  // at once, and a turn later
        game.Send("wait " + std::to_string(wait));
        const nlohmann::json state = Winners(game);
        EXPECT_TRUE(state["lines"].empty());
        int strips = 0;
        for (const auto& t : state["tickers"]) {
            if (t["main"] == true) continue;
            ++strips;
            for (const auto& line : t["lines"])
                EXPECT_FALSE(line["shown"].get<bool>()) << t.dump();
        }
        EXPECT_EQ(strips, 2) << state.dump();
    }
    EXPECT_GT(session.Proxy->Count(WinnersPath), asked) << "the strips asked for lines";
}

// The review is asked for when the confirmed rating reaches R2 (4 from the service): the fourth
// star does, the third does not.
TEST(Winners, TheFourthStarConfirmedOpensTheReviewTheThirdDoesNot) {
    const auto dir = play::TempDir("rate");
    play::NewPlayer(dir / "data", [](nlohmann::json&) {});
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    play::Settle(game);
    ASSERT_EQ(play::Player(game)["ConfigS2CData"]["R2"], 4);
    const std::string panel = "Main/UI/Layer2/AppraisePanel/main/";
    for (auto [star, reviews] : {std::pair{4, 1}, std::pair{3, 1}}) {
        SCOPED_TRACE(star);
        ASSERT_TRUE(game.Send("show AppraisePanel").value("ok", false));
        game.Send("wait 0.5");
        EXPECT_EQ(Find(game, panel + "Stars/Star1")["sprite"], "Atlas/AppraisePanel/star")
            << "one star at first";
        EXPECT_EQ(Find(game, panel + "Stars/Star2")["sprite"], "Atlas/AppraisePanel/starBg");
        ASSERT_TRUE(game.Send("tap " + panel + "Stars/Star" + std::to_string(star)).value("ok", false));
        game.Send("wait 0.3");
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(Find(game, panel + "Stars/Star" + std::to_string(i))["sprite"],
                      i <= star ? "Atlas/AppraisePanel/star" : "Atlas/AppraisePanel/starBg")
                << i;
        ASSERT_TRUE(game.Send("tap " + panel + "SureBtn").value("ok", false));
        game.Send("wait 0.5");
        EXPECT_FALSE(play::IsOpen(game, "AppraisePanel"));
        EXPECT_EQ(play::State(game, "host")["reviewRequests"], reviews);
    }
    game.Send("quit");
}

TEST(Winners, GoldHiddenModeSendsNoMarqueeRequest) {
    WinnersGame session;
    ASSERT_NO_FATAL_FAILURE(session.Start("hidden", {}, 20, {"--hide-gold"}));
    GameProcess& game = session.Game();
    game.Send("wait 5");
    play::Settle(game);
    EXPECT_GT(session.Proxy->Count(RankingPath), 0) << "the game did talk to the service";
    EXPECT_EQ(session.Proxy->Count(WinnersPath), 0);
    EXPECT_FALSE(Find(game, Main + "Top/PMDPro")["active"].get<bool>());
    EXPECT_FALSE(Find(game, Main + "Top/Side/RankingBtn")["active"].get<bool>());
    EXPECT_TRUE(MainTicker(Winners(game)).is_null());
}

}  // namespace
