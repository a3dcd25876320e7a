#pragma once
// Writes a label (lines split at newlines) centred on a canvas, as large as fits the given box.
#include <string>

#include "Canvas.h"

namespace assetgen {

void drawLabel(Canvas& canvas, const std::string& text, int maxWidth, int maxHeight, Rgba colour);

}  // namespace assetgen
