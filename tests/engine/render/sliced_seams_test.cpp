#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;

// A 9-sliced picture under a node that is being scaled (a panel opening) must cover its whole
// rectangle: pieces that meet at fractional pixel positions used to leave background seams.
TEST(SlicedImage, NoSeamsAtAnyScale) {
    engine::EngineState::Start();
    auto renderer = Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->ClearColor = {0, 0, 1, 1};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    auto sprite = std::make_shared<Sprite>(s, "red");
    sprite->BorderLeft = sprite->BorderRight = sprite->BorderTop = sprite->BorderBottom = 16;

    Node* panel = FrameLoop::Instance().Scene()->CreateChild("Panel");
    Node* frame = panel->CreateChild("Frame");
    frame->SetSize({601, 403});
    auto* image = frame->AddComponent<Image>();
    image->SetSprite(sprite);
    image->ImageType = Image::Type::Sliced;
    for (float scale : {1.f, 0.937f, 0.5013f, 1.0777f}) {
        panel->SetLocalScale(scale);
        panel->SetLocalPosition({0.37f, -0.61f, 0});
        renderer->Render(*FrameLoop::Instance().Scene());
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(renderer->Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
        // Inside the drawn rectangle, one pixel in from its edges, every pixel is the picture's red.
        int halfW = static_cast<int>(601 * scale / 2) - 2, halfH = static_cast<int>(403 * scale / 2) - 2;
        int blue = 0;
        for (int y = 960 - halfH; y <= 960 + halfH; ++y)
            for (int x = 540 - halfW; x <= 540 + halfW; ++x) {
                const Uint8* p = static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4;
                if (p[2] > 128) ++blue;
            }
        EXPECT_EQ(blue, 0) << "scale " << scale;
        SDL_FreeSurface(out);
    }
    renderer.reset();
    engine::EngineState::Reset();
}
