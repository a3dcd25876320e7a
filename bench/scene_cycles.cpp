// Memory over scene changes: main screen → game (through the loading scene) → main screen, 200
// times (TUFFLES_CYCLES) for each game of the loader's table, drawn through the GL ES 2 renderer offscreen.
// The counters are the resident set and the heap in use after the first 10 cycles and after the last: they
// are expected to be back at their level.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "GameTable.h"
#include "GlContext.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "MainLayer.h"
#include "Navigation.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr int kDefaultCycles = 200;
constexpr int kSettledCycles = 10;
constexpr double kInGameSeconds = 1.5;
constexpr double kOnMainSeconds = 1.0;
constexpr double kMiB = 1024.0 * 1024.0;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

// TUFFLES_CYCLES shortens a run, e.g. under a heap profiler.
int cycleCount() {
    const char* value = std::getenv("TUFFLES_CYCLES");
    int cycles = value ? std::atoi(value) : 0;
    return cycles > kSettledCycles ? cycles : kDefaultCycles;
}

// Allocated and in use: in the heap, and in blocks large enough to be mapped on their own.
double heapMiB() {
    struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / kMiB;
}

void BM_Cycles(benchmark::State& state, int gameId) {
    std::string why;
    auto gl =
        tuffles::GlContext::openOffscreen(int(Director::kDesignWidth), int(Director::kDesignHeight), why);
    if (!gl) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    for (auto _ : state) {
        tuffles::testing::Harness h;
        GLES2Renderer renderer;
        renderer.setViewportSize(int(Director::kDesignWidth), int(Director::kDesignHeight));
        Director::getInstance()->setRenderer(&renderer);
        WallClock::set(1500703630 + 86400);
        curAniIndex = 1;
        isFirstCome = false;
        Director::getInstance()->runWithScene(MainLayer::scene());
        double rssSettled = 0, heapSettled = 0, glSettled = 0;
        const int cycles = cycleCount();
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(AnimalGameScene, gameId));
            h.advance(kInGameSeconds);
            goToMainScreen();
            h.advance(kOnMainSeconds);
            // The harness keeps every trace event it hears; the game does not.
            h.clearTrace();
            if (cycle == kSettledCycles) {
                malloc_trim(0);
                rssSettled = residentMiB();
                heapSettled = heapMiB();
                glSettled = double(renderer.uploadedTextureCount());
            }
        }
        malloc_trim(0);
        state.counters["rss_mib_at_10"] = rssSettled;
        state.counters["rss_mib_at_end"] = residentMiB();
        state.counters["heap_mib_at_10"] = heapSettled;
        state.counters["heap_mib_at_end"] = heapMiB();
        state.counters["gl_textures_at_10"] = glSettled;
        state.counters["gl_textures_at_end"] = double(renderer.uploadedTextureCount());
        state.counters["cached_textures_at_end"] = double(TextureCache::instance().size());
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
        WallClock::set(std::nullopt);
    }
}

const bool kRegistered = [] {
    for (const Game& game : games())
        if (game.isAnimal() && game.build)
            benchmark::RegisterBenchmark(
                ("Cycles/" + std::string(game.eventName)).c_str(),
                [id = game.wayToInToLayer](benchmark::State& state) { BM_Cycles(state, id); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
