/*
 * Draws centred text into a canvas at the largest whole font size that fits a box. The text is
 * measured once at a probe size, the result is scaled to the box, and the rasterized coverage is
 * then blended over the pixels.
 */
#include "TextPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/Font.h"

namespace assetgen {
namespace {

// Labels use the bundled bold face; its file is found in the system's font folder when no search
// path holds it.
constexpr const char* kLabelFont = "Helvetica-Bold";
constexpr float kProbeSize = 100.0f;
constexpr float kSmallestLabel = 6.0f;

}  // namespace

void drawLabel(Canvas& canvas, const std::string& text, int maxWidth, int maxHeight, Rgba colour) {
    const auto font = engine::Font::forName(kLabelFont);
    if (!font)
        return;
    const engine::TextSize probe = font->measure(text, kProbeSize);
    if (probe.width <= 0 || probe.height <= 0)
        return;
    // Assumes that text grows in proportion to its size. A probe of 400 by 120 in a box of 200 by
    // 100 allows 50 by width and 83.3 by height, so 50 is used.
    const float size =
        std::floor(std::min(kProbeSize * maxWidth / probe.width, kProbeSize * maxHeight / probe.height));
    // Text that would be too small to read is left out altogether.
    if (size < kSmallestLabel)
        return;
    const engine::AlphaBitmap glyphs = font->rasterizeAlpha(text, size, engine::TextAlign::Center);
    // Negative when the glyphs are larger than the canvas; the row and column tests below then
    // clip them.
    const int originX = (canvas.width - glyphs.width) / 2;
    const int originY = (canvas.height - glyphs.height) / 2;
    for (int y = 0; y < glyphs.height; ++y) {
        const int row = originY + y;
        if (row < 0 || row >= canvas.height)
            continue;
        for (int x = 0; x < glyphs.width; ++x) {
            const int col = originX + x;
            const int coverage = glyphs.alpha[static_cast<size_t>(y) * glyphs.width + x];
            if (col < 0 || col >= canvas.width || coverage == 0)
                continue;
            uint8_t* p = &canvas.pixels[(static_cast<size_t>(row) * canvas.width + col) * 4];
            // Coverage 255 gives the pure label colour, lower values a mix with the pixel beneath.
            // The pixel's fourth byte is left as it was.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((colour[c] * coverage + p[c] * (255 - coverage)) / 255);
        }
    }
}

}  // namespace assetgen
