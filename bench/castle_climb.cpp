// Frame cost of the castle while the character climbs: the tower of sixteen floors and ladders moves
// down, the climber's skeleton plays its climb and the word label fades. Stepped by the director
// headless (no renderer) and through a renderer that only counts the quads it is handed. A frame
// with a question waiting is the baseline.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CountingRenderer.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "puzzles/castle/ZVCastleLayer.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kClimbs = 15;

class RunningCastle {
  public:
    RunningCastle() { open(); }
    ~RunningCastle() {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
    }
    void open() {
        Director::getInstance()->runWithScene(ZVCastleLayer::scene());
        h.advance(1.5);
        castle = dynamic_cast<ZVCastleLayer*>(h.findByClass("ZVCastleLayer"));
    }
    bool climbing() const {
        const std::string& movement = castle->climberNode()->getAnimation()->getCurrentMovementID();
        return movement.ends_with("_palou");
    }
    // Steps untimed frames until the climber is on a ladder, answering each question right as it
    // comes, and building a new castle once the last floor is climbed.
    void untilClimbing() {
        while (!climbing()) {
            if (castle->floorsClimbed() >= kClimbs - 1 && !castle->answering()) {
                open();
                continue;
            }
            if (!castle->answering())
                castle->selectedTheAnswer(castle->rightSlot());
            Director::getInstance()->mainLoop(kFrame);
        }
    }

    tuffles::testing::Harness h;
    ZVCastleLayer* castle = nullptr;
};

// Times one climbing frame per iteration; the frames that lead up to a climb are not timed, and
// only the timed frames' quads are counted.
void timeClimbingFrames(benchmark::State& state, RunningCastle& running,
                        CountingRenderer* renderer = nullptr) {
    size_t quads = 0, batches = 0;
    for (auto _ : state) {
        running.untilClimbing();
        const size_t quadsBefore = renderer ? renderer->quads : 0;
        const size_t batchesBefore = renderer ? renderer->batches : 0;
        const auto start = std::chrono::steady_clock::now();
        Director::getInstance()->mainLoop(kFrame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (renderer) {
            quads += renderer->quads - quadsBefore;
            batches += renderer->batches - batchesBefore;
        }
    }
    if (renderer) {
        state.counters["quads_per_frame"] =
            benchmark::Counter(double(quads), benchmark::Counter::kAvgIterations);
        state.counters["batches_per_frame"] =
            benchmark::Counter(double(batches), benchmark::Counter::kAvgIterations);
    }
}

void BM_CastleQuestionHeadless(benchmark::State& state) {
    RunningCastle running;
    if (!running.castle || !running.castle->climberNode()) {
        state.SkipWithError("no castle");
        return;
    }
    for (auto _ : state) Director::getInstance()->mainLoop(kFrame);
}
BENCHMARK(BM_CastleQuestionHeadless)->Unit(benchmark::kMicrosecond);

void BM_CastleClimbingHeadless(benchmark::State& state) {
    RunningCastle running;
    if (!running.castle || !running.castle->climberNode()) {
        state.SkipWithError("no castle");
        return;
    }
    timeClimbingFrames(state, running);
}
BENCHMARK(BM_CastleClimbingHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CastleClimbingCountingQuads(benchmark::State& state) {
    RunningCastle running;
    if (!running.castle || !running.castle->climberNode()) {
        state.SkipWithError("no castle");
        return;
    }
    CountingRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    timeClimbingFrames(state, running, &renderer);
}
BENCHMARK(BM_CastleClimbingCountingQuads)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
