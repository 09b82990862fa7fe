#include "platform/desktop/VideoOverlay.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "game/core/Singleton.h"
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
    engine::EngineState::Start();
    auto& loop = engine::FrameLoop::Instance();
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
    EXPECT_LT(backdrop.R + backdrop.G + backdrop.B, 90);        // dimmed
    EXPECT_TRUE(near(PixelAt(shot, 266, 560), {191, 191, 0}));  // second bar: yellow
    EXPECT_TRUE(near(PixelAt(shot, 951, 560), {0, 0, 191}));    // last bar: blue
    // Skip and Fail are the game's pill buttons (400 x 150, centred 230 px either side of the
    // middle, 520 px below it): rounded corners that show the backdrop, a face in the button's
    // tone over a darker lip, and a white bold caption ringed in the tone's dark shade.
    struct ButtonLook {
        const char* Name;
        int CentreX, CentreY;
        int Tone;  // the channel that dominates the face: 0 red, 1 green
    };
    for (const ButtonLook& b :
         {ButtonLook{"Skip", 540 - 230, 960 + 520, 1}, ButtonLook{"Fail", 540 + 230, 960 + 520, 0}}) {
        SCOPED_TRACE(b.Name);
        auto channel = [](Rgb c, int i) { return i == 0 ? c.R : i == 1 ? c.G : c.B; };
        const Rgb face = PixelAt(shot, b.CentreX - 150, b.CentreY - 10);
        for (int other = 0; other < 3; ++other) {
            if (other == b.Tone) continue;
            EXPECT_GT(channel(face, b.Tone), channel(face, other) + 60) << "face of the wrong tone";
        }
        const Rgb corner = PixelAt(shot, b.CentreX - 198, b.CentreY - 73);
        EXPECT_LT(corner.R + corner.G + corner.B, 90) << "square corners: not a pill";
        const Rgb lip = PixelAt(shot, b.CentreX, b.CentreY + 65);
        EXPECT_LT(lip.R + lip.G + lip.B, face.R + face.G + face.B - 60) << "no darker lip under the face";
        int white = 0, ring = 0;
        for (int y = b.CentreY - 45; y < b.CentreY + 25; ++y)
            for (int x = b.CentreX - 80; x < b.CentreX + 80; ++x) {
                const Rgb c = PixelAt(shot, x, y);
                if (c.R > 235 && c.G > 235 && c.B > 235) {
                    ++white;
                } else if (channel(c, b.Tone) < channel(face, b.Tone) - 60 &&
                           channel(c, b.Tone) > channel(c, 2) + 20) {
                    ++ring;  // the outline: darker than the face, in the same tone
                }
            }
        EXPECT_GT(white, 600) << "no white caption";
        EXPECT_GT(ring, 300) << "the caption has no outline";
    }
    // A third of the countdown has passed: the bar is filled from the left about that far.
    EXPECT_TRUE(near(PixelAt(shot, 140 + 200, 1180), {255, 199, 51}));
    EXPECT_FALSE(near(PixelAt(shot, 140 + 500, 1180), {255, 199, 51}));
    SDL_FreeSurface(shot);

    host.reset();
    engine::EngineState::Reset();
    game::SingletonRegistry::ResetAll();
    engine::Audio::Close();
}

}  // namespace
