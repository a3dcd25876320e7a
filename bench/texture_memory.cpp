// Texture memory of each scene: the main screen, every game of the loader's table, the maze and
// the castle, opened through the loading scene as a child opens them and played for a moment, with the pack
// the harness plays (TUFFLES_TEST_ASSETS picks another, such as build/assets-variants). Counters, in bytes of
// the textures in the cache: "stored" in the pixel layout each file keeps them in, which is what the GLES2
// renderer uploads (2 bytes a pixel for RGBA4444, RGB565 and RGBA5551 pages), and "rgba8888" at 4 bytes a
// pixel.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "GameTable.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "MainLayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr double kSettleSeconds = 2.0;
constexpr int64_t kMainScreen = -1;
constexpr int kRgba8888Bytes = 4;
constexpr int64_t kFixedClock = 1500703630 + 86400;

void countTextures(benchmark::State& state) {
    double stored = 0, full = 0;
    const TextureCache& cache = TextureCache::instance();
    for (const std::string& key : cache.keys()) {
        const Texture2D* texture = cache.textureForKey(key);
        if (!texture)
            continue;
        const double pixels = double(texture->getPixelsWide()) * texture->getPixelsHigh();
        stored += pixels * texture->image().storedBytesPerPixel();
        full += pixels * kRgba8888Bytes;
    }
    state.counters["stored_bytes"] = stored;
    state.counters["rgba8888_bytes"] = full;
    state.counters["textures"] = double(cache.size());
}

void BM_TextureMemory(benchmark::State& state, TargetScenes target, int64_t gameId) {
    for (auto _ : state) {
        tuffles::testing::Harness h;
        WallClock::set(kFixedClock);
        curAniIndex = 1;
        isFirstCome = false;
        Director::getInstance()->runWithScene(MainLayer::scene());
        h.advance(kSettleSeconds);
        if (gameId != kMainScreen) {
            Director::getInstance()->replaceScene(
                LoadingLayer::initWithTargetLayer(target, static_cast<int>(gameId)));
            h.advance(kSettleSeconds);
        }
        countTextures(state);
        Director::getInstance()->reset();
        WallClock::set(std::nullopt);
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("TextureMemory/main", [](benchmark::State& state) {
        BM_TextureMemory(state, AnimalGameScene, kMainScreen);
    })->Iterations(1);
    // Every game of the table: the animals by their analytics event, the puzzles by their --open name.
    for (const Game& game : games())
        benchmark::RegisterBenchmark(
            ("TextureMemory/" + std::string(game.isAnimal() ? game.eventName : game.openName)).c_str(),
            [scene = game.scene, id = game.wayToInToLayer](benchmark::State& state) {
                BM_TextureMemory(state, scene, id);
            })
            ->Iterations(1);
    return true;
}();

}  // namespace
