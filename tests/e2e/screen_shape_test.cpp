// The game on every common screen shape: the canvas takes the screen's shape (no bars), the
// board's parts keep their place at the top, in the middle and at the bottom, and a tap on a
// cell reaches it through the real pointer path.
#include "GameProcess.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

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

        // The box sits at the bottom whatever the height; the shelves stay in the middle.
        auto box = game.Send("find Main/Game/Board/Bottom/HeZiBack");
        ASSERT_TRUE(box.value("ok", false)) << box.dump();
        double boxBottom = box["y"].get<double>() + box["h"].get<double>();
        EXPECT_NEAR(c.CanvasH - boxBottom, 1920 / 2.0 - (535 + 82), 2.0);
        EXPECT_NEAR(box["x"].get<double>() + box["w"].get<double>() / 2, c.CanvasW / 2.0, 1.0);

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
