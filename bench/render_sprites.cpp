// Frame cost of 1,000 sprites from one atlas drawn offscreen through the GL ES 2 renderer (Mesa's
// software GL here), with the draw calls each frame took: one batch is expected.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GlContext.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace engine;

namespace {

// Builds an atlas and a scene of randomly placed sprites under one batch node, then draws that
// scene again and again into an offscreen context. Nothing moves between iterations, so the time
// is that of visiting the nodes and drawing them. Each iteration runs beginFrame, visit, endFrame
// and glFinish in that order. The statistics read after the loop are the last frame's, and any
// draw call count other than one turns the result into an error.
constexpr int kSprites = 1000;
constexpr int kAtlasSide = 512;
constexpr int kFrameSide = 64;  // an 8 × 8 grid of frames

RefPtr<Texture2D> makeAtlas() {
    Image image;
    image.width = image.height = kAtlasSide;
    image.rgba.resize(size_t(kAtlasSide) * kAtlasSide * 4);
    for (int y = 0; y < kAtlasSide; ++y)
        for (int x = 0; x < kAtlasSide; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * kAtlasSide + x) * 4];
            // Halving brings 0 to 511 down to 0 to 255, which fits a byte; x ^ y can also reach
            // 511, so it is masked.
            p[0] = uint8_t(x / 2), p[1] = uint8_t(y / 2), p[2] = uint8_t((x ^ y) & 0xff);
            // Round frames, so that blending does real work at their edges.
            int fx = x % kFrameSide - kFrameSide / 2, fy = y % kFrameSide - kFrameSide / 2;
            // The radius is 32, so the limit is 1024. The test is strict: a pixel at offset (-32,
            // 0) gives exactly 1024 and stays transparent.
            p[3] = fx * fx + fy * fy < kFrameSide * kFrameSide / 4 ? 255 : 0;
        }
    return Texture2D::createWithImage(std::move(image), "bench-atlas");
}

RefPtr<Scene> makeScene(Texture2D* atlas) {
    const int perRow = kAtlasSide / kFrameSide;
    std::vector<RefPtr<SpriteFrame>> frames;
    // 512 / 64 gives 8 frames a row and 64 in all; frame 19 is column 3, row 2, at (192, 128).
    for (int i = 0; i < perRow * perRow; ++i)
        frames.push_back(SpriteFrame::create(
            atlas,
            Rect(float(i % perRow * kFrameSide), float(i / perRow * kFrameSide), kFrameSide, kFrameSide)));
    auto scene = Scene::create();
    auto batch = SpriteBatchNode::createWithTexture(atlas, kSprites);
    Random& random = Random::instance();
    // The library may call the benchmark several times while it settles the iteration count;
    // seeding here restarts the sequence, so each call draws the same scene. A further draw from
    // random in the loop would change the sprites after it.
    random.seed(7);
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = Sprite::createWithSpriteFrame(frames[random.next() % frames.size()].get());
        sprite->setPosition(float(random.next() % 1280), float(random.next() % 768));
        sprite->setRotation(float(random.next() % 360));
        // Scales run from 0.5 to 1.49, so a 64-pixel frame is drawn about 32 to 95 pixels wide.
        sprite->setScale(0.5f + float(random.next() % 100) / 100.f);
        batch->addChild(sprite);
    }
    scene->addChild(batch);
    return scene;
}

void BM_DrawThousandAtlasSprites(benchmark::State& state) {
    std::string why;
    auto gl =
        tuffles::GlContext::openOffscreen(int(Director::kDesignWidth), int(Director::kDesignHeight), why);
    if (!gl) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    {
        // The block ends the renderer, atlas and scene before gl closes the context.
        GLES2Renderer renderer;
        renderer.setViewportSize(int(Director::kDesignWidth), int(Director::kDesignHeight));
        auto atlas = makeAtlas();
        auto scene = makeScene(atlas.get());
        for (auto _ : state) {
            renderer.beginFrame();
            scene->visit(renderer, AffineTransform::identity(), 255);
            renderer.endFrame();
            // The frame counts as drawn once the GL has drawn it, not when the calls were queued.
            glFinish();
        }
        RenderStats stats = renderer.lastFrameStats();
        state.counters["draw_calls_per_frame"] = stats.drawCalls;
        state.counters["quads_per_frame"] = stats.quads;
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        if (stats.drawCalls != 1)
            state.SkipWithError("sprites of one atlas took more than one draw call");
    }
}
// Wall time is used because the GL may draw on other threads, whose work this thread's CPU time
// would miss; the fps rate follows it too.
BENCHMARK(BM_DrawThousandAtlasSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
