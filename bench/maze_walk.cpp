// The maze's frame while the lion walks: opened through the loader, the panel tapped, then frames
// stepped with a renderer that only counts quads. The walk to the first animal takes some 4 s, so
// the maze is built afresh (untimed) every 200 frames to keep the lion walking. The budget is the
// engine's heavy scene (bench_engine_frame's BM_FrameCountingQuads).
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

constexpr double kLoaderSeconds = 1.0;
constexpr int kWalkingFrames = 200;
const Vec2 kPanel{640, 384};

void startWalking(tuffles::testing::Harness& h) {
    Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(MazeScene, 0));
    h.advance(kLoaderSeconds);
    h.tap(kPanel.x, kPanel.y);
}

void BM_MazeWalkingFrame(benchmark::State& state) {
    tuffles::testing::Harness h;
    CountingRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    director->runWithScene(Scene::create());
    startWalking(h);
    int walked = 0;
    size_t timedQuads = 0;
    for (auto _ : state) {
        if (walked == kWalkingFrames) {
            state.PauseTiming();
            startWalking(h);
            walked = 0;
            state.ResumeTiming();
        }
        size_t before = renderer.quads;
        h.frame();
        timedQuads += renderer.quads - before;
        ++walked;
    }
    state.counters["quads_per_frame"] =
        benchmark::Counter(double(timedQuads), benchmark::Counter::kAvgIterations);
    director->setRenderer(nullptr);
}
BENCHMARK(BM_MazeWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
