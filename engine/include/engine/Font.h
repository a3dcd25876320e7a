#pragma once
// Text rasterising with the bundled DejaVu fonts (FreeType). Whatever font the game names maps
// to the bundled face: names with "bold" in them to DejaVu Sans Bold, all others to DejaVu Sans.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Image.h"

namespace engine {

struct TextSize {
    float width = 0;
    float height = 0;
};

enum class TextAlign { Left, Center, Right };

// 8-bit coverage, rows from top to bottom.
struct AlphaBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

class Font {
  public:
    // The bundled font for a name the game uses ("Helvetica-Bold", "Marker Felt", "Arial", ...), or
    // a ".ttf" file of that name when one is found. Loaded once and cached; null (reported as a
    // missing asset) when no font file can be read.
    static std::shared_ptr<const Font> forName(const std::string& fontName);
    // The asset name a font name maps to ("fonts/DejaVuSans-Bold.ttf", ...).
    static std::string bundledFileFor(const std::string& fontName);
    static void clearCache();
    // A font from a file's bytes, or null with the reason when FreeType refuses them.
    static std::shared_ptr<const Font> fromBytes(const std::string& fileName, std::vector<uint8_t> bytes,
                                                 std::string& why);

    // Lines split at '\n'; width is the widest line, height the line count times the line height.
    TextSize measure(std::string_view utf8, float pixelSize) const;
    float lineHeight(float pixelSize) const;

    // White text on transparent, in a picture of the measured size rounded up (at least 1 x 1).
    AlphaBitmap rasterizeAlpha(std::string_view utf8, float pixelSize,
                               TextAlign align = TextAlign::Left) const;
    Image rasterize(std::string_view utf8, float pixelSize, TextAlign align = TextAlign::Left) const;

    const std::string& fileName() const { return fileName_; }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

  private:
    struct Face;
    Font(std::string fileName, std::vector<uint8_t> bytes, std::unique_ptr<Face> face);
    static std::shared_ptr<const Font> load(const std::string& fileName, std::string& why);

    std::string fileName_;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<Face> face_;
};

// Code points of a UTF-8 string; malformed bytes read as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace engine
