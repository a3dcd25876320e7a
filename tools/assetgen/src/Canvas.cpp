/*
 * Fills, copies and paints RGBA pictures held as one byte vector, where pixel (x, y) starts at
 * byte (y * width + x) * 4. A new canvas is fully transparent, and fillRect and blit clip to its
 * bounds and replace all four channels without blending. The placeholder painter builds on these
 * two: a hash of the seed fixes the fill colour, and the border and label colours follow from it.
 * Edge extrusion and the disc index pixels directly, so their loops must stay within the canvas.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "TextPainter.h"

namespace assetgen {
namespace {

constexpr float kSaturation = 0.55f;
constexpr float kValue = 0.85f;
constexpr int kMinBorder = 2;
constexpr int kBorderFraction = 40;        // border width is 1/40 of the shorter side
constexpr float kLabelWidthShare = 0.86f;  // the label fills at most this share of the width
constexpr float kLabelHeightShare = 0.4f;

// The multiplication wraps at 32 bits by unsigned arithmetic, so a name hashes alike on every
// platform, which std::hash does not promise. Reading bytes as unsigned keeps those above 127 from
// being sign-extended.
uint32_t fnv1a(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Takes the hue in degrees, not negative, and the other two from 0 to 1 so that each channel fits
// a byte. The hue's 60-degree sector decides which channel gets c, which gets x and which stays 0;
// m then lifts all three. Hue 90, saturation 0.5 and value 0.8 give c = 0.4, x = 0.2 and m = 0.4,
// hence 153, 204, 102.
Rgba fromHsv(float hue, float saturation, float value) {
    const float c = value * saturation;
    const float h = hue / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    const float m = value - c;
    auto channel = [m](float v) { return static_cast<uint8_t>(std::lround((v + m) * 255.0f)); };
    return {channel(r), channel(g), channel(b), 255};
}

Rgba darker(Rgba colour) {
    return {static_cast<uint8_t>(colour[0] / 2), static_cast<uint8_t>(colour[1] / 2),
            static_cast<uint8_t>(colour[2] / 2), 255};
}

Rgba textColourOn(Rgba background) {
    // The weights add up to 1000, so the result stays within 0 to 255. The colour 200, 100, 50
    // comes to 124 and gets the light text.
    const int luminance = (299 * background[0] + 587 * background[1] + 114 * background[2]) / 1000;
    return luminance > 140 ? Rgba{20, 20, 20, 255} : Rgba{250, 250, 250, 255};
}

}  // namespace

Canvas::Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

void Canvas::fillRect(int x, int y, int w, int h, Rgba colour) {
    // Clipping both ends lets a rectangle overlap the canvas edges, and one with zero or negative
    // width or height paints nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    for (int row = y0; row < y1; ++row) {
        uint8_t* p = &pixels[(static_cast<size_t>(row) * width + x0) * 4];
        for (int col = x0; col < x1; ++col, p += 4) std::copy(colour.begin(), colour.end(), p);
    }
}

void Canvas::blit(const Canvas& source, int x, int y) {
    for (int row = 0; row < source.height; ++row) {
        const int target = y + row;
        if (target < 0 || target >= height)
            continue;
        // Only the overlapping columns are copied: a source 10 wide placed at x = -3 on a canvas
        // 20 wide fills columns 0 to 6 from source columns 3 to 9.
        const int x0 = std::max(0, x), x1 = std::min(width, x + source.width);
        if (x0 >= x1)
            continue;
        const uint8_t* from = &source.pixels[(static_cast<size_t>(row) * source.width + (x0 - x)) * 4];
        std::copy(from, from + (x1 - x0) * 4, &pixels[(static_cast<size_t>(target) * width + x0) * 4]);
    }
}

Rgba colourFor(const std::string& name) {
    // The shifts below draw saturation and value from other bits of the hash than its lowest ones.
    // Saturation ranges from 0.55 to 0.84 and value from 0.78 to 0.92.
    const uint32_t hash = fnv1a(name);
    const float hue = static_cast<float>(hash % 360);
    // A little spread in saturation and value keeps neighbouring hues apart.
    const float saturation = kSaturation + static_cast<float>((hash >> 9) % 30) / 100.0f;
    const float value = kValue + static_cast<float>((hash >> 17) % 15) / 100.0f - 0.07f;
    return fromHsv(hue, std::min(saturation, 1.0f), std::min(value, 1.0f));
}

Canvas paintPlaceholder(int width, int height, const std::string& seed, const std::string& label,
                        int openRows) {
    // The painted part is made as a shorter picture of its own, so border and label fit what is
    // visible. The inner call leaves openRows at 0, which ends the recursion after one step.
    // openRows must not exceed height.
    if (openRows > 0) {
        Canvas canvas(width, height);
        canvas.blit(paintPlaceholder(width, height - openRows, seed, label), 0, openRows);
        return canvas;
    }
    Canvas canvas(width, height);
    const Rgba colour = colourFor(seed);
    const int border = std::max(kMinBorder, std::min(width, height) / kBorderFraction);
    canvas.fillRect(0, 0, width, height, darker(colour));
    // On a picture too small to hold both borders the inner size is zero or negative, and the
    // picture stays entirely in the border colour.
    canvas.fillRect(border, border, width - 2 * border, height - 2 * border, colour);
    if (!label.empty()) {
        drawLabel(canvas, label, static_cast<int>(width * kLabelWidthShare),
                  std::max(1, static_cast<int>(height * kLabelHeightShare)), textColourOn(colour));
    }
    return canvas;
}

// Every margin pixel copies the nearest content pixel, found by clamping its coordinates: with e =
// 2 and content 10 wide, column 0 reads column 2 and column 13 reads column 11. The result grows
// by e on all four sides even where a side is switched off, and that margin stays transparent. A
// corner is filled only when both its sides are on. Content must be at least one pixel each way,
// or the clamp has no valid range.
Canvas extrudeEdges(const Canvas& content, int e, Sides sides) {
    Canvas out(content.width + 2 * e, content.height + 2 * e);
    out.blit(content, e, e);
    auto at = [&out](int x, int y) { return &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4]; };
    for (int y = 0; y < out.height; ++y) {
        if ((y < e && !sides.top) || (y >= e + content.height && !sides.bottom))
            continue;
        const int sy = std::clamp(y, e, e + content.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::clamp(x, e, e + content.width - 1);
            if ((x < e && !sides.left) || (x >= e + content.width && !sides.right) || (sx == x && sy == y))
                continue;
            // Source and target lie in the same canvas, which works because content pixels are
            // skipped above and so keep their values throughout.
            std::copy(at(sx, sy), at(sx, sy) + 4, at(x, y));
        }
    }
    return out;
}

Canvas paintDisc(int width, int height) {
    Canvas canvas(width, height);
    // The centre lies between pixels when a side is even, 1.5 for a width of 4, which keeps the
    // disc symmetrical.
    const float cx = (width - 1) / 2.0f, cy = (height - 1) / 2.0f;
    const float radius = std::min(width, height) / 2.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(x - cx, y - cy) / radius;
            const float alpha = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* p = &canvas.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Transparent pixels are white too, so filtering at the rim does not mix in black.
            // Only alpha falls off, linearly from the centre: in a 4x4 disc the pixel at (1,1)
            // gets 165.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return canvas;
}

}  // namespace assetgen
