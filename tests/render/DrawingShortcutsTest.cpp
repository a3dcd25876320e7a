// Opaque quads drawn without blending, the clear left out under a full-screen opaque picture, nearest
// sampling where it reads what bilinear reads, and untinted batches drawn without the colour: the same
// pixels as blending, filtering and tinting everything after a full clear, on made-up scenes and on
// every scene of the tour.
#include <filesystem>

#include "HeadlessRunner.h"
#include "RenderFixture.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace tuffles::testing {
namespace {

// Draws one running scene twice, first through reference_ with its shortcuts off and then through
// the fixture's renderer_, and demands equal bytes. The parameterised suites build a scene from a
// table row, step the harness once, call drawsAsTheReference and then read lastFrameStats, which
// shows whether the shortcut was really taken. Both renderers work in the same GL context and need
// the same viewport and clear colour, so a test that resizes one must resize the other. The tour
// test runs the same comparison from the runner's screenshot callback.
class DrawingShortcuts : public RenderTest {
  protected:
    // The base goes first because it makes the GL context current, which the second renderer needs
    // too. The Director keeps renderer_ until a comparison switches it.
    void SetUp() override {
        RenderTest::SetUp();
        reference_ = std::make_unique<GLES2Renderer>();
        reference_->setViewportSize(kViewWidth, kViewHeight);
        reference_->setClearColor(kClear);
        reference_->setShortcuts(false);
    }
    // The Director holds a plain pointer, but drawsAsTheReference hands it back to renderer_
    // before returning, so reference_ can go first. The context itself belongs to the suite and is
    // still open here.
    void TearDown() override {
        reference_.reset();
        RenderTest::TearDown();
    }

    // The running scene drawn by both renderers; the shortcuts' frame is kept in frame_.
    ::testing::AssertionResult drawsAsTheReference() {
        Director* director = Director::getInstance();
        director->setRenderer(reference_.get());
        director->drawScene();
        // Read at once: both renderers draw into the same surface, so the second drawing would
        // overwrite these pixels.
        Image expected = reference_->readPixels();
        // renderer_ draws last on purpose, so that frame_, at() and its lastFrameStats all speak
        // of this drawing afterwards.
        director->setRenderer(renderer_.get());
        director->drawScene();
        frame_ = renderer_->readPixels();
        return samePixels(frame_, expected);
    }

    // Compares byte for byte with no tolerance. Sizes are checked first because the loop indexes
    // both buffers by the length of one. The count goes up only on a difference, and the first one
    // is kept as a pixel index: in a frame 640 wide, byte 5130 belongs to pixel 1282, reported as
    // (2, 2).
    static ::testing::AssertionResult samePixels(const Image& actual, const Image& expected) {
        if (actual.width != expected.width || actual.height != expected.height)
            return ::testing::AssertionFailure() << "sizes differ";
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < actual.rgba.size(); ++i)
            if (actual.rgba[i] != expected.rgba[i] && differing++ == 0)
                first = i / 4;
        if (differing == 0)
            return ::testing::AssertionSuccess();
        // The stream turns to hexadecimal after the coordinates, so the position reads in decimal
        // and the two colours as packed values with red in the highest byte.
        return ::testing::AssertionFailure()
               << differing << " bytes differ, the first at pixel (" << first % actual.width << ", "
               << first / actual.width << "): " << std::hex
               << actual.pixel(int(first % actual.width), int(first / actual.width)) << " instead of "
               << expected.pixel(int(first % actual.width), int(first / actual.width));
    }

    // A picture of the whole design size, opaque or with a transparent hole in the middle.
    static RefPtr<Texture2D> backdrop(bool withHole) {
        // The four quadrant colours all have alpha 255, so the single texel at (64, 32) decides
        // whether the picture is opaque.
        Image image = quadrantImage(128, 64);
        if (withHole)
            setPixel(image, 64, 32, Color4B(0, 0, 0, 0));
        return Texture2D::createWithImage(std::move(image), withHole ? "holed" : "backdrop");
    }
    // Expects a 128 by 64 picture: scaled by 10 and 12 it measures 1280 by 768, and centred on
    // (640, 384) it reaches every edge of the design area exactly.
    static RefPtr<Sprite> fullScreen(Texture2D* texture) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setScale(Director::kDesignWidth / 128, Director::kDesignHeight / 64);
        sprite->setPosition(640, 384);
        return sprite;
    }

    std::unique_ptr<GLES2Renderer> reference_;
};

// One texel at alpha 254 already counts as transparent. An image without pixels has no transparent
// one either, yet it must not pass as opaque.
TEST_F(DrawingShortcuts, TexturesKnowWhetherAnyPixelIsTransparent) {
    EXPECT_TRUE(backdrop(false)->isOpaque());
    EXPECT_FALSE(backdrop(true)->isOpaque());
    EXPECT_FALSE(Texture2D::createWithImage(solidImage(4, 4, Color4B(9, 9, 9, 254)), "nearly")->isOpaque());
    EXPECT_FALSE(Texture2D::createWithImage(Image{}, "empty")->isOpaque());
}

// One scene with its expected statistics. The backdrop fields change the bottom quad, while
// overBlend applies to the two sprites above it and not to the backdrop or the square.
struct Case {
    const char* name;
    bool holedBackdrop;
    uint8_t backdropOpacity;
    float backdropTurn;
    BlendFunc overBlend;
    // True only where the backdrop is opaque, unfaded and covers the whole view. Turned by 10
    // degrees it is still an opaque quad, but the corners show the clear colour, so the clear has
    // to stay.
    bool clearSkipped;
    // Counts among backdrop, green sprite and square; the pink sprite with alpha 120 never
    // qualifies. A hole or opacity 200 takes the backdrop out, leaving 2, and additive blending
    // takes the green sprite out, also leaving 2.
    unsigned opaqueQuads;
};

// Over the backdrop: a half-transparent sprite, an opaque one, and a solid square at full opacity.
const Case kCases[] = {
    {"opaque backdrop first", false, 255, 0, kBlendAlpha, true, 3},
    {"backdrop with a hole", true, 255, 0, kBlendAlpha, false, 2},
    {"faded backdrop", false, 200, 0, kBlendAlpha, false, 2},
    {"turned backdrop leaves corners", false, 255, 10, kBlendAlpha, false, 3},
    {"additive sprites on top", false, 255, 0, kBlendAdditive, true, 2},
};

class OpaqueShortcutCases : public DrawingShortcuts, public ::testing::WithParamInterface<Case> {};

TEST_P(OpaqueShortcutCases, SamePixelsAsBlendingEverything) {
    const Case& c = GetParam();
    auto back = backdrop(c.holedBackdrop);
    auto opaqueSmall = Texture2D::createWithImage(solidImage(32, 32, kGreen), "green");
    auto translucent = Texture2D::createWithImage(solidImage(32, 32, Color4B(200, 40, 90, 120)), "pink");
    Scene* scene = startScene();
    auto bg = fullScreen(back.get());
    bg->setOpacity(c.backdropOpacity);
    bg->setRotation(c.backdropTurn);
    scene->addChild(bg);
    // Each sprite is 96 points wide and their centres lie 100 apart, but turned by 25 degrees the
    // centres are about 91 and 42 apart along the sprites' own sides, so they overlap. The order
    // of drawing therefore shows in the pixels.
    for (Texture2D* texture : {translucent.get(), opaqueSmall.get()}) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(texture == translucent.get() ? 600 : 700, 380);
        sprite->setScale(3);
        sprite->setRotation(25);
        sprite->setBlendFunc(c.overBlend);
        scene->addChild(sprite);
    }
    auto square = LayerColor::create(Color4B(30, 60, 200, 255), 90, 90);
    square->setPosition(100, 100);
    scene->addChild(square);
    harness_->frame();

    EXPECT_TRUE(drawsAsTheReference()) << c.name;
    EXPECT_EQ(renderer_->lastFrameStats().clearsSkipped, c.clearSkipped ? 1u : 0u) << c.name;
    EXPECT_EQ(renderer_->lastFrameStats().opaqueQuads, c.opaqueQuads) << c.name;
    // Proves that the reference really blended everything; otherwise the comparison would set the
    // shortcut against itself.
    EXPECT_EQ(reference_->lastFrameStats().opaqueQuads, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, OpaqueShortcutCases, ::testing::ValuesIn(kCases));

// A picture of distinct texels: any blur or shift shows.
Image noiseImage(int w, int h) {
    // The products wrap at 256, so x = 7, y = 0 gives red 259 - 256 = 3. Red moves by 37 from
    // column to column and by 11 from row to row, so neighbouring texels always differ. Alpha
    // stays 255.
    Image image = solidImage(w, h, kRed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(image, x, y,
                     Color4B(uint8_t(x * 37 + y * 11), uint8_t(x * 5 ^ y * 3), uint8_t(x * y), 255));
    return image;
}

struct Placement {
    const char* name;
    Vec2 position;
    float scale;
    float turn;
    bool flipX;
    // Whether the one sprite should be sampled nearest. Centred on x = 300, 64 texels span 268 to
    // 332 and each meets one pixel, mirrored or not. At 300.5 or at scale 1.5 bilinear mixes
    // neighbours. The quarter turn is expected to stay bilinear as well.
    bool nearest;
};

// At the design size one point is one pixel: a 64-texel picture centred on a whole point lands on
// whole pixels.
const Placement kPlacements[] = {
    {"on whole pixels", {300, 200}, 1, 0, false, true},
    {"mirrored on whole pixels", {300, 200}, 1, 0, true, true},
    {"half a pixel off", {300.5f, 200}, 1, 0, false, false},
    {"scaled", {300, 200}, 1.5f, 0, false, false},
    {"turned a quarter", {300, 200}, 1, 90, false, false},
};

class TexelForPixel : public DrawingShortcuts, public ::testing::WithParamInterface<Placement> {};

TEST_P(TexelForPixel, NearestOnlyWhereItReadsWhatBilinearReads) {
    const Placement& p = GetParam();
    // At the fixture's half size two texels would share a pixel in each direction and no placement
    // could qualify, so both renderers go to the design size, which the hidden surface was opened
    // with.
    renderer_->setViewportSize(int(Director::kDesignWidth), int(Director::kDesignHeight));
    reference_->setViewportSize(int(Director::kDesignWidth), int(Director::kDesignHeight));
    auto texture = Texture2D::createWithImage(noiseImage(64, 64), "noise");
    Scene* scene = startScene();
    auto sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(p.position);
    sprite->setScale(p.scale);
    sprite->setRotation(p.turn);
    sprite->setFlipX(p.flipX);
    scene->addChild(sprite);
    harness_->frame();
    EXPECT_TRUE(drawsAsTheReference()) << p.name;
    EXPECT_EQ(renderer_->lastFrameStats().nearestQuads, p.nearest ? 1u : 0u) << p.name;
}

INSTANTIATE_TEST_SUITE_P(Placements, TexelForPixel, ::testing::ValuesIn(kPlacements));

struct Tinting {
    const char* name;
    // Per sprite: which picture (0 or 1), its colour and opacity.
    struct Look {
        int picture;
        Color3B color;
        uint8_t opacity;
    };
    std::vector<Look> sprites;
    // Neighbouring sprites with the same picture share a call whatever their tint; a change of
    // picture starts another.
    unsigned drawCalls;
    // All or nothing for each batch: one sprite at opacity 128 among three brings the count to 0,
    // not 2. In the last row the plain picture has a batch of its own and still counts 1.
    unsigned untintedQuads;
};

// Multiplying by white at opacity 255 changes nothing, which is why this tint alone may be left
// out.
const Color3B kWhite3{255, 255, 255};

const Tinting kTintings[] = {
    {"all plain", {{0, kWhite3, 255}, {0, kWhite3, 255}, {0, kWhite3, 255}}, 1, 3},
    {"one faded joins the batch", {{0, kWhite3, 255}, {0, kWhite3, 128}, {0, kWhite3, 255}}, 1, 0},
    {"one coloured joins the batch",
     {{0, kWhite3, 255}, {0, kWhite3, 255}, {0, Color3B(250, 120, 40), 255}},
     1,
     0},
    {"a tinted picture beside a plain one", {{0, kWhite3, 255}, {1, Color3B(90, 255, 255), 255}}, 2, 1},
};

class Untinted : public DrawingShortcuts, public ::testing::WithParamInterface<Tinting> {};

TEST_P(Untinted, OnlyWholeBatchesOfPlainWhiteLeaveOutTheColour) {
    const Tinting& t = GetParam();
    // With a see-through texel, so that opacity does not split batches into blended and opaque ones.
    Image noise = noiseImage(40, 30), quadrants = quadrantImage(32, 32);
    setPixel(noise, 0, 0, Color4B(0, 0, 0, 0));
    setPixel(quadrants, 0, 0, Color4B(0, 0, 0, 0));
    RefPtr<Texture2D> pictures[] = {Texture2D::createWithImage(std::move(noise), "noise"),
                                    Texture2D::createWithImage(std::move(quadrants), "quadrants")};
    Scene* scene = startScene();
    float x = 200;
    for (const auto& look : t.sprites) {
        auto sprite = Sprite::createWithTexture(pictures[look.picture].get());
        sprite->setPosition(x += 150, 380);
        sprite->setScale(2.5f);
        sprite->setRotation(20);
        sprite->setColor(look.color);
        sprite->setOpacity(look.opacity);
        scene->addChild(sprite);
    }
    harness_->frame();
    EXPECT_TRUE(drawsAsTheReference()) << t.name;
    // Guards the batching too: leaving out the colour must not be bought by splitting a batch into
    // plain and tinted parts.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, t.drawCalls) << t.name;
    EXPECT_EQ(renderer_->lastFrameStats().untintedQuads, t.untintedQuads) << t.name;
    EXPECT_EQ(reference_->lastFrameStats().untintedQuads, 0u);
}

INSTANTIATE_TEST_SUITE_P(Batches, Untinted, ::testing::ValuesIn(kTintings));

TEST_F(DrawingShortcuts, AFrameWithNothingToDrawIsStillCleared) {
    startScene();
    harness_->frame();
    EXPECT_TRUE(drawsAsTheReference());
    // drawsAsTheReference has filled frame_, so at() works here without drawFrame.
    EXPECT_TRUE(colorNear(at(640, 384), kClear));
}

// The tour's own pictures, stops and transitions: at every screenshot of the tour, the frame drawn
// with the shortcuts is the reference frame to the byte, at the design size (as screenshots are)
// and at the fixture's half size.
class TourSizes : public DrawingShortcuts, public ::testing::WithParamInterface<int> {};

TEST_P(TourSizes, EveryTourSceneDrawsTheSamePixels) {
    // Integer arithmetic is exact for both widths: 1280 gives 768 and 640 gives 384.
    const int width = GetParam(), height = width * int(Director::kDesignHeight) / int(Director::kDesignWidth);
    renderer_->setViewportSize(width, height);
    reference_->setViewportSize(width, height);
    // The run below drives the same Director, so the fixture's harness goes first. TearDown resets
    // the pointer again, which does nothing once it is empty.
    harness_.reset();
    TempDir dir;
    Options options;
    options.script = TUFFLES_TOUR;
    options.assets = TUFFLES_ASSET_DIR;
    options.writable = dir.path();
    options.screenshots = (fs::path(dir.path()) / "shots").string();
    int compared = 0;
    unsigned opaqueQuads = 0, clearsSkipped = 0, nearestQuads = 0;
    // Called at the tour's screenshots in place of writing a file; the path only names the stop in
    // a failure message. It returns true even when pixels differ, so one run reports every stop
    // that fails.
    auto compare = [&](const std::string& path, bool) {
        EXPECT_TRUE(drawsAsTheReference()) << fs::path(path).stem().string();
        // The statistics cover one frame, so they are added up here before the next drawing
        // replaces them.
        opaqueQuads += renderer_->lastFrameStats().opaqueQuads;
        clearsSkipped += renderer_->lastFrameStats().clearsSkipped;
        nearestQuads += renderer_->lastFrameStats().nearestQuads;
        ++compared;
        // Between screenshots the tour runs headless, as the runner does.
        Director::getInstance()->setRenderer(nullptr);
        return true;
    };
    // The stretch before the first screenshot also runs without a renderer, like the stretches
    // between them.
    Director::getInstance()->setRenderer(nullptr);
    ASSERT_EQ(runHeadless(options, compare), 0);
    Director::getInstance()->setRenderer(nullptr);
    // The Director outlives the test, so what the tour left in it is reset before the next width
    // runs.
    Director::getInstance()->reset();
    // A tour that took no screenshots would pass every comparison, so the counts must show that
    // pictures were compared and shortcuts used.
    EXPECT_GE(compared, 9);
    EXPECT_GT(opaqueQuads, 0u) << "the tour's backdrops are opaque";
    EXPECT_GT(clearsSkipped, 0u);
    // At half size the backdrops no longer stand texel for pixel, so nearest sampling is demanded
    // at the design width only.
    if (width == int(Director::kDesignWidth)) {
        EXPECT_GT(nearestQuads, 0u) << "the backdrops stand texel for pixel";
    }
}

INSTANTIATE_TEST_SUITE_P(Viewports, TourSizes, ::testing::Values(int(Director::kDesignWidth), kViewWidth));

}  // namespace
}  // namespace tuffles::testing
