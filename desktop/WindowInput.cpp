/*
 * Scales a window position to design points, each axis on its own, taking a size of zero or less
 * as the design size.
 */
#include "WindowInput.h"

#include "engine/Director.h"

namespace tuffles {

engine::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight) {
    using engine::Director;
    float w = windowWidth > 0 ? float(windowWidth) : Director::kDesignWidth;
    float h = windowHeight > 0 ? float(windowHeight) : Director::kDesignHeight;
    return {x * Director::kDesignWidth / w, Director::kDesignHeight - y * Director::kDesignHeight / h};
}

}  // namespace tuffles
