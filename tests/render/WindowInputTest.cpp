// Mouse positions in a window of any size land on the design point under them.
#include <gtest/gtest.h>

#include "WindowInput.h"

namespace tuffles::testing {
namespace {

struct MouseCase {
    float x, y;
    int width, height;
    float designX, designY;
};

TEST(WindowInput, MouseMapsToDesignPointsFromTheBottomLeft) {
    const MouseCase cases[] = {
        {0, 0, 1280, 768, 0, 768},         // top-left corner of the window
        {0, 768, 1280, 768, 0, 0},         // bottom-left: the design origin
        {640, 384, 1280, 768, 640, 384},
        {320, 96, 640, 384, 640, 576},     // half-size window: doubled
        {1000, 100, 2000, 400, 640, 576},  // stretched unevenly, as the picture is
    };
    for (const auto& c : cases) {
        engine::Vec2 p = windowToDesign(c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(p.x, c.designX) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(p.y, c.designY) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace tuffles::testing
