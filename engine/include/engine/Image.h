#pragma once
// Decoded pictures: RGBA8888, rows from top to bottom. The format is told by content, not by the
// file's name: PNG (libspng, with its limits set), ".pvr.ccz" and raw PVR v2/v3.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Pixel layouts of PVR textures this decoder reads.
enum class PvrPixelFormat { RGBA8888, BGRA8888, RGBA4444, RGBA5551, RGB565, RGB888, A8, L8, LA88 };

// Bytes one pixel of the layout takes.
int bytesPerPixel(PvrPixelFormat format);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    // The layout the file stores the pixels in (RGBA8888 for a PNG): a renderer may upload a
    // 16-bit one as it is, holding half the memory, since the pixels lose nothing by it.
    PvrPixelFormat storedFormat = PvrPixelFormat::RGBA8888;

    int storedBytesPerPixel() const { return bytesPerPixel(storedFormat); }

    // Colour of one pixel as 0xRRGGBBAA (0 outside the picture).
    uint32_t pixel(int x, int y) const;
};

// Largest side accepted, so a forged header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;
// Largest picture in pixels (256 MB decoded), for the same reason.
inline constexpr uint64_t kMaxImagePixels = uint64_t{8192} * 8192;

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The size a PNG's header declares, read without decoding anything; nothing when the bytes do not
// start with a PNG header. Lets a caller refuse a picture by its decoded size before allocating it.
std::optional<ImageSize> pngSize(std::span<const uint8_t> bytes);

// A missing or malformed file is reported (log + `missing` event naming it) and gives nothing.
[[nodiscard]] std::optional<Image> loadImage(const std::string& fileName);
[[nodiscard]] std::optional<Image> decodeImage(std::span<const uint8_t> bytes,
                                               const std::string& nameForErrors);
// The same, with the reason handed back instead of reported.
[[nodiscard]] std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& why);

// PNG encoding, for generated content and screenshots.
std::vector<uint8_t> encodePng(const Image& image);

// Builds PVR textures and their CCZ wrapping, for generated content and tests.
enum class PvrVersion { V2, V3 };
// `premultiplied` multiplies colour by alpha and marks the texture so (PVR v3's flag), as packers
// do for premultiplied-alpha output; the decoder divides it out again.
std::vector<uint8_t> encodePvr(const Image& image, PvrPixelFormat format, PvrVersion version = PvrVersion::V3,
                               bool premultiplied = false);
std::vector<uint8_t> wrapCcz(std::span<const uint8_t> payload);

}  // namespace engine
