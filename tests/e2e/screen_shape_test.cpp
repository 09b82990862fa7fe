// The game on every common screen shape: the canvas takes the screen's shape (no bars), the
// board's parts keep their order from the shelves down to the box, clear of each other and of
// the bars' buttons, the tiles stay large, and a tap on a cell reaches it through the real
// pointer path.
#include "GameProcess.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
ScratchDir TempDir(const std::string& name) {
    return ScratchDir("shape-" + name);
}

// Red, green, blue of one pixel of an RGBA32 picture.
SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST(ScreenShape, EveryShapeFillsTheScreenAndACellTapFlies) {
    struct Case {
        const char* Window;
        int CanvasW, CanvasH;
    } cases[] = {
        {"1080x1920", 1080, 1920},  // 9:16
        {"1080x2160", 1080, 2160},  // 1:2
        {"1080x2400", 1080, 2400},  // 9:20, most phones sold now
        {"1920x1080", 3413, 1920},  // a desktop window: wider, the height stays
        {"1536x2048", 1440, 1920},  // a tablet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Window);
        const auto dir = TempDir(c.Window);
        GameProcess game(dir / "data", {"--window", c.Window});
        ASSERT_TRUE(game.Ready());
        ASSERT_TRUE(game.Send("settle 20").value("settled", false));

        fs::path png = dir / "shot.png";
        ASSERT_TRUE(game.Send("screenshot " + png.string()).value("ok", false));
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        ASSERT_NE(raw, nullptr);
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, c.CanvasW);
        EXPECT_EQ(shot->h, c.CanvasH);
        // The wall reaches every corner: no black bars (the tutorial only dims it).
        for (auto [x, y] :
             {std::pair{0, 0}, {shot->w - 1, 0}, {0, shot->h - 1}, {shot->w - 1, shot->h - 1}}) {
            SDL_Color px = PixelAt(shot, x, y);
            EXPECT_GT(px.r + px.g + px.b, 90) << "corner " << x << "," << y;
        }
        SDL_FreeSurface(shot);

        // From the top: the shelves, the table's row, the box, each clear of the next, the box
        // near the bottom and clear of the tool buttons wherever they are.
        auto rect = [&](const std::string& path) {
            auto found = game.Send("find " + path);
            EXPECT_TRUE(found.value("ok", false)) << path << ": " << found.dump();
            return found;
        };
        auto bottom = [](const nlohmann::json& r) { return r["y"].get<double>() + r["h"].get<double>(); };
        auto overlap = [](const nlohmann::json& a, const nlohmann::json& b) {
            return a["x"].get<double>() < b["x"].get<double>() + b["w"].get<double>() &&
                   b["x"].get<double>() < a["x"].get<double>() + a["w"].get<double>() &&
                   a["y"].get<double>() < b["y"].get<double>() + b["h"].get<double>() &&
                   b["y"].get<double>() < a["y"].get<double>() + a["h"].get<double>();
        };
        auto box = rect("Main/Game/Board/Bottom/HeZiBack");
        auto table = rect("Main/Game/Board/Bottom/ZhuoZiBack");
        auto shelf = rect("Main/Game/Board/HuoJia1/Cabinet");
        EXPECT_NEAR(box["x"].get<double>() + box["w"].get<double>() / 2, c.CanvasW / 2.0, 1.0);
        EXPECT_LT(c.CanvasH - bottom(box), 0.2 * c.CanvasH) << "the box keeps to the bottom";
        EXPECT_LE(bottom(shelf), table["y"].get<double>());
        EXPECT_LE(bottom(table), box["y"].get<double>());
        for (const char* tool : {"RemoveBtn", "UndoBtn", "RefreshBtn"})
            EXPECT_FALSE(overlap(box, rect(std::string("Main/UI/Layer2/MainPanel/Bottom/Tools/") + tool)))
                << tool;
        EXPECT_FALSE(overlap(box, rect("Main/UI/Layer2/MainPanel/Bottom/SettingBtn")));
        for (const char* button : {"RankingBtn", "InfoBtn", "TaskBtn", "ReplayBtn"})
            EXPECT_FALSE(overlap(shelf, rect(std::string("Main/UI/Layer2/MainPanel/Top/Side/") + button)))
                << button;

        // A tile is large enough to tap on every shape: at least 75 of the screen's own pixels.
        int windowW = 0, windowH = 0;
        ASSERT_EQ(std::sscanf(c.Window, "%dx%d", &windowW, &windowH), 2);
        auto guideCell = game.Send("state board")["state"]["board"]["guideCell"];
        ASSERT_TRUE(guideCell.is_number());
        auto tile = game.Send("findcell " + std::to_string(guideCell.get<int>()));
        EXPECT_GE(tile["h"].get<double>() * windowH / c.CanvasH, 75.0);

        // A tap on the cell the tutorial points at goes through the hit test to it, and it flies.
        auto board = game.Send("state board")["state"]["board"];
        ASSERT_TRUE(board["guideCell"].is_number());
        int index = board["guideCell"];
        auto tap = game.Send("tapcell " + std::to_string(index));
        ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
        EXPECT_FALSE(tap["hit"].is_null());
        game.Send("wait 1");
        bool inBox = false;
        nlohmann::json after = game.Send("state board")["state"]["board"];
        for (auto& cell : after["cells"])
            if (cell["Index"] == index) inBox = cell["Box"] != -1;
        EXPECT_TRUE(inBox) << "cell " << index << " did not fly into the box";
        game.Send("quit");
    }
}
