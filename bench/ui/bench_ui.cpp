// Frame time of a full panel screen: a panel frame with 200 labels in the game's sixteen
// languages, numbers and gold amounts, drawn offscreen by SDL's software renderer (the
// slowest target the game has). "Cached" is the steady state of a screen that stays open
// (text layouts come from the cache); "Cold" lays every label out again each frame.
// Reports the median and 95th percentile frame time in milliseconds.
#include "game/ui/UIUtil.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const char* const Texts[] = {"你好，朋友",   "Hello there",  "こんにちは",     "Olá, tudo bem",
                             "안녕하세요",   "Hallo Welt",   "Bonjour à tous", "Halo teman",
                             "Привет, друг", "নমস্কার বন্ধু",   "नमस्ते दोस्त",      "مرحبا بك",
                             "خوش آمدید",    "¡Hola amigo!", "नमस्ते",           "Kumusta ka"};
const char* const Cultures[] = {"hi-IN", "ar-SA", "ja-JP", "ru-RU", "bn-BD", "en-US", "pt-BR", "ko-KR"};

struct Screen {
    std::unique_ptr<engine::Renderer> renderer;
    std::vector<engine::Label*> labels;

    explicit Screen(bool frameOn = true, int labelCount = 200) {
        engine::FrameLoop::Instance().Init();
        renderer = engine::Renderer::CreateOffscreen();
        engine::Node* root = engine::FrameLoop::Instance().Scene();
        engine::Node* panel = root->CreateChild("Panel");
        panel->SetSize({1040, 1880});
        if (frameOn) {
            auto* frame = panel->AddComponent<engine::Image>();
            frame->SetSprite(engine::Sprite::Load("Atlas/UI/panel"));
            frame->ImageType = engine::Image::Type::Sliced;
        }
        // 4 columns x 50 rows of labels, 36 px apart.
        for (int i = 0; i < labelCount; ++i) {
            const int column = i % 4, row = i / 4;
            engine::Node* n = panel->CreateChild(std::string("L").append(std::to_string(i)));
            n->SetSize({240, 36});
            n->SetLocalPosition(
                {-375.f + 250.f * static_cast<float>(column), 882.f - 36.f * static_cast<float>(row), 0});
            auto* label = n->AddComponent<engine::Label>();
            label->FontSize = 26;
            label->Wrap = false;
            label->SetColor({0.35f, 0.2f, 0.06f, 1});
            if (i % 5 == 3)
                label->Text = UIUtil::GoldFormat(std::to_string(1000 + i * 37) + ".5", Cultures[i % 8]);
            else if (i % 5 == 4)
                label->Text = "<color=#E23A3F>x" + std::to_string(i) + "</color> Coins";
            else
                label->Text = Texts[i % 16];
            labels.push_back(label);
        }
    }
    ~Screen() {
        renderer.reset();
        engine::FrameLoop::Instance().Shutdown();
    }
};

void Report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// Draws one frame per iteration and reports the median and p95 frame times.
void TimeFrames(benchmark::State& state, Screen& screen) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        screen.renderer->Render(*engine::FrameLoop::Instance().Scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, ms);
}

void BM_PanelScreen200LabelsCached(benchmark::State& state) {
    Screen screen;
    screen.renderer->Render(*engine::FrameLoop::Instance().Scene());  // first frame lays everything out
    TimeFrames(state, screen);
}
BENCHMARK(BM_PanelScreen200LabelsCached)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The parts of that frame: the clear alone, the panel frame alone, the labels alone.
void BM_FramePart(benchmark::State& state) {
    Screen screen(state.range(0) != 0, static_cast<int>(state.range(1)));
    screen.renderer->Render(*engine::FrameLoop::Instance().Scene());
    TimeFrames(state, screen);
}
BENCHMARK(BM_FramePart)
    ->ArgNames({"frame", "labels"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_PanelScreen200LabelsCold(benchmark::State& state) {
    Screen screen;
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // New texts every frame: every label is laid out and rasterised again.
        ++frame;
        for (std::size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->FontSize = 26 + (frame % 2);
        auto t0 = std::chrono::steady_clock::now();
        screen.renderer->Render(*engine::FrameLoop::Instance().Scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (frame % 2 == 0) engine::TextRenderer::Shared().Clear();
    }
    Report(state, ms);
}
BENCHMARK(BM_PanelScreen200LabelsCold)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
