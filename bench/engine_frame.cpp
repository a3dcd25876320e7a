// The engine's own cost of a frame: 1,000 sprites each running a repeat-forever sequence of move, turn
// and fade, stepped by the director headless (no renderer) and through a renderer that only counts the
// quads it is handed; and the cost of building such a scene and tearing it down again.
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSprites = 1000;
constexpr double kFrame = 1.0 / 60;
constexpr int kTextureSide = 32;

RefPtr<Texture2D> makeTexture() {
    Image image;
    image.width = image.height = kTextureSide;
    image.rgba.assign(size_t(kTextureSide) * kTextureSide * 4, 200);
    return Texture2D::createWithImage(std::move(image), "bench-sprite");
}

// Durations differ a little from sprite to sprite, so that they are soon all at different points of
// their sequences, as in a real screen.
RefPtr<Action> wander(int i) {
    const float beat = 0.3f + 0.05f * float(i % 11);
    return RepeatForever::create(Sequence::create({MoveBy::create(beat, {40, 10}), RotateBy::create(beat, 90),
                                                   FadeTo::create(beat, 90), MoveBy::create(beat, {-40, -10}),
                                                   FadeTo::create(beat, 255)}));
}

RefPtr<Scene> buildScene(Texture2D* texture) {
    auto scene = Scene::create();
    auto layer = Layer::create();
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float(i * 37 % 1280), float(i * 53 % 768));
        sprite->runAction(wander(i));
        layer->addChild(sprite);
    }
    scene->addChild(layer);
    return scene;
}

// A running scene of wandering sprites, a few seconds in.
class RunningScene {
  public:
    RunningScene() : texture_(makeTexture()) {
        Director* director = Director::getInstance();
        director->reset();
        director->runWithScene(buildScene(texture_));
        for (int i = 0; i < 180; ++i) director->mainLoop(kFrame);
    }
    ~RunningScene() {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
    }

  private:
    RefPtr<Texture2D> texture_;
};

void BM_FrameHeadless(benchmark::State& state) {
    RunningScene running;
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_FrameCountingQuads(benchmark::State& state) {
    RunningScene running;
    CountingRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["quads_per_frame"] =
        benchmark::Counter(double(renderer.quads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameCountingQuads)->Unit(benchmark::kMicrosecond);

void BM_BuildAndDestroyScene(benchmark::State& state) {
    auto texture = makeTexture();
    Director* director = Director::getInstance();
    director->reset();
    for (auto _ : state) {
        director->runWithScene(buildScene(texture));
        director->mainLoop(kFrame);
        director->reset();
    }
}
BENCHMARK(BM_BuildAndDestroyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
