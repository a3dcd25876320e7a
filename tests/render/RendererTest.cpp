// Batching, texture uploads and their release, and a drawing context that is recreated.
#include "RenderFixture.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// Checks how the renderer groups quads into draw calls, how long it keeps uploaded textures and
// whether it can start again in another context. Most tests fill a scene, call drawFrame and then
// read the frame's statistics or, through at(), the colours in frame_. Children are drawn in the
// order they were added, so that order decides the expected batches. One test hands quads straight
// to the renderer and has to fill frame_ itself.
class Renderer : public RenderTest {
  protected:
    // Sprites of 32 points stand 60 apart from x = 40, so they do not overlap; ten of them end at
    // x = 580, well inside the design width.
    static void addSprites(Node* parent, Texture2D* texture, int count, float y) {
        for (int i = 0; i < count; ++i) {
            auto sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(40.f + 60.f * i, y);
            parent->addChild(sprite);
        }
    }
};

TEST_F(Renderer, QuadsOfOneTextureAndBlendGoOutAsOneDrawCall) {
    auto texture = Texture2D::createWithImage(solidImage(32, 32, kRed), "red");
    Scene* scene = startScene();
    addSprites(scene, texture.get(), 10, 100);
    drawFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 10u);
}

TEST_F(Renderer, EachChangeOfTextureOrBlendStartsANewBatch) {
    auto red = Texture2D::createWithImage(solidImage(32, 32, kRed), "red");
    auto blue = Texture2D::createWithImage(solidImage(32, 32, kBlue), "blue");
    Scene* scene = startScene();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));  // solid: batch 1
    addSprites(scene, red.get(), 3, 100);                        // batch 2
    addSprites(scene, blue.get(), 2, 200);                       // batch 3
    auto additive = Sprite::createWithTexture(blue.get());       // batch 4: other blend
    additive->setBlendFunc(kBlendAdditive);
    scene->addChild(additive);
    // Texture and blend match batch 3, but the additive sprite lies between them. Joining the two
    // would change the drawing order, so a fifth batch is due. The quads add up as 1 + 3 + 2 + 1 +
    // 1 = 8.
    addSprites(scene, blue.get(), 1, 300);  // batch 5
    drawFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 5u);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 8u);
}

TEST_F(Renderer, AdditiveBlendAddsToWhatIsBehind) {
    Scene* scene = startScene();
    scene->addChild(LayerColor::create(Color4B(100, 0, 0, 255)));
    auto sprite = Sprite::createWithTexture(
        Texture2D::createWithImage(solidImage(64, 64, Color4B(100, 50, 0, 255)), "a").get());
    sprite->setPosition(640, 384);
    sprite->setBlendFunc(kBlendAdditive);
    scene->addChild(sprite);
    drawFrame();
    // Red is 100 + 100 and green 0 + 50. The sums stay below 255, so clamping cannot hide a wrong
    // blend.
    EXPECT_TRUE(colorNear(at(640, 384), Color4B(200, 50, 0, 255)));
}

TEST_F(Renderer, ManyQuadsBeyondOneBufferAllDraw) {
    auto texture = Texture2D::createWithImage(solidImage(4, 4, kGreen), "g");
    // These quads have 80000 corners, more than the 65536 a 16-bit index can tell apart, so the
    // renderer has to split them; two draw calls are expected.
    std::vector<Quad> quads(20000);
    for (size_t i = 0; i < quads.size(); ++i) {
        float x = float(i % 200) * 6, y = float(i / 200) * 7;
        Color4B white(255, 255, 255, 255);
        // Corners run bottom left, bottom right, top left, top right. The second texture
        // coordinate is 1 at the bottom because picture rows count down from the top while y
        // counts up.
        quads[i] = Quad{{x, y, 0, 1, white},
                        {x + 4, y, 1, 1, white},
                        {x, y + 4, 0, 0, white},
                        {x + 4, y + 4, 1, 0, white}};
    }
    // Without the Director the frame has to be opened and closed by hand around drawQuads.
    renderer_->beginFrame();
    renderer_->drawQuads(texture.get(), kBlendAlpha, quads.data(), quads.size());
    renderer_->endFrame();
    frame_ = renderer_->readPixels();
    EXPECT_EQ(renderer_->lastFrameStats().quads, 20000u);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
    // The last quad lies at (1194, 693).
    EXPECT_TRUE(colorNear(at(1196, 695), kGreen));
}

TEST_F(Renderer, TexturesAreUploadedOnceAndFreedWhenTheyGo) {
    Scene* scene = startScene();
    {
        // This reference ends with the block, so from then on the sprites alone keep the texture
        // alive.
        auto texture = Texture2D::createWithImage(solidImage(16, 16, kRed), "one");
        addSprites(scene, texture.get(), 3, 100);
    }
    drawFrame();
    drawFrame();
    EXPECT_EQ(renderer_->uploadedTextureCount(), 1u);
    scene->removeAllChildren();
    // The count is read after one more frame, which gives the renderer the chance to release what
    // the removed sprites held.
    drawFrame();
    EXPECT_EQ(renderer_->uploadedTextureCount(), 0u);
}

TEST_F(Renderer, RecreatedContextGetsShadersAndTexturesAgain) {
    auto texture = Texture2D::createWithImage(quadrantImage(128, 128), "quadrants");
    Scene* scene = startScene();
    auto sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(640, 384);
    scene->addChild(sprite);
    drawFrame();
    // Fatal, because the later checks prove nothing unless the picture was right in the first
    // context.
    ASSERT_TRUE(colorNear(at(640 - 32, 384 + 32), kRed));

    // A second surface in a context of its own: nothing of the first context exists there.
    std::string why;
    auto second = GlContext::openOffscreen(1280, 768, why);
    ASSERT_TRUE(second) << why;
    second->makeCurrent();
    // The order matters: the second context is current first, then the renderer forgets its old GL
    // objects, then reloadAll creates new ones where they will be used. The count of 1 before any
    // drawing shows that reloadAll itself uploads the texture.
    renderer_->invalidateContext();
    renderer_->reloadAll();
    EXPECT_EQ(renderer_->uploadedTextureCount(), 1u);
    drawFrame();
    EXPECT_TRUE(colorNear(at(640 - 32, 384 + 32), kRed));
    EXPECT_TRUE(colorNear(at(640 + 32, 384 - 32), kYellow));
    EXPECT_TRUE(colorNear(at(100, 100), kClear));

    // The renderer's GL objects now live in the second context, so it goes while that context is
    // current and before it closes. TearDown then finds renderer_ empty.
    renderer_.reset();
    second.reset();
    gl_->makeCurrent();
}

// A page stored as RGBA4444, RGBA5551 or RGB565 goes up to GL in that layout and draws the colours
// its file holds, channel by channel.
TEST_F(Renderer, SixteenBitPagesDrawTheirOwnColours) {
    // Each channel survives the loss of bits: in five bits 0x84 is 16, which widens back to 132 or
    // 0x84. Green in RGB565 has six bits, where 16 widens to 65, hence 0x41 instead of 0x42.
    const struct {
        PvrPixelFormat format;
        Color4B colour;  // representable in the layout
    } cases[] = {{PvrPixelFormat::RGBA4444, {0x88, 0x44, 0xCC, 255}},
                 {PvrPixelFormat::RGBA5551, {0x84, 0x42, 0xCE, 255}},
                 {PvrPixelFormat::RGB565, {0x84, 0x41, 0xCE, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        std::string why;
        auto image = decodeImage(wrapCcz(encodePvr(solidImage(32, 32, c.colour), c.format)), why);
        ASSERT_TRUE(image) << why;
        // Without this, a page widened to 32 bits while decoding would draw the right colour and
        // leave the 16-bit upload untested.
        ASSERT_EQ(image->storedFormat, c.format);
        auto texture = Texture2D::createWithImage(std::move(*image), "sixteen");
        Scene* scene = startScene();
        auto sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(640, 384);
        scene->addChild(sprite);
        drawFrame();
        EXPECT_TRUE(colorNear(at(640, 384), c.colour, 2));
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace tuffles::testing
