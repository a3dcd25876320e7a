#pragma once
// Where a mouse position in the window lands in the design area: the 1280 × 768 points are stretched
// onto the whole window, and y counts up from the bottom.
#include "engine/Geometry.h"

namespace tuffles {

engine::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight);

}  // namespace tuffles
