// Scenes drawn through the GL ES 2 renderer land on the right pixels in the right colours.
#include "RenderFixture.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Transition.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// Builds small scenes from plain or four-coloured pictures, draws them and probes single pixels at
// design points, where y counts up. Probes stay some points away from edges, so filtering there
// does not matter. The turn cases reuse the same helpers with a parameter for rotation and flips.
// Most scenes start from startScene; the cross-fade hands its own scenes to the director, and the
// viewport test reads frame pixels directly.
class SpriteRender : public RenderTest {
  protected:
    // The scene keeps the sprite and the sprite keeps its texture once the local references end,
    // so the returned pointer is good only while the sprite stays in the scene.
    Sprite* addSprite(Scene* scene, const Image& image, Vec2 position) {
        auto texture = Texture2D::createWithImage(image, "test");
        auto sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(position);
        Sprite* raw = sprite.get();
        scene->addChild(sprite);
        return raw;
    }

    // The four quadrant colours of a 128-point square centred on c, 32 points in from its corners.
    void expectQuadrants(Vec2 c, Color4B topLeft, Color4B topRight, Color4B bottomLeft, Color4B bottomRight) {
        // Top means larger y: for a centre of (640, 384) the top-left probe is (608, 416).
        EXPECT_TRUE(colorNear(at(c.x - 32, c.y + 32), topLeft)) << "top left";
        EXPECT_TRUE(colorNear(at(c.x + 32, c.y + 32), topRight)) << "top right";
        EXPECT_TRUE(colorNear(at(c.x - 32, c.y - 32), bottomLeft)) << "bottom left";
        EXPECT_TRUE(colorNear(at(c.x + 32, c.y - 32), bottomRight)) << "bottom right";
    }
};

TEST_F(SpriteRender, RedSquareIsRedWhereItStandsAndTheBackgroundElsewhere) {
    Scene* scene = startScene();
    Sprite* sprite = addSprite(scene, solidImage(100, 100, kRed), Vec2(300, 200));
    // Makes the position the square's lower-left corner; by default it would be the centre, as the
    // other tests here rely on.
    sprite->setAnchorPoint(Vec2(0, 0));
    drawFrame();
    // The square covers design points x 300..400, y 200..300.
    for (Vec2 inside : {Vec2(305, 205), Vec2(350, 250), Vec2(395, 295)})
        EXPECT_TRUE(colorNear(at(inside.x, inside.y), kRed)) << inside.x << "," << inside.y;
    // Four points lie 10 outside each side, and one is far away.
    for (Vec2 outside : {Vec2(290, 250), Vec2(410, 250), Vec2(350, 190), Vec2(350, 310), Vec2(1000, 600)})
        EXPECT_TRUE(colorNear(at(outside.x, outside.y), kClear)) << outside.x << "," << outside.y;
}

// One row of the turn table: what is set on the sprite and the colours then expected. PrintTo
// makes a failure show the case's name instead of raw bytes.
struct TurnCase {
    const char* name;
    float rotation;
    bool flipX, flipY;
    // Which colour each corner shows: top left, top right, bottom left, bottom right.
    Color4B tl, tr, bl, br;
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class SpriteTurns : public SpriteRender, public ::testing::WithParamInterface<TurnCase> {};

// A square turned by a quarter covers the same area, so the same four probes serve every case and
// only the colours move.
TEST_P(SpriteTurns, PictureLandsTurnedAsTheNodeSays) {
    const TurnCase& c = GetParam();
    Scene* scene = startScene();
    Sprite* sprite = addSprite(scene, quadrantImage(128, 128), Vec2(640, 384));
    sprite->setRotation(c.rotation);
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    drawFrame();
    expectQuadrants(Vec2(640, 384), c.tl, c.tr, c.bl, c.br);
}

// The last argument names each case. Test names may hold only letters, digits and underscores,
// hence "rotatedMinus90" and not a minus sign. Flipping both ways equals a half turn: yellow, from
// the bottom right, lands top left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteTurns,
    ::testing::Values(TurnCase{"upright", 0, false, false, kRed, kGreen, kBlue, kYellow},
                      // Clockwise: the top-left quadrant goes to the top right.
                      TurnCase{"rotated90", 90, false, false, kBlue, kRed, kYellow, kGreen},
                      TurnCase{"rotatedMinus90", -90, false, false, kGreen, kYellow, kRed, kBlue},
                      TurnCase{"flipX", 0, true, false, kGreen, kRed, kYellow, kBlue},
                      TurnCase{"flipY", 0, false, true, kBlue, kYellow, kRed, kGreen},
                      TurnCase{"flipXY", 0, true, true, kYellow, kBlue, kGreen, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteRender, RotatedAtlasFrameDrawsUpright) {
    // A 128 × 64 picture packed turned 90° clockwise into a 64 × 128 region at (16, 8) of the atlas.
    Image content = quadrantImage(128, 64);
    // Magenta appears nowhere in the content, so sampling outside the packed region would be
    // noticed.
    Image atlas = solidImage(256, 256, Color4B(255, 0, 255, 255));
    const int rx = 16, ry = 8;
    for (int cy = 0; cy < content.height; ++cy)
        for (int cx = 0; cx < content.width; ++cx) {
            // Turns clockwise: a content row becomes a column counted from the right. Content
            // pixel (0, 0) goes to (16 + 63, 8) = (79, 8), and (127, 63) goes to (16, 135).
            setPixel(atlas, rx + content.height - 1 - cy, ry + cx, pixelColor(content, cx, cy));
        }
    auto texture = Texture2D::createWithImage(atlas, "atlas");
    // The rectangle gives the region's corner in the atlas but the upright size, 128 × 64; the
    // flag tells that it is stored turned, taking up 64 × 128 there.
    auto frame = SpriteFrame::create(texture, Rect(rx, ry, 128, 64), true, {}, Size(128, 64), "turned.png");
    Scene* scene = startScene();
    auto sprite = Sprite::createWithSpriteFrame(frame.get());
    sprite->setPosition(640, 384);
    scene->addChild(sprite);
    drawFrame();
    // Upright: 128 wide, 64 high, quadrants of 64 × 32.
    EXPECT_TRUE(colorNear(at(640 - 32, 384 + 16), kRed));
    EXPECT_TRUE(colorNear(at(640 + 32, 384 + 16), kGreen));
    EXPECT_TRUE(colorNear(at(640 - 32, 384 - 16), kBlue));
    EXPECT_TRUE(colorNear(at(640 + 32, 384 - 16), kYellow));
    // Nothing of the atlas around the region shows.
    EXPECT_TRUE(colorNear(at(640, 384 + 40), kClear));
    // The right edge is at 640 + 64 = 704, so x 710 is just past it.
    EXPECT_TRUE(colorNear(at(640 + 70, 384), kClear));
}

TEST_F(SpriteRender, HalfOpacityBlendsWithWhatIsBehind) {
    Scene* scene = startScene();
    scene->addChild(LayerColor::create(kBlue));
    Sprite* sprite = addSprite(scene, solidImage(100, 100, kRed), Vec2(640, 384));
    sprite->setOpacity(128);
    drawFrame();
    // Opacity 128 of 255 keeps 128 of the red and leaves 127 of the blue behind it.
    EXPECT_TRUE(colorNear(at(640, 384), Color4B(128, 0, 127, 255)));
    EXPECT_TRUE(colorNear(at(100, 100), kBlue));
}

TEST_F(SpriteRender, TintMultipliesThePicture) {
    Scene* scene = startScene();
    Sprite* sprite = addSprite(scene, solidImage(100, 100, Color4B(200, 200, 200, 255)), Vec2(640, 384));
    sprite->setColor(Color3B(255, 128, 0));
    drawFrame();
    // Each channel is picture × tint / 255: 200 × 128 / 255 is about 100 for green, and blue drops
    // to 0.
    EXPECT_TRUE(colorNear(at(640, 384), Color4B(200, 100, 0, 255)));
}

TEST_F(SpriteRender, ColourLayerFillsItsRectangle) {
    Scene* scene = startScene();
    auto layer = LayerColor::create(Color4B(10, 200, 30, 255), 200, 100);
    // A layer is placed by its lower-left corner, so it covers x 100..300 and y 500..600.
    layer->setPosition(100, 500);
    scene->addChild(layer);
    drawFrame();
    EXPECT_TRUE(colorNear(at(110, 510), Color4B(10, 200, 30, 255)));
    EXPECT_TRUE(colorNear(at(290, 590), Color4B(10, 200, 30, 255)));
    EXPECT_TRUE(colorNear(at(90, 550), kClear));
    EXPECT_TRUE(colorNear(at(200, 610), kClear));
}

TEST_F(SpriteRender, ChildrenDrawInZOrderWithTheirParentsTransform) {
    Scene* scene = startScene();
    auto parent = Node::create();
    parent->setPosition(400, 300);
    parent->setScale(2);
    scene->addChild(parent);
    auto below = Sprite::createWithTexture(Texture2D::createWithImage(solidImage(40, 40, kBlue), "b").get());
    auto above = Sprite::createWithTexture(Texture2D::createWithImage(solidImage(20, 20, kRed), "r").get());
    // The upper sprite is added first on purpose: drawing in order of adding would put blue over
    // red, so only the z order gives the expected picture.
    parent->addChild(above, 2);
    parent->addChild(below, 1);
    drawFrame();
    // Scaled by two about (400, 300): blue covers 360..440, red 380..420 over it.
    EXPECT_TRUE(colorNear(at(400, 300), kRed));
    EXPECT_TRUE(colorNear(at(370, 300), kBlue));
    EXPECT_TRUE(colorNear(at(350, 300), kClear));
}

TEST_F(SpriteRender, LabelShowsItsTextInsideItsBox) {
    Scene* scene = startScene();
    auto label = Label::create("HELLO", "Arial", 48);
    // Stops here if no label could be made, since everything below uses it.
    ASSERT_TRUE(label);
    label->setPosition(640, 384);
    label->setColor(Color3B(255, 255, 0));
    scene->addChild(label);
    drawFrame();
    Rect box = label->getBoundingBox();
    int lit = 0, outside = 0;
    // Samples every fourth point both ways, 320 × 192 in all, rather than each pixel.
    for (float x = 0; x < 1280; x += 4)
        for (float y = 0; y < 768; y += 4) {
            Color4B c = at(x, y);
            // Counts only clearly yellow samples; faint glyph edges mixed with the background are
            // left out of both counts.
            bool isText = c.r > 128 && c.g > 128 && c.b < 100;
            if (!isText)
                continue;
            (box.containsPoint(Vec2(x, y)) ? lit : outside)++;
        }
    EXPECT_GT(lit, 20);
    // A single yellow sample beyond the bounding box fails the test.
    EXPECT_EQ(outside, 0);
}

TEST_F(SpriteRender, CrossFadeMidwayMixesBothScenes) {
    auto first = Scene::create();
    first->addChild(LayerColor::create(kRed));
    Director::getInstance()->runWithScene(first);
    drawFrame();
    EXPECT_TRUE(colorNear(at(640, 384), kRed));

    auto second = Scene::create();
    second->addChild(LayerColor::create(kBlue));
    Director::getInstance()->replaceScene(TransitionCrossFade::create(1.0f, second));
    // Half of the one-second fade. The bounds below are loose because only a mixture is asked for,
    // not an exact share.
    harness_->advance(0.5);
    drawFrame();
    Color4B mid = at(640, 384);
    EXPECT_GT(mid.r, 30) << "the outgoing scene still shows";
    EXPECT_LT(mid.r, 200);
    EXPECT_GT(mid.b, 80) << "the incoming scene shows";
    EXPECT_LT(mid.b, 200);

    // Brings the time to 1.5 seconds, past the end of the fade, so the outgoing red must be gone.
    harness_->advance(1.0);
    drawFrame();
    EXPECT_TRUE(colorNear(at(640, 384), kBlue));
}

TEST_F(SpriteRender, DesignAreaIsStretchedOntoAnyViewport) {
    renderer_->setViewportSize(300, 500);
    Scene* scene = startScene();
    // 640 of 1280 design points is half the width, which is 150 of the viewport's 300 pixels.
    auto layer = LayerColor::create(kGreen, 640, 768);
    scene->addChild(layer);
    drawFrame();
    // The size is asserted first because the probes below index the frame by pixel, up to row 497.
    ASSERT_EQ(frame_.width, 300);
    ASSERT_EQ(frame_.height, 500);
    // The left half of the design area is the left half of the viewport, top to bottom.
    auto pixel = [&](int x, int y) { return pixelColor(frame_, x, y); };
    EXPECT_TRUE(colorNear(pixel(2, 2), kGreen));
    EXPECT_TRUE(colorNear(pixel(147, 497), kGreen));
    // Pixel 153 lies three to the right of the edge at 150, as 147 lies three to its left.
    EXPECT_TRUE(colorNear(pixel(153, 250), kClear));
}

}  // namespace
}  // namespace tuffles::testing
