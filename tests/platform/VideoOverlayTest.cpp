#include "platform/desktop/VideoOverlay.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/time/FrameLoop.h"
#include "game/app/core/Singleton.h"
#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"
#include "game/host/SdkManager.h"
#include "platform/desktop/DesktopHost.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Rgb {
    int R, G, B;
};

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Uint32 v;
    std::memcpy(&v, p, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// The overlay drawn headless, as the screenshot command of the automation port draws it.
TEST(VideoOverlayPicture, RewardedVideoCoversTheScreenWithItsPictureAndButtons) {
    game::SingletonRegistry::ResetAll();
    engine::Audio::Open(engine::Audio::Mode::Silent);
    auto& loop = engine::FrameLoop::Instance();
    loop.Init();
    engine::Node::SceneRoot()->CreateChild(HostCallback::ObjectName)->AddComponent<HostCallback>();
    // Something bright behind the overlay shows whether the backdrop dims it.
    platform::DesktopHost::Options o;
    o.Headless = true;
    o.VideoSeconds = 3;
    auto host = std::make_shared<platform::DesktopHost>(o);
    AndroidSdk::SetHost(host);
    SdkManager::Instance().onVideoPlay([](bool) {});
    loop.RunSeconds(1);

    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_TRUE(renderer);
    renderer->Render(*loop.Scene());
    const std::string file = std::string(SHELFMATCH_BINARY_DIR) + "/screenshots/video_overlay.png";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(renderer->SaveScreenshot(file));

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1080);
    EXPECT_EQ(shot->h, 1920);
    auto near = [](Rgb c, Rgb want) {
        return std::abs(c.R - want.R) <= 12 && std::abs(c.G - want.G) <= 12 && std::abs(c.B - want.B) <= 12;
    };
    Rgb backdrop = PixelAt(shot, 40, 1880);
    EXPECT_LT(backdrop.R + backdrop.G + backdrop.B, 90);         // dimmed
    EXPECT_TRUE(near(PixelAt(shot, 266, 560), {191, 191, 0}));   // second bar: yellow
    EXPECT_TRUE(near(PixelAt(shot, 951, 560), {0, 0, 191}));     // last bar: blue
    EXPECT_TRUE(near(PixelAt(shot, 130, 1420), {51, 158, 89}));  // Skip, beside its caption
    EXPECT_TRUE(near(PixelAt(shot, 590, 1420), {199, 61, 61}));  // Fail, beside its caption
    // A third of the countdown has passed: the bar is filled from the left about that far.
    EXPECT_TRUE(near(PixelAt(shot, 140 + 200, 1180), {255, 199, 51}));
    EXPECT_FALSE(near(PixelAt(shot, 140 + 500, 1180), {255, 199, 51}));
    SDL_FreeSurface(shot);

    AndroidSdk::SetHost(nullptr);
    host.reset();
    loop.Shutdown();
    game::SingletonRegistry::ResetAll();
    engine::Audio::Close();
}

}  // namespace
