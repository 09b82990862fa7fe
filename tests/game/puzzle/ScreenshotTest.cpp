// Each level's board drawn headless to a PNG under the build folder (look at them).
#include "tests/game/puzzle/PuzzleFixture.h"

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

namespace puzzletest {
namespace {

class ScreenshotTest : public PuzzleTest {};

TEST_F(ScreenshotTest, EveryLevelsBoardIsDrawn) {
    ASSERT_TRUE(engine::InitVideo(true));
    const std::filesystem::path dir = std::filesystem::path(SHELFMATCH_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Restart();
        StartAt(level);
        // A little play so that the box (and at level 3 the table) shows something.
        for (int n = 0; n < (level == 3 ? 5 : 2); ++n)
            ASSERT_TRUE(TapAndLand(Choose()));
        if (level == 3) {
            ASSERT_TRUE(Core().HeZiRemoveCellInfo());
            ASSERT_TRUE(TapAndLand(Choose()));
        }
        RunUntilSettled();
        Loop().RunSeconds(0.2);
        auto renderer = engine::Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
        renderer->Render(*Loop().Scene());
        const std::string file = (dir / ("puzzle_level" + std::to_string(level) + ".png")).string();
        ASSERT_TRUE(renderer->SaveScreenshot(file));
        SDL_Surface* shot = IMG_Load(file.c_str());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, 1080);
        EXPECT_EQ(shot->h, 1920);
        SDL_FreeSurface(shot);
    }
}

}  // namespace
}  // namespace puzzletest
