// The variant pack's encodings keep every pixel: each PNG layout and the atlas's extruded and
// turned blocks read back through the engine's own decoder.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "PngLayouts.h"
#include "engine/Image.h"

namespace {

using assetgen::Canvas;
using assetgen::PngLayout;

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
        EXPECT_EQ(back->rgba, c.canvas.pixels);
    }
}

TEST(VariantEncoding, ALayoutThatWouldLosePixelsIsRefused) {
    EXPECT_FALSE(assetgen::pngLayoutFits(picture(false, false), PngLayout::GreyAlpha));
    EXPECT_FALSE(assetgen::pngLayoutFits(picture(false, false), PngLayout::Rgb8));
    EXPECT_THROW(assetgen::encodePngLayout(picture(false, false), PngLayout::Rgb8), std::runtime_error);
}

TEST(VariantEncoding, ExtrusionRepeatsEdgesOnlyOnTheChosenSides) {
    Canvas c(2, 2);
    c.fillRect(0, 0, 2, 2, {10, 20, 30, 255});
    const Canvas out = assetgen::extrudeEdges(c, 1, {true, false, true, true});
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 4);
    auto alphaAt = [&out](int x, int y) {
        return out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + 3];
    };
    for (int x = 0; x < 4; ++x) EXPECT_EQ(alphaAt(x, 0), 0) << "top row stays clear at " << x;
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(alphaAt(x, y), 255) << x << "," << y;
}

}  // namespace
