#pragma once
// Decoded pictures: RGBA8888, rows from top to bottom. The format is told by content, not by the
// file's name: PNG (libspng, with its limits set), ".pvr.ccz" and raw PVR v2/v3.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    // Colour of one pixel as 0xRRGGBBAA (0 outside the picture).
    uint32_t pixel(int x, int y) const;
};

// Largest side accepted, so a forged header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;
// Largest picture in pixels (256 MB decoded), for the same reason.
inline constexpr uint64_t kMaxImagePixels = uint64_t{8192} * 8192;

// A missing or malformed file is reported (log + `missing` event naming it) and gives nothing.
[[nodiscard]] std::optional<Image> loadImage(const std::string& fileName);
[[nodiscard]] std::optional<Image> decodeImage(std::span<const uint8_t> bytes,
                                               const std::string& nameForErrors);
// The same, with the reason handed back instead of reported.
[[nodiscard]] std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& why);

// PNG encoding, for generated content and screenshots.
std::vector<uint8_t> encodePng(const Image& image);

// Pixel layouts of PVR textures this decoder reads.
enum class PvrPixelFormat { RGBA8888, BGRA8888, RGBA4444, RGBA5551, RGB565, RGB888, A8, L8, LA88 };

// Builds PVR textures and their CCZ wrapping, for generated content and tests.
enum class PvrVersion { V2, V3 };
std::vector<uint8_t> encodePvr(const Image& image, PvrPixelFormat format,
                               PvrVersion version = PvrVersion::V3);
std::vector<uint8_t> wrapCcz(std::span<const uint8_t> payload);

}  // namespace engine
