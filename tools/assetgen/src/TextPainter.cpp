#include "TextPainter.h"

#include <algorithm>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace assetgen {
namespace {

// stb_easy_font emits quads of four vertices, each x, y, z floats and an RGBA colour.
struct EasyFontVertex {
    float x, y, z;
    unsigned char rgba[4];
};
constexpr int kQuadVertices = 4;
constexpr size_t kVertexBufferBytes = 256 * 1024;

}  // namespace

void drawLabel(Canvas& canvas, const std::string& text, int maxWidth, int maxHeight, Rgba colour) {
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    const int textWidth = stb_easy_font_width(line.data());
    const int textHeight = stb_easy_font_height(line.data());
    if (textWidth <= 0 || textHeight <= 0)
        return;
    // Whole-pixel scaling keeps the strokes crisp.
    const int scale = std::max(1, std::min(maxWidth / textWidth, maxHeight / textHeight));
    const int originX = (canvas.width - textWidth * scale) / 2;
    const int originY = (canvas.height - textHeight * scale) / 2;

    std::vector<EasyFontVertex> vertices(kVertexBufferBytes / sizeof(EasyFontVertex));
    unsigned char unused[4] = {0, 0, 0, 0};
    const int quads = stb_easy_font_print(0, 0, line.data(), unused, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(EasyFontVertex)));
    for (int q = 0; q < quads; ++q) {
        const EasyFontVertex* v = &vertices[static_cast<size_t>(q) * kQuadVertices];
        const float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
        const float x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
        const float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
        const float y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
        canvas.fillRect(originX + static_cast<int>(x0 * scale), originY + static_cast<int>(y0 * scale),
                        static_cast<int>((x1 - x0) * scale), static_cast<int>((y1 - y0) * scale), colour);
    }
}

}  // namespace assetgen
