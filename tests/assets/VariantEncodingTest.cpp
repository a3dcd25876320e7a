// The variant pack's encodings keep every pixel: each PNG layout and the atlas's extruded and
// turned blocks read back through the engine's own decoder.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "PngLayouts.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ParticleConfig.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Renderer.h"

namespace {

using assetgen::Canvas;
using assetgen::PngLayout;

// Builds a 5x3 test picture whose 15 pixels all differ. Pixel 14, for instance, gets red 238,
// green 17, blue 119 and alpha 224. Without opaque, alpha runs from 0 to 224, so no pixel is fully
// opaque and pixel 0 keeps a green of 255 under an alpha of 0.
Canvas picture(bool grey, bool opaque) {
    Canvas c(5, 3);
    for (int i = 0; i < 15; ++i) {
        const auto v = static_cast<uint8_t>(i * 17);
        uint8_t* p = &c.pixels[static_cast<size_t>(i) * 4];
        p[0] = v;
        p[1] = grey ? v : static_cast<uint8_t>(255 - v);
        p[2] = grey ? v : static_cast<uint8_t>(v / 2);
        p[3] = opaque ? 255 : static_cast<uint8_t>(i * 16);
    }
    return c;
}

TEST(VariantEncoding, EveryPngLayoutReadsBackExactly) {
    // Each layout is paired with a picture it can hold: GreyAlpha needs equal colour channels, and
    // Rgb8 has no room for alpha.
    const struct {
        PngLayout layout;
        Canvas canvas;
    } cases[] = {{PngLayout::Palette, picture(false, false)},
                 {PngLayout::GreyAlpha, picture(true, false)},
                 {PngLayout::Rgb8, picture(false, true)},
                 {PngLayout::Rgba16, picture(false, false)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(assetgen::pngLayoutName(c.layout));
        std::string why;
        const auto back = engine::decodeImage(assetgen::encodePngLayout(c.canvas, c.layout), why);
        ASSERT_TRUE(back) << why;
        // Comparing raw bytes also covers the colour beneath fully transparent pixels, which a
        // premultiplying step would lose.
        EXPECT_EQ(back->rgba, c.canvas.pixels);
    }
}

TEST(VariantEncoding, ALayoutThatWouldLosePixelsIsRefused) {
    EXPECT_FALSE(assetgen::pngLayoutFits(picture(false, false), PngLayout::GreyAlpha));
    EXPECT_FALSE(assetgen::pngLayoutFits(picture(false, false), PngLayout::Rgb8));
    // Encoding must throw instead of silently dropping the alpha channel.
    EXPECT_THROW(assetgen::encodePngLayout(picture(false, false), PngLayout::Rgb8), std::runtime_error);
}

TEST(VariantEncoding, ExtrusionRepeatsEdgesOnlyOnTheChosenSides) {
    Canvas c(2, 2);
    c.fillRect(0, 0, 2, 2, {10, 20, 30, 255});
    // The second flag is the top side. The canvas still grows by one pixel on all four sides, so
    // an unchosen side becomes a clear strip.
    const Canvas out = assetgen::extrudeEdges(c, 1, {true, false, true, true});
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 4);
    auto alphaAt = [&out](int x, int y) {
        return out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + 3];
    };
    for (int x = 0; x < 4; ++x) EXPECT_EQ(alphaAt(x, 0), 0) << "top row stays clear at " << x;
    // Rows 1 to 3 include the bottom corners, which must be filled as well.
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(alphaAt(x, y), 255) << x << "," << y;
}

// Where every particle stands, frame by frame, for one config from one random seed.
struct Positions : engine::Renderer {
    std::vector<float> xy;
    // Records the midpoint of two opposite corners, so corners at (10, 20) and (30, 40) give 20
    // and 30. Frames follow each other with no separator.
    void drawQuads(engine::Texture2D*, engine::BlendFunc, const engine::Quad* quads, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            xy.push_back((quads[i].bl.x + quads[i].tr.x) / 2);
            xy.push_back((quads[i].bl.y + quads[i].tr.y) / 2);
        }
    }
};

constexpr uint32_t kParticleSeed = 99;
constexpr int kParticleFrames = 90;
constexpr float kParticleFrame = 1.f / 60.f;

// Runs one pack's config for 90 frames and returns the drawn centres as a flat x, y list. If
// loading fails, the list is empty and type keeps the caller's value.
std::vector<float> particlePath(const std::string& pack, const std::string& file,
                                engine::ParticleConfig::EmitterType& type) {
    engine::FileUtils::instance().setSearchPaths({pack});
    auto config = engine::loadParticleConfig(file);
    EXPECT_TRUE(config) << pack;
    if (!config)
        return {};
    type = config->emitterType;
    // Seeding anew before the system is created gives both packs the same sequence of random
    // numbers.
    engine::Random::instance().seed(kParticleSeed);
    auto system = engine::ParticleSystem::createWithConfig(*config, file);
    Positions positions;
    for (int i = 0; i < kParticleFrames; ++i) {
        system->update(kParticleFrame);
        system->visit(positions, engine::AffineTransform::identity(), 255);
    }
    return positions.xy;
}

// The variant pack's radial twin of the maze's burst sends out the same particles as the
// default pack's gravity emitter, frame for frame.
TEST(VariantEncoding, TheRadialTwinDrawsTheGravityEmittersParticles) {
    constexpr const char* kBurst = "iPad/MazeLayer/image/mazepomby.plist";
    // Gravity starts with the opposite value, so the check below passes only if the loaded config
    // changed it.
    auto gravity = engine::ParticleConfig::EmitterType::Radial, radial = gravity;
    const auto expected = particlePath(TUFFLES_ASSET_DIR, kBurst, gravity);
    const auto actual = particlePath(TUFFLES_VARIANT_ASSET_DIR, kBurst, radial);
    EXPECT_EQ(gravity, engine::ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(radial, engine::ParticleConfig::EmitterType::Radial);
    ASSERT_EQ(expected.size(), actual.size());
    // Two empty lists would otherwise match and prove nothing.
    ASSERT_FALSE(expected.empty());
    // The two emitter types compute positions differently, so rounding may differ slightly.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(expected[i], actual[i], 0.01f) << i;
    engine::FileUtils::instance().setSearchPaths({});
}

}  // namespace
