// Frame cost of the main screen while its carousel turns without pause, so that the thirteen ground
// items slide and are replaced every frame they leave their tracks: stepped by the director headless
// (no renderer) and through a renderer that only counts the quads it is handed. The idle screen, with
// only the rocking, swaying and skeletal animations running, is the baseline.
#include <benchmark/benchmark.h>

#include <optional>

#include "CountingRenderer.h"
#include "Harness.h"
#include "MainLayer.h"
#include "MeasuredFrame.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;
// A clock past the more-apps board's first day, so that the board hangs as on a real device.
constexpr int64_t kBoardShownClock = 1500703630 + 86400;

// A main screen on a later visit (no title), a few seconds in.
class RunningMainScreen {
  public:
    RunningMainScreen() {
        WallClock::set(kBoardShownClock);
        curAniIndex = 1;
        isFirstCome = false;
        Director::getInstance()->runWithScene(MainLayer::scene());
        h.advance(2);
        screen = dynamic_cast<MainLayer*>(h.findByClass("MainLayer"));
    }
    ~RunningMainScreen() {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
        WallClock::set(std::nullopt);
    }
    // One frame; a new turn starts as soon as the last has ended, as under a child's quick swipes.
    void turningFrame() {
        if (!screen->getIsTurning())
            screen->startAnim(MoveLeft);
        Director::getInstance()->mainLoop(kFrame);
    }

    tuffles::testing::Harness h;
    MainLayer* screen = nullptr;
};

void BM_MainScreenIdleHeadless(benchmark::State& state) {
    RunningMainScreen running;
    Director* director = Director::getInstance();
    for (auto _ : state) measuredFrame([director] { director->mainLoop(kFrame); });
}
BENCHMARK(BM_MainScreenIdleHeadless)->Unit(benchmark::kMicrosecond);

void BM_MainScreenTurningHeadless(benchmark::State& state) {
    RunningMainScreen running;
    if (!running.screen) {
        state.SkipWithError("no main screen");
        return;
    }
    for (auto _ : state) measuredFrame([&running] { running.turningFrame(); });
}
BENCHMARK(BM_MainScreenTurningHeadless)->Unit(benchmark::kMicrosecond);

void BM_MainScreenTurningCountingQuads(benchmark::State& state) {
    RunningMainScreen running;
    if (!running.screen) {
        state.SkipWithError("no main screen");
        return;
    }
    CountingRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    for (auto _ : state) running.turningFrame();
    state.counters["quads_per_frame"] =
        benchmark::Counter(double(renderer.quads), benchmark::Counter::kAvgIterations);
    state.counters["batches_per_frame"] =
        benchmark::Counter(double(renderer.batches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainScreenTurningCountingQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
