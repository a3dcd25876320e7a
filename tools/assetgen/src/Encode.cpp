#include "Encode.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace assetgen {
namespace {

constexpr int kZlibLevel = 6;
constexpr int kGzipWindowBits = 15 + 16;  // zlib's way of asking for a gzip wrapper

// stb_image_write's own deflate is slow on large pictures; zlib's is the standard one.
unsigned char* stbZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out)
        return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), kZlibLevel) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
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
void appendBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void appendBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

constexpr uint32_t kPvr3Version = 0x03525650;  // "PVR\3" read little-endian
constexpr uint16_t kCczZlib = 0;
constexpr uint16_t kCczVersion = 2;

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
    auto sink = [](void* context, void* data, int size) {
        appendBytes(*static_cast<std::vector<uint8_t>*>(context), data, static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &out, canvas.width, canvas.height, 4, canvas.pixels.data(),
                                canvas.width * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<uint8_t> encodePvrCcz(const Canvas& canvas) {
    std::vector<uint8_t> pvr;
    appendLe32(pvr, kPvr3Version);
    appendLe32(pvr, 0);  // flags: not premultiplied
    // Pixel format: channel names then bits per channel, "rgba" 8.8.8.8.
    const uint8_t format[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    appendBytes(pvr, format, sizeof format);
    appendLe32(pvr, 0);  // colour space: linear RGB
    appendLe32(pvr, 0);  // channel type: unsigned byte, normalised
    appendLe32(pvr, static_cast<uint32_t>(canvas.height));
    appendLe32(pvr, static_cast<uint32_t>(canvas.width));
    appendLe32(pvr, 1);  // depth
    appendLe32(pvr, 1);  // surfaces
    appendLe32(pvr, 1);  // faces
    appendLe32(pvr, 1);  // mip-map levels
    appendLe32(pvr, 0);  // metadata bytes
    appendBytes(pvr, canvas.pixels.data(), canvas.pixels.size());

    std::vector<uint8_t> out = {'C', 'C', 'Z', '!'};
    appendBe16(out, kCczZlib);
    appendBe16(out, kCczVersion);
    appendBe32(out, 0);  // reserved
    appendBe32(out, static_cast<uint32_t>(pvr.size()));
    const std::vector<uint8_t> packed = zlibCompress(pvr);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

bool isPvrCczName(const std::string& path) {
    constexpr std::string_view suffix = ".pvr.ccz";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<uint8_t> encodeTexture(const Canvas& canvas, const std::string& path) {
    return isPvrCczName(path) ? encodePvrCcz(canvas) : encodePng(canvas);
}

std::vector<uint8_t> zlibCompress(std::span<const uint8_t> data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), kZlibLevel) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> gzipCompress(std::span<const uint8_t> data) {
    z_stream stream{};
    if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip compression failed");
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip compression failed");
    out.resize(stream.total_out);
    return out;
}

std::string base64(std::span<const uint8_t> data) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        const uint32_t chunk = (uint32_t{data[i]} << 16) |
                               (i + 1 < data.size() ? uint32_t{data[i + 1]} << 8 : 0) |
                               (i + 2 < data.size() ? uint32_t{data[i + 2]} : 0);
        out.push_back(alphabet[(chunk >> 18) & 63]);
        out.push_back(alphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? alphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? alphabet[chunk & 63] : '=');
    }
    return out;
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr uint16_t kPcm = 1, kChannels = 1, kBits = 16;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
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
    for (int16_t s : samples) appendLe16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace assetgen
