// A running scene for widget tests: frame loop on the virtual clock, pointer input through
// the real event system, templates built from JSON, and an offscreen renderer to read pixels.
#pragma once

#include "engine/input/EventSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/UiComponents.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

struct Rgba {
    int R = 0, G = 0, B = 0, A = 0;
};

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InitVideo(true);
        engine::EngineState::Start();
        engine::RegisterUiComponents();
    }
    void TearDown() override {
        renderer.reset();
        engine::EngineState::Reset();
    }

    engine::Node* Scene() { return engine::FrameLoop::Instance().Scene(); }

    // Builds a subtree from JSON under the scene (or `parent`), references bound, awake.
    engine::Node* Add(const std::string& json, engine::Node* parent = nullptr) {
        auto tree = engine::Templates::Build(nlohmann::json::parse(json), "test");
        engine::TemplateRefs::BindAll(*tree);
        return (parent ? parent : Scene())->AddChild(std::move(tree));
    }

    // Centre of a node's rectangle in design pixels (origin top left, y down).
    static engine::Vec2 ScreenCentre(const engine::Node* n) {
        const engine::Rect r = n->LocalRect();
        return engine::DrawList::ScreenFromWorld().Apply(n->LocalToWorld({r.X + r.W / 2, r.Y + r.H / 2}));
    }

    void Frames(int n) { engine::FrameLoop::Instance().RunFrames(n); }
    void Tap(engine::Vec2 p) {
        engine::EventSystem::Instance().Tap(p);
        Frames(2);
    }
    // Press at `from`, move to `to` in `steps` frames, release.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 6, bool release = true) {
        auto& events = engine::EventSystem::Instance();
        events.PointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            events.PointerMove(from + (to - from) * t);
            Frames(1);
        }
        if (release) {
            events.PointerUp(to);
            Frames(1);
        }
    }

    // Draws the scene offscreen and keeps the frame for Pixel().
    void Render() {
        if (!renderer) renderer = engine::Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
        renderer->Render(*Scene());
        frame.assign(static_cast<std::size_t>(Width * Height * 4), 0);
        SDL_RenderReadPixels(renderer->Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.data(), Width * 4);
    }
    Rgba Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width || y >= Height || frame.empty()) return {};
        const Uint8* p = frame.data() + (static_cast<std::size_t>(y) * Width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The first and last column in [x0, x1) with a pixel in rows [y0, y1) that passes `match`
    // (-1, -1 when none does).
    template <class F> std::pair<int, int> InkColumns(int x0, int x1, int y0, int y1, F match) const {
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (match(Pixel(x, y))) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    static constexpr int Width = 1080, Height = 1920;
    std::vector<Uint8> frame;
    std::unique_ptr<engine::Renderer> renderer;
};

inline bool Reddish(const Rgba& p) {
    return p.R > 160 && p.G < 110 && p.B < 110;
}

}  // namespace uitest
