// The frame cost of every game the loader can build, opened through the loader as the main screen
// opens it and played idle for two seconds first, stepped with a renderer that only counts the quads
// it is handed. The budget is the engine's heavy scene (1,000 sprites each running a sequence, as
// bench_engine_frame's BM_FrameCountingQuads): a game's frame is expected to cost no more.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingRenderer.h"
#include "GameTable.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "MeasuredFrame.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

constexpr double kSettleSeconds = 2.0;

void runGameFrames(benchmark::State& state, TargetScenes scene, int gameId) {
    tuffles::testing::Harness h;
    CountingRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    director->runWithScene(LoadingLayer::initWithTargetLayer(scene, gameId));
    h.advance(kSettleSeconds);
    renderer.quads = renderer.batches = 0;
    for (auto _ : state) measuredFrame([&h] { h.frame(); });
    state.counters["quads_per_frame"] =
        benchmark::Counter(double(renderer.quads), benchmark::Counter::kAvgIterations);
    state.counters["batches_per_frame"] =
        benchmark::Counter(double(renderer.batches), benchmark::Counter::kAvgIterations);
    director->setRenderer(nullptr);
}

// Registered at start-up from the table, so each game that lands is measured with no change here.
const bool kRegistered = [] {
    for (const Game& game : games()) {
        const std::string name = game.isAnimal() ? game.eventName : "scene" + std::to_string(int(game.scene));
        benchmark::RegisterBenchmark(("GameFrame/" + name).c_str(),
                                     [scene = game.scene, id = game.wayToInToLayer](benchmark::State& state) {
                                         runGameFrames(state, scene, id);
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
