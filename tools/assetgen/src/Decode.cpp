/*
 * Proves that pictures and encoded streams can be read, handing back a picture's size or the
 * decoded bytes. decodePicture goes by the file name: a ".pvr.ccz" passes through decodeCcz,
 * inflateStream and decodePvr, anything else goes to stb_image as a PNG. Each failure returns
 * nullopt with the reason in why, which stays untouched on success.
 */
#include "Decode.h"

#include <zlib.h>

#include <cstring>

#include "Encode.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace assetgen {
namespace {

constexpr size_t kCczHeaderBytes = 16;
constexpr size_t kPvr3HeaderBytes = 52;
constexpr size_t kPvr2HeaderBytes = 52;
constexpr uint32_t kPvr3Version = 0x03525650;
constexpr uint32_t kPvr2Magic = 0x21525650;  // "PVR!"
// Ceiling of 256 MiB on inflated output, so a small stream cannot expand until memory runs out.
constexpr size_t kMaxInflated = size_t{256} << 20;
// 15 is zlib's largest window; adding 32 turns on its detection of a zlib or gzip header.
constexpr int kAutoDetectWindowBits = 15 + 32;

// The widening comes first because a uint8_t promotes to signed int, where a top byte of 0x80 or
// more shifted by 24 would not fit. CCZ fields are read big-endian and PVR fields little-endian,
// hence both orders.
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Tries v3 first, whose version word opens the header, then v2, whose magic sits at offset 44. No
// pixel is converted: the buffer length is compared with what the header states.
std::optional<Size> decodePvr(const std::vector<uint8_t>& pvr, std::string& why) {
    if (pvr.size() >= kPvr3HeaderBytes && le32(pvr.data()) == kPvr3Version) {
        const uint32_t height = le32(&pvr[24]), width = le32(&pvr[28]), metadata = le32(&pvr[48]);
        // The v3 format field is eight bytes: four channel names, then the bit width of each, with
        // zeros for an unused channel.
        static const uint8_t kRgba8888[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
        static const uint8_t kRgba4444[8] = {'r', 'g', 'b', 'a', 4, 4, 4, 4};
        static const uint8_t kRgb565[8] = {'r', 'g', 'b', 0, 5, 6, 5, 0};
        size_t bytesPerPixel = 0;
        if (std::memcmp(&pvr[8], kRgba8888, 8) == 0)
            bytesPerPixel = 4;
        else if (std::memcmp(&pvr[8], kRgba4444, 8) == 0 || std::memcmp(&pvr[8], kRgb565, 8) == 0)
            bytesPerPixel = 2;
        if (!bytesPerPixel) {
            why = "PVR v3 pixel format is not RGBA8888, RGBA4444 or RGB565";
            return std::nullopt;
        }
        // Only a shortfall fails; surplus bytes are accepted. A 2x2 RGBA4444 texture without
        // metadata needs 52 + 0 + 2 * 2 * 2 = 60 bytes.
        if (pvr.size() < kPvr3HeaderBytes + metadata + size_t{width} * height * bytesPerPixel) {
            why = "PVR v3 pixel data is shorter than " + std::to_string(width) + "x" + std::to_string(height);
            return std::nullopt;
        }
        return Size{static_cast<int>(width), static_cast<int>(height)};
    }
    if (pvr.size() >= kPvr2HeaderBytes && le32(&pvr[44]) == kPvr2Magic) {
        const uint32_t height = le32(&pvr[4]), width = le32(&pvr[8]), dataLength = le32(&pvr[20]);
        if (pvr.size() < kPvr2HeaderBytes + dataLength) {
            why = "PVR v2 pixel data is cut short";
            return std::nullopt;
        }
        return Size{static_cast<int>(width), static_cast<int>(height)};
    }
    why = "the CCZ content is not a PVR v2 or v3 texture";
    return std::nullopt;
}

std::optional<Size> decodeCcz(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() < kCczHeaderBytes || std::memcmp(bytes.data(), "CCZ!", 4) != 0) {
        why = "no \"CCZ!\" header";
        return std::nullopt;
    }
    if (be16(&bytes[4]) != 0) {
        why = "CCZ compression type " + std::to_string(be16(&bytes[4])) + " is not zlib";
        return std::nullopt;
    }
    const uint32_t length = be32(&bytes[12]);
    auto pvr = inflateStream(bytes.subspan(kCczHeaderBytes), why);
    if (!pvr)
        return std::nullopt;
    // A stream can end properly and still hold a different amount than the header announced, so
    // this is checked apart from inflation.
    if (pvr->size() != length) {
        why = "CCZ header promises " + std::to_string(length) + " bytes, the stream holds " +
              std::to_string(pvr->size());
        return std::nullopt;
    }
    return decodePvr(*pvr, why);
}

}  // namespace

std::optional<Size> decodePicture(std::span<const uint8_t> bytes, const std::string& name, std::string& why) {
    if (isPvrCczName(name))
        return decodeCcz(bytes, why);
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        why = std::string("PNG does not decode: ") + stbi_failure_reason();
        return std::nullopt;
    }
    // Only the dimensions are wanted, so the pixels are released at once; w and h were filled in
    // by the load.
    stbi_image_free(pixels);
    return Size{w, h};
}

// Gathers six bits per character and emits a byte whenever eight are waiting. "TWE=" gives 19, 22
// and 4: after the second, 12 bits yield 77 ('M'), after the third, 10 bits yield 97 ('a'), and
// the last 2 bits are dropped. Padding and whitespace are skipped wherever they stand.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, std::string& why) {
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else {
            why = std::string("base64 holds the character '") + c + "'";
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already emitted stay in the buffer above the new byte; the cast to uint8_t cuts
            // them off.
            out.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    return out;
}

std::optional<std::vector<uint8_t>> inflateStream(std::span<const uint8_t> data, std::string& why) {
    z_stream stream{};
    if (inflateInit2(&stream, kAutoDetectWindowBits) != Z_OK) {
        why = "zlib cannot start";
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    uint8_t chunk[64 * 1024];
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Tested after each chunk, so output passes the ceiling by at most 64 KiB. Overwriting
        // result ends the loop and also fails a stream that had just finished.
        if (out.size() > kMaxInflated)
            result = Z_MEM_ERROR;
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Only Z_STREAM_END proves that the whole stream, including its checksum, was read. Empty
    // input ends with Z_BUF_ERROR and counts as cut short.
    if (result != Z_STREAM_END) {
        why = result == Z_BUF_ERROR || result == Z_OK ? "compressed stream is cut short"
                                                      : "compressed stream is corrupt";
        return std::nullopt;
    }
    return out;
}

}  // namespace assetgen
