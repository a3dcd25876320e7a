// The frame cost of the elephant and the alpaca while played, not idle: a whole elephant round
// (ten bubbles in flight, nine pops with their bursts and jellos) and a whole alpaca game (seven
// candies dragged to the desk, the clearing and the celebration). Each iteration
// plays once; the counter is the time per frame. The budget is the engine's heavy scene
// (bench_engine_frame's BM_FrameCountingQuads).
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "Tuffle/AlpacaLayer/AlpacaLayer.h"
#include "Tuffle/ElephantLayer/ElephantLayer.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

constexpr double kRoundSeconds = 13.5;
constexpr int kBubbleTags[] = {7777, 7778, 7779, 7780, 7781, 7782, 7783, 7784, 7785};
const Vec2 kElephantBody{340, 293};
const Vec2 kSlots[] = {{395, 174}, {444, 169}, {494, 167}, {544, 165}, {594, 166}, {645, 172}, {696, 180}};
// The seventh placement's celebration up to just before the win screen, whose one-off build (its
// atlases and picture) belongs to the shared win screen and would swamp the game's own frames.
constexpr double kCelebrationSeconds = 2.6;

struct Played {
    tuffles::testing::Harness h;
    CountingRenderer renderer;
    Played() { Director::getInstance()->setRenderer(&renderer); }
    ~Played() { Director::getInstance()->setRenderer(nullptr); }
};

void BM_ElephantRound(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played>();
        Director::getInstance()->runWithScene(ElephantLayer::scene());
        played->h.frame();
        state.ResumeTiming();
        double start = played->h.now();
        played->h.tap(kElephantBody.x, kElephantBody.y);
        played->h.advance(kRoundSeconds);
        Node* layer = played->h.findByClass("ElephantLayer");
        for (int tag : kBubbleTags)
            if (Node* bubble = layer->getChildByTag(tag))
                played->h.tap(bubble->getPositionX(), bubble->getPositionY());
        frames += (played->h.now() - start) * 60;
        state.PauseTiming();
        played.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ElephantRound)->Unit(benchmark::kMillisecond);

void BM_AlpacaGame(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played>();
        Director::getInstance()->runWithScene(AlpacaLayer::scene(static_cast<int>(state.range(0))));
        played->h.frame();
        state.ResumeTiming();
        double start = played->h.now();
        auto* layer = dynamic_cast<AlpacaLayer*>(played->h.findByClass("AlpacaLayer"));
        // Every loose candy tried on the next place, the wrong ones going home, until all are placed.
        for (int place = 0; place < 7; ++place)
            for (int tag = 1; tag <= 7 && layer->getPlacedCount() == place; ++tag)
                if (Node* candy = layer->getChildByTag(tag); candy && candy->getPositionX() > 800)
                    played->h.drag(candy->getPosition(), kSlots[place], 0.2);
        played->h.advance(kCelebrationSeconds);
        frames += (played->h.now() - start) * 60;
        state.PauseTiming();
        played.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AlpacaGame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
