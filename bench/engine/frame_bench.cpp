// One frame of the runtime with 2,000 active nodes, each running a tween: the game-side work
// of a frame (components, routines, tweens, end-of-frame removal), drawing excluded.
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

namespace {
struct Spinner : engine::ComponentT<Spinner> {
    float Angle = 0;
    void Update(float dt) override { Angle += dt; }
};
}  // namespace

static void BM_FrameWith2000Tweens(benchmark::State& state) {
    auto& loop = engine::FrameLoop::Instance();
    loop.Init();
    for (int i = 0; i < 2000; ++i) {
        engine::Node* n = loop.Scene()->CreateChild(std::string("N").append(std::to_string(i)));
        n->AddComponent<Spinner>();
        engine::Tweens::LocalMoveY(n, 30, 0.8f).SetRelative().SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state)
        loop.Step(1.f / 60.f);
    loop.Shutdown();
}
BENCHMARK(BM_FrameWith2000Tweens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
