// The lucky box crosses the play screen in a lane of its own: while it crosses, a tap on any cell
// a player may tap reaches that cell, on every common screen shape; during the tutorial it
// stays out of sight.
#include "PlaySupport.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using namespace play;

namespace {
const std::string LuckyBox = "Main/UI/Layer2/MainPanel/LuckyLane/Carrier/LuckyBoxBtn";

struct Box {
    double X, Y, W, H;
};
Box BoxOf(const nlohmann::json& found) {
    return {found["x"].get<double>(), found["y"].get<double>(), found["w"].get<double>(),
            found["h"].get<double>()};
}
bool Overlap(const Box& a, const Box& b) {
    return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}
bool Tappable(const nlohmann::json& cell) {
    return cell["Box"] == -1 && !cell["Covered"].get<bool>() && cell["Shown"].get<bool>();
}
}  // namespace

TEST(LuckyBox, ATapOnAnyCellWhileItCrossesReachesTheCell) {
    struct Case {
        const char* Window;
        double CanvasWidth;
    } cases[] = {{"1080x1920", 1080}, {"1080x2400", 1080}, {"1920x1080", 3413}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Window);
        const auto dir = TempDir(std::string("lucky-") + c.Window);
        NewPlayer(dir / "data", [](nlohmann::json& r) { r["Level"] = 3; });
        GameProcess game(dir / "data", {"--window", c.Window});
        ASSERT_TRUE(game.Ready());
        Settle(game);
        game.Send("wait 5");  // the crossing starts 5 s after the screen opens and takes 20 s
        int onScreen = 0, taps = 0;
        for (int second = 0; second < 20; ++second) {
            game.Send("wait 1");
            const Box lucky = BoxOf(game.Send("find " + LuckyBox));
            if (lucky.X > 0 && lucky.X + lucky.W < c.CanvasWidth) ++onScreen;
            int nearest = -1;
            double nearestDistance = 1e9;
            std::string covered, missed;  // cells under the box; taps that went elsewhere
            const nlohmann::json board = Board(game);
            for (const auto& cell : board["cells"]) {
                if (!Tappable(cell)) continue;
                const std::string index = std::to_string(cell["Index"].get<int>());
                const nlohmann::json found = game.Send("findcell " + index);
                const Box r = BoxOf(found);
                if (Overlap(r, lucky)) covered += " " + index;
                // The real hit test takes a tap anywhere on the cell to the cell.
                for (auto [fx, fy] : {std::pair{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}}) {
                    const auto hit = game.Send("hit " + std::to_string(r.X + fx * r.W) + " " +
                                               std::to_string(r.Y + fy * r.H));
                    if (hit["hit"] != found["name"]) missed += " " + index + "->" + hit["hit"].dump();
                }
                const double distance = std::abs(r.Y - lucky.Y) + std::abs(r.X - lucky.X);
                if (distance < nearestDistance) nearest = cell["Index"], nearestDistance = distance;
            }
            EXPECT_EQ(covered, "") << "cells under the lucky box at second " << second;
            EXPECT_EQ(missed, "") << "taps that missed their cell at second " << second;
            // Now and then a real tap on the cell nearest the box: it flies into the box.
            if (second % 3 == 1 && taps < 6 && nearest >= 0) {
                const auto tap = game.Send("tapcell " + std::to_string(nearest));
                EXPECT_EQ(tap["hit"], "cell_" + std::to_string(nearest));
                ++taps;
            }
        }
        EXPECT_GE(onScreen, 10) << "the lucky box did not cross the screen";
        EXPECT_EQ(taps, 6);
        EXPECT_FALSE(IsOpen(game, "LuckyBoxPanel"));
        game.Send("quit");
    }
}

TEST(LuckyBox, StaysOutOfSightWhileTheTutorialRuns) {
    const auto dir = TempDir("lucky-tutorial");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    ASSERT_TRUE(Player(game)["GuideIndex"].get<int>() < 4);
    for (int second = 0; second < 25; second += 5) {
        game.Send("wait 5");
        EXPECT_FALSE(game.Send("find " + LuckyBox)["active"].get<bool>()) << "after " << second + 5 << " s";
    }
    game.Send("quit");
}
