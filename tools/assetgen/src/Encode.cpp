/*
 * Turns canvases into PNG or PVR-in-CCZ bytes and samples into WAV bytes, all built in memory.
 * encodeTexture picks the picture format with isPvrCczName, the same test decodePicture uses, so
 * writing and checking agree on what a name means. stbZlibCompress has to be defined before
 * stb_image_write is included, since the macro makes that library call it.
 */
#include "Encode.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/Image.h"

namespace assetgen {
namespace {

constexpr int kZlibLevel = 6;

// stb_image_write's own deflate is slow on large pictures; zlib's is the standard one.
unsigned char* stbZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    // compressBound gives the worst case, so the buffer is large enough even for data that does
    // not shrink. size goes in as capacity and comes back from compress2 as the length used.
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out)
        return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), kZlibLevel) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    // Ownership passes to stb_image_write, which releases the buffer with free by default; it must
    // therefore come from malloc.
    return out;
}

void appendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}
void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace
}  // namespace assetgen

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS assetgen::stbZlibCompress
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetgen {

std::vector<uint8_t> encodePng(const Canvas& canvas) {
    std::vector<uint8_t> out;
    // stb_image_write takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through context.
    auto sink = [](void* context, void* data, int size) {
        appendBytes(*static_cast<std::vector<uint8_t>*>(context), data, static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &out, canvas.width, canvas.height, 4, canvas.pixels.data(),
                                canvas.width * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<uint8_t> encodePvrCcz(const Canvas& canvas) {
    engine::Image image{canvas.width, canvas.height, canvas.pixels};
    return engine::wrapCcz(
        engine::encodePvr(image, engine::PvrPixelFormat::RGBA8888, engine::PvrVersion::V3));
}

// The length test comes first because the unsigned subtraction would wrap for a shorter path. The
// match is case-sensitive.
bool isPvrCczName(const std::string& path) {
    constexpr std::string_view suffix = ".pvr.ccz";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<uint8_t> encodeTexture(const Canvas& canvas, const std::string& path) {
    return isPvrCczName(path) ? encodePvrCcz(canvas) : encodePng(canvas);
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr uint16_t kPcm = 1, kChannels = 1, kBits = 16;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk header make 36. With 1000 samples, dataBytes is 2000, this field 2036
    // and the file 2044 bytes.
    appendLe32(out, 36 + dataBytes);
    appendBytes(out, "WAVEfmt ", 8);
    appendLe32(out, 16);
    appendLe16(out, kPcm);
    appendLe16(out, kChannels);
    appendLe32(out, static_cast<uint32_t>(sampleRate));
    appendLe32(out, static_cast<uint32_t>(sampleRate) * kChannels * kBits / 8);
    appendLe16(out, kChannels * kBits / 8);
    appendLe16(out, kBits);
    appendBytes(out, "data", 4);
    appendLe32(out, dataBytes);
    // Going through appendLe16 keeps samples little-endian whatever the host's byte order.
    for (int16_t s : samples) appendLe16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace assetgen
