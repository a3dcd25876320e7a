// A frame of a real atlas from the asset pack (property list + ".pvr.ccz" picture) reaches the screen
// texel for texel when drawn at its own size.
#include "RenderFixture.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace tuffles::testing {
namespace {

class PackAtlas : public RenderTest {};

TEST_F(PackAtlas, FrameOfACompressedAtlasDrawsTexelForTexel) {
    // At the design size one point is one pixel, so the unscaled sprite shows one texel in each
    // pixel.
    renderer_->setViewportSize(1280, 768);
    ASSERT_TRUE(
        SpriteFrameCache::instance().addSpriteFramesWithFile("iPad/PublicLayer/image/WinLayer.plist"));
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName("winBg.png");
    ASSERT_TRUE(frame);
    // A rotated frame lies turned in the atlas, and the row and column walk below would read the
    // wrong texels.
    ASSERT_FALSE(frame->isRotated());
    auto scene = Scene::create();
    auto sprite = Sprite::createWithSpriteFrame(frame);
    // The corner, not the centre, now stands at (100, 100), so column i of the frame is screen
    // column 100 + i.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    drawFrame();

    const Image& texture = frame->getTexture()->image();
    const Rect& rect = frame->getRect();
    // Screen rows count from the top: a frame 200 high would start at 768 - 100 - 200 = 468.
    const int top = 768 - 100 - static_cast<int>(rect.size.height);  // the frame's top row on screen
    int compared = 0;
    for (int j = 0; j < rect.size.height; j += 7)
        for (int i = 0; i < rect.size.width; i += 7) {
            Color4B want =
                pixelColor(texture, static_cast<int>(rect.origin.x) + i, static_cast<int>(rect.origin.y) + j);
            if (want.a != 255)
                continue;  // blended texels depend on what is behind
            ASSERT_TRUE(colorNear(pixelColor(frame_, 100 + i, top + j), want, 2))
                << "texel " << i << "," << j;
            ++compared;
        }
    // Keeps the test from passing when nearly all sampled texels were skipped as see-through.
    EXPECT_GT(compared, 1000);
}

TEST_F(PackAtlas, ParticlesOfThePackDrawAroundTheirEmitterInOneBatch) {
    auto scene = Scene::create();
    auto particles = ParticleSystem::create("iPad/PublicLayer/image/shopwin.plist");
    ASSERT_TRUE(particles);
    particles->setPosition(640, 384);
    scene->addChild(particles);
    Director::getInstance()->runWithScene(scene);
    // Gives the emitter half a second to send out particles before the frame is drawn.
    harness_->advance(0.5);
    drawFrame();
    ASSERT_GT(renderer_->lastFrameStats().quads, 0u);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u);
    int lit = 0;
    for (int y = 0; y < frame_.height; y += 2)
        for (int x = 0; x < frame_.width; x += 2)
            if (!colorNear(pixelColor(frame_, x, y), kClear, 0))
                ++lit;
    EXPECT_GT(lit, 10);
}

}  // namespace
}  // namespace tuffles::testing
