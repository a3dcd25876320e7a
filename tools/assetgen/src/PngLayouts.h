#pragma once
// PNG in the other pixel layouts image editors save: a palette (with transparency), grey with
// alpha, 8-bit colour without alpha and 16 bits a channel. Each keeps every pixel exactly.
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace assetgen {

enum class PngLayout { Palette, GreyAlpha, Rgb8, Rgba16 };

// Whether the layout can hold this picture without losing a pixel.
bool pngLayoutFits(const Canvas& canvas, PngLayout layout);

// The PNG in that layout; throws std::runtime_error when it does not fit.
std::vector<uint8_t> encodePngLayout(const Canvas& canvas, PngLayout layout);

const char* pngLayoutName(PngLayout layout);

}  // namespace assetgen
