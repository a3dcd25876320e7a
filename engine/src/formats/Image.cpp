/*
 * Decodes PNG, PVR (two header versions) and CCZ-wrapped PVR bytes into 8-bit RGBA images, and
 * encodes such images back to PNG, PVR or CCZ. decodeImage chooses a decoder from magic bytes,
 * with PNG as the fallback; a CCZ is unwrapped first and its payload must be a PVR. Both PVR
 * readers look up a row of kFormats by its code and share decodePvrPixels, while encodePvr uses
 * the same table in the other direction. A failure travels up as an empty optional with a reason
 * in why, and the overloads that know a file name report it. Declared sizes are checked against
 * limits and against the bytes at hand before pixels are allocated.
 */
#include "engine/Image.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Trace.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Big-endian layout: 4 bytes of magic, 2 of compression type, 2 of version, 4 reserved, then 4 of
// uncompressed length. wrapCcz writes the same order.
constexpr size_t kCczHeaderSize = 16;
constexpr uint16_t kCczZlib = 0;
constexpr uint16_t kCczNone = 3;
constexpr uint16_t kCczMaxVersion = 2;
// Deflate cannot shrink data by more than about 1032:1; a larger declared size is a forged header.
constexpr uint64_t kMaxDeflateRatio = 1032;

// A PNG's text and other side chunks are small; a larger one is forged or not worth keeping.
constexpr size_t kMaxPngChunk = size_t{4} << 20;
// Bounds all kept chunks together, so many chunks just under the single limit cannot add up
// without end; four full-sized ones reach it.
constexpr size_t kMaxPngChunkCache = size_t{16} << 20;

// Both header versions take 52 bytes before any version 3 metadata, so the two readers share this
// minimum.
constexpr size_t kPvrHeaderSize = 52;
constexpr uint32_t kPvr3Magic = 0x03525650;  // "PVR\3" read little-endian
constexpr uint32_t kPvr2Tag = 0x21525650;    // "PVR!"
// The tag is the twelfth 32-bit word of a version 2 header, after eleven words of 4 bytes each.
constexpr size_t kPvr2TagOffset = 44;
// Only the low byte of the version 2 flags word names the pixel format; the other bits are ignored
// when reading.
constexpr uint32_t kPvr2FormatMask = 0xFF;
constexpr uint32_t kPvr3Premultiplied = 0x02;

// One row ties a pixel format to its code in each header version and to its memory layout. Reading
// and writing both follow v3Channels and v3Bits, so a wrong entry breaks both directions at once.
struct FormatInfo {
    PvrPixelFormat format;
    int bytesPerPixel;
    uint32_t v2Code;
    const char* v3Channels;  // channel order, in memory order for 8-bit channels, high bits first otherwise
    // Bits per channel, in the order of v3Channels, with 0 for unused places. If one used width is
    // not 8, the pixel is treated as a 16-bit word, so the widths must then add up to 16.
    uint8_t v3Bits[4];
};

// Row order matters to infoFor, which falls back on index 2. Codes are unique within each
// version's column, so the lookup loops that run on to the end still find a single row.
constexpr FormatInfo kFormats[] = {
    {PvrPixelFormat::RGBA4444, 2, 0x10, "rgba", {4, 4, 4, 4}},
    {PvrPixelFormat::RGBA5551, 2, 0x11, "rgba", {5, 5, 5, 1}},
    {PvrPixelFormat::RGBA8888, 4, 0x12, "rgba", {8, 8, 8, 8}},
    {PvrPixelFormat::RGB565, 2, 0x13, "rgb", {5, 6, 5, 0}},
    {PvrPixelFormat::RGB888, 3, 0x15, "rgb", {8, 8, 8, 0}},
    {PvrPixelFormat::L8, 1, 0x16, "l", {8, 0, 0, 0}},
    {PvrPixelFormat::LA88, 2, 0x17, "la", {8, 8, 0, 0}},
    {PvrPixelFormat::BGRA8888, 4, 0x1A, "bgra", {8, 8, 8, 8}},
    {PvrPixelFormat::A8, 1, 0x1B, "a", {8, 0, 0, 0}},
};

// The reference points into the constant table, so it stays valid for the whole run.
const FormatInfo& infoFor(PvrPixelFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format)
            return f;
    // A format without a row is treated as RGBA8888.
    return kFormats[2];
}

// Builds the 64-bit version 3 code: channel letters in the low four bytes, their widths in the
// high four. RGB565 gives 0x00626772 in the low half and 0x00050605 in the high half. The high
// half is nonzero for each row of kFormats, which lets decodePvr3 tell these codes from plain
// block format numbers.
uint64_t v3Code(const FormatInfo& f) {
    uint64_t code = 0;
    for (int i = 0; i < 4 && f.v3Channels[i]; ++i) {
        code |= uint64_t{static_cast<uint8_t>(f.v3Channels[i])} << (8 * i);
        code |= uint64_t{f.v3Bits[i]} << (32 + 8 * i);
    }
    return code;
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters. The
// caller must have checked that four bytes are there.
uint32_t readLe32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint64_t readLe64(const uint8_t* p) {
    return uint64_t{readLe32(p)} | (uint64_t{readLe32(p + 4)} << 32);
}
uint32_t readBe32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t readBe16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putLe64(std::vector<uint8_t>& out, uint64_t v) {
    putLe32(out, static_cast<uint32_t>(v));
    putLe32(out, static_cast<uint32_t>(v >> 32));
}
// Appends the low bytes of v, highest first: a value of 2 in 2 bytes becomes 00 02.
void putBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Scales a channel of the given width to 0..255, rounding to nearest, so the top value reaches
// exactly 255. For 5 bits, 16 becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255. The value
// must already be masked to its width.
uint8_t expand(uint32_t v, int bits) {
    if (bits == 0)
        return 0;
    if (bits >= 8)
        return static_cast<uint8_t>(v);
    uint32_t maxv = (1u << bits) - 1;
    return static_cast<uint8_t>((v * 255 + maxv / 2) / maxv);
}

// The inverse of expand, also rounding to nearest: 132 at 5 bits becomes (132 * 31 + 127) / 255 =
// 16 again. It is meant for widths from 1 to 8, as a width of 0 would make every result 0.
uint32_t shrink(uint8_t v, int bits) {
    uint32_t maxv = (1u << bits) - 1;
    return (uint32_t{v} * maxv + 127) / 255;
}

// Channel values of one pixel by letter; missing colour is 0 (or copies luminance), missing alpha opaque.
void storePixel(const FormatInfo& f, const uint8_t* channelValues, uint8_t* dst) {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    for (int i = 0; i < 4 && f.v3Channels[i]; ++i) {
        uint8_t v = channelValues[i];
        switch (f.v3Channels[i]) {
            case 'r':
                r = v;
                break;
            case 'g':
                g = v;
                break;
            case 'b':
                b = v;
                break;
            case 'a':
                a = v;
                break;
            case 'l':
                r = g = b = v;
                break;
        }
    }
    // An alpha-only format sets no colour, which would leave black; white lets the shape show
    // through its alpha alone.
    if (f.format == PvrPixelFormat::A8)
        r = g = b = 255;
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

// Packed pixels are read and written as one 16-bit little-endian word, others as one byte per
// channel.
bool isPacked(const FormatInfo& f) {
    for (int i = 0; i < 4 && f.v3Channels[i]; ++i)
        if (f.v3Bits[i] != 8)
            return true;
    return false;
}

int channelCount(const FormatInfo& f) {
    return static_cast<int>(std::strlen(f.v3Channels));
}

// Reads tightly packed rows without padding. The caller must have checked that src holds width *
// height * bytesPerPixel bytes, as nothing is checked here.
Image convertPixels(const FormatInfo& f, int width, int height, const uint8_t* src) {
    Image img;
    img.width = width;
    img.height = height;
    size_t count = static_cast<size_t>(width) * height;
    img.rgba.resize(count * 4);
    const int channels = channelCount(f);
    const bool packed = isPacked(f);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = src + i * f.bytesPerPixel;
        uint8_t values[4] = {};
        if (packed) {
            uint32_t word = uint32_t{p[0]} | (uint32_t{p[1]} << 8);
            // Channels fill the word from its top bit down, so shift drops by each width before
            // the channel is cut out. For RGB565 the shifts are 11, 5 and 0, and the word 0xF800
            // gives 31, 0, 0, which is pure red.
            int shift = 16;
            for (int c = 0; c < channels; ++c) {
                shift -= f.v3Bits[c];
                values[c] = expand((word >> shift) & ((1u << f.v3Bits[c]) - 1), f.v3Bits[c]);
            }
        } else {
            for (int c = 0; c < channels; ++c) values[c] = p[c];
        }
        storePixel(f, values, &img.rgba[i * 4]);
    }
    return img;
}

// Serves error messages only: a match turns a bare format number into a name the user can act on.
// A v2Code of 0 means the row has no version 2 code.
struct CompressedFormat {
    uint64_t v3Code;
    uint32_t v2Code;
    const char* name;
};

// GPU block formats a PVR may hold; the GLES2 renderer uploads none of them.
constexpr CompressedFormat kCompressedFormats[] = {
    {0, 0x18, "PVRTC 2bpp RGB"}, {1, 0x18, "PVRTC 2bpp RGBA"},
    {2, 0x19, "PVRTC 4bpp RGB"}, {3, 0x19, "PVRTC 4bpp RGBA"},
    {4, 0, "PVRTC-II 2bpp"},     {5, 0, "PVRTC-II 4bpp"},
    {6, 0x36, "ETC1"},           {7, 0x20, "DXT1"},
    {9, 0x22, "DXT3"},           {11, 0x24, "DXT5"},
    {22, 0, "ETC2 RGB"},         {23, 0, "ETC2 RGBA"},
    {24, 0, "ETC2 RGB A1"},      {27, 0, "ASTC 4x4"},
};

std::string compressedFormatReason(const char* name) {
    return std::string("a GPU-compressed PVR (") + name +
           "), which the GLES2 renderer cannot upload; save it as RGBA8888, RGBA4444, RGB565 or RGBA5551";
}

// Zero sides are refused as well as large ones. The area has its own limit, multiplied in 64 bits,
// because two sides that each pass may still make too many pixels together.
bool dimensionsOk(uint32_t width, uint32_t height, std::string& why) {
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        uint64_t{width} * height > kMaxImagePixels) {
        why = "bad picture size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return true;
}

// The common end of both PVR readers. It takes one picture's worth of pixels from dataOffset and
// ignores whatever follows, such as smaller mipmap levels.
std::optional<Image> decodePvrPixels(const FormatInfo& f, uint32_t width, uint32_t height,
                                     std::span<const uint8_t> bytes, size_t dataOffset, std::string& why) {
    if (!dimensionsOk(width, height, why))
        return std::nullopt;
    // A 4x4 RGB565 picture needs 4 * 4 * 2 = 32 bytes, so with a plain 52-byte header the file
    // must have at least 84.
    size_t need = static_cast<size_t>(width) * height * f.bytesPerPixel;
    // The offset is tested first, because the unsigned subtraction after it would wrap round if
    // the offset lay past the end.
    if (dataOffset > bytes.size() || bytes.size() - dataOffset < need) {
        why = "PVR pixel data truncated (" +
              std::to_string(bytes.size() - std::min(dataOffset, bytes.size())) + " of " +
              std::to_string(need) + " bytes)";
        return std::nullopt;
    }
    Image img =
        convertPixels(f, static_cast<int>(width), static_cast<int>(height), bytes.data() + dataOffset);
    // The pixels are 8-bit RGBA from here on; this field keeps the format they had in the file.
    img.storedFormat = f.format;
    return img;
}

// Colour stored multiplied by alpha is divided out, so every texture is drawn with one blend.
void unpremultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const uint32_t alpha = image.rgba[i + 3];
        // Alpha 0 cannot be divided by, and alpha 255 would change nothing. Otherwise the division
        // rounds to nearest: colour 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Colour
        // above its alpha would pass 255, hence the cap.
        if (alpha == 0 || alpha == 255)
            continue;
        for (size_t c = i; c < i + 3; ++c)
            image.rgba[c] =
                static_cast<uint8_t>(std::min<uint32_t>(255, (image.rgba[c] * 255u + alpha / 2) / alpha));
    }
}

// The inverse of unpremultiply, with a loss that grows as alpha falls: 128 at alpha 128 becomes 64
// and comes back as 128, but at alpha 0 the colour turns to 0 and cannot be recovered.
void premultiply(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const uint32_t alpha = image.rgba[i + 3];
        for (size_t c = i; c < i + 3; ++c)
            image.rgba[c] = static_cast<uint8_t>((image.rgba[c] * alpha + 127) / 255);
    }
}

// Expects the magic to have been matched by the caller and reads the other fields at fixed
// offsets, height before width.
std::optional<Image> decodePvr3(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() < kPvrHeaderSize) {
        why = "PVR header truncated";
        return std::nullopt;
    }
    const uint8_t* h = bytes.data();
    const uint32_t flags = readLe32(h + 4);
    uint64_t pixelFormat = readLe64(h + 8);
    uint32_t height = readLe32(h + 24);
    uint32_t width = readLe32(h + 28);
    uint32_t metadataSize = readLe32(h + 48);
    const FormatInfo* format = nullptr;
    for (const auto& f : kFormats)
        if (v3Code(f) == pixelFormat)
            format = &f;
    if (!format) {
        // A zero high half means the low half is a block format number, not channel letters. The
        // general message is set first and replaced when the table knows a name.
        why = (pixelFormat >> 32) == 0
                  ? "compressed PVR pixel format " + std::to_string(pixelFormat) + " not supported"
                  : "PVR pixel format not supported";
        for (const auto& c : kCompressedFormats)
            if ((pixelFormat >> 32) == 0 && c.v3Code == pixelFormat)
                why = compressedFormatReason(c.name);
        return std::nullopt;
    }
    // The metadata block sits between header and pixels, so it is skipped by its declared size
    // without being read. A size that runs past the end is caught in decodePvrPixels.
    auto img = decodePvrPixels(*format, width, height, bytes, kPvrHeaderSize + size_t{metadataSize}, why);
    if (img && (flags & kPvr3Premultiplied))
        unpremultiply(*img);
    return img;
}

// This header has no magic at its start: its first word is its own length, which is also where the
// pixels begin.
std::optional<Image> decodePvr2(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() < kPvrHeaderSize) {
        why = "PVR header truncated";
        return std::nullopt;
    }
    const uint8_t* h = bytes.data();
    uint32_t headerLength = readLe32(h);
    uint32_t height = readLe32(h + 4);
    uint32_t width = readLe32(h + 8);
    uint32_t code = readLe32(h + 16) & kPvr2FormatMask;
    const FormatInfo* format = nullptr;
    for (const auto& f : kFormats)
        if (f.v2Code == code)
            format = &f;
    if (!format) {
        why = "PVR pixel format " + std::to_string(code) + " not supported";
        // Rows with code 0 have no version 2 code and must not match a header whose format byte is
        // 0. The RGB and RGBA variants of PVRTC share one code, so the first row gives the name.
        for (const auto& c : kCompressedFormats)
            if (c.v2Code != 0 && c.v2Code == code) {
                why = compressedFormatReason(c.name);
                break;
            }
        return std::nullopt;
    }
    // A shorter length would make header fields be read as pixels.
    if (headerLength < kPvrHeaderSize) {
        why = "bad PVR header length";
        return std::nullopt;
    }
    return decodePvrPixels(*format, width, height, bytes, headerLength, why);
}

bool isPvr3(std::span<const uint8_t> b) {
    return b.size() >= 4 && readLe32(b.data()) == kPvr3Magic;
}
// The tag ends at byte 48, so this can match a file still too short for a full header; decodePvr2
// checks the 52 bytes itself.
bool isPvr2(std::span<const uint8_t> b) {
    return b.size() >= kPvr2TagOffset + 4 && readLe32(b.data() + kPvr2TagOffset) == kPvr2Tag;
}

// Deliberately narrower than decodeImage: a PNG or another CCZ inside a CCZ is refused, so
// unwrapping cannot nest.
std::optional<Image> decodePvr(std::span<const uint8_t> bytes, std::string& why) {
    if (isPvr3(bytes))
        return decodePvr3(bytes, why);
    if (isPvr2(bytes))
        return decodePvr2(bytes, why);
    why = "CCZ payload is not a PVR texture";
    return std::nullopt;
}

// Checks the header, recovers the payload and hands it to decodePvr. The length field is bounded
// by the bytes present before it is used as a size.
std::optional<Image> decodeCcz(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() < kCczHeaderSize) {
        why = "CCZ header truncated";
        return std::nullopt;
    }
    // decodeImage sends this magic here too, so the user gets this reason instead of a PNG error.
    if (bytes[3] == 'p') {
        why = "encrypted CCZ is not supported";
        return std::nullopt;
    }
    uint16_t type = readBe16(bytes.data() + 4);
    uint16_t version = readBe16(bytes.data() + 6);
    uint32_t length = readBe32(bytes.data() + 12);
    if (version > kCczMaxVersion) {
        why = "CCZ version " + std::to_string(version) + " not supported";
        return std::nullopt;
    }
    auto body = bytes.subspan(kCczHeaderSize);
    std::vector<uint8_t> payload;
    if (type == kCczNone) {
        // A stored body may be longer than declared, in which case the rest is dropped, but not
        // shorter.
        if (body.size() < length) {
            why = "CCZ length " + std::to_string(length) + " is larger than the data";
            return std::nullopt;
        }
        payload.assign(body.begin(), body.begin() + length);
    } else if (type == kCczZlib) {
        // The extra 64 bytes give very small bodies some slack. A body of 100 bytes may declare up
        // to 100 * 1032 + 64 = 103264 bytes.
        if (uint64_t{length} > uint64_t{body.size()} * kMaxDeflateRatio + 64) {
            why = "CCZ length " + std::to_string(length) + " is larger than the data can hold";
            return std::nullopt;
        }
        std::string reason;
        auto inflated = inflateBytes(body, reason, size_t{length});
        if (!inflated) {
            why = "CCZ: " + reason;
            return std::nullopt;
        }
        payload = std::move(*inflated);
    } else {
        why = "CCZ compression type " + std::to_string(type) + " not supported";
        return std::nullopt;
    }
    // The payload lives only until this returns; that is enough, because the decoder copies the
    // pixels into the Image.
    return decodePvr(payload, why);
}

bool startsWith(std::span<const uint8_t> b, std::string_view magic) {
    return b.size() >= magic.size() && std::memcmp(b.data(), magic.data(), magic.size()) == 0;
}

// Frees the context on each way out of a function. Copying is disabled because two owners would
// free it twice. ctx is null when allocation failed, so users test it first.
struct SpngContext {
    spng_ctx* ctx = spng_ctx_new(0);
    SpngContext() = default;
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
    ~SpngContext() { spng_ctx_free(ctx); }
};

// Returns true on failure, so each library call can sit in a guard. On success why is left
// untouched.
bool spngFailed(int code, const char* what, std::string& why) {
    if (code == 0)
        return false;
    why = std::string(what) + " (" + spng_strerror(code) + ")";
    return true;
}

// Bytes of the filtered scanlines the header promises, which the compressed data must inflate to.
uint64_t rawScanlineBytes(const spng_ihdr& ihdr) {
    // Grayscale and palette pictures both store one sample per pixel, so they share the default.
    int channels = 1;
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR:
            channels = 3;
            break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            channels = 2;
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            channels = 4;
            break;
        default:
            break;
    }
    // Rows are rounded up to whole bytes and each has one filter byte in front. A 10x4 truecolour
    // picture at 8 bits has 240 bits a row, so 4 * (1 + 30) = 124 bytes.
    uint64_t rowBits = uint64_t{ihdr.width} * channels * ihdr.bit_depth;
    return uint64_t{ihdr.height} * (1 + (rowBits + 7) / 8);
}

// Runs from cheap checks to costly ones: library limits, header, side and area limits, then the
// compression ratio. Only then is the pixel buffer allocated.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string& why) {
    SpngContext png;
    if (!png.ctx) {
        why = "out of memory";
        return std::nullopt;
    }
    // Set before any data is parsed, so the library applies the limits from the first chunk on.
    spng_set_image_limits(png.ctx, kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(png.ctx, kMaxPngChunk, kMaxPngChunkCache);
    if (spngFailed(spng_set_png_buffer(png.ctx, bytes.data(), bytes.size()), "not a picture", why))
        return std::nullopt;
    spng_ihdr ihdr{};
    if (spngFailed(spng_get_ihdr(png.ctx, &ihdr), "not a picture", why))
        return std::nullopt;
    if (!dimensionsOk(ihdr.width, ihdr.height, why))
        return std::nullopt;
    // Stops a tiny file from claiming a huge picture. A file of 1000 bytes can hold at most
    // 1032000 scanline bytes, so a 1000x1000 RGBA header, which needs 4001000, is refused.
    if (rawScanlineBytes(ihdr) > uint64_t{bytes.size()} * kMaxDeflateRatio) {
        why = "picture of " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
              " is larger than its PNG data can hold";
        return std::nullopt;
    }
    size_t size = 0;
    if (spngFailed(spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &size), "bad picture data", why))
        return std::nullopt;
    Image img;
    img.width = static_cast<int>(ihdr.width);
    img.height = static_cast<int>(ihdr.height);
    img.rgba.resize(size);
    // Asking for RGBA8 makes the library convert each colour type and depth, and the TRNS flag
    // turns a transparency chunk into alpha.
    if (spngFailed(spng_decode_image(png.ctx, img.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS),
                   "bad picture data", why))
        return std::nullopt;
    return img;
}

}  // namespace

int bytesPerPixel(PvrPixelFormat format) {
    return infoFor(format).bytesPerPixel;
}

// Packs a pixel as 0xRRGGBBAA, so opaque red is 0xFF0000FF. Outside the picture the result is 0,
// the same as a fully transparent black pixel.
uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // Guards against a buffer shorter than width and height promise, since the fields can be set
    // separately.
    if (i + 3 >= rgba.size())
        return 0;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
           rgba[i + 3];
}

// Stops after the header, so no pixels are decoded and damage further on goes unnoticed. The
// decoder's size limits are not applied here, and a failure gives no reason.
std::optional<ImageSize> pngSize(std::span<const uint8_t> bytes) {
    SpngContext png;
    spng_ihdr ihdr{};
    if (!png.ctx || spng_set_png_buffer(png.ctx, bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(png.ctx, &ihdr) != 0)
        return std::nullopt;
    // The PNG format itself keeps both sides below 2^31.
    return ImageSize{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height)};
}

// PNG comes last because it has no test here: whatever matches no other magic goes to the PNG
// library, which rejects it with a reason.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.empty()) {
        why = "empty file";
        return std::nullopt;
    }
    if (startsWith(bytes, "CCZ!") || startsWith(bytes, "CCZp"))
        return decodeCcz(bytes, why);
    if (isPvr3(bytes))
        return decodePvr3(bytes, why);
    if (isPvr2(bytes))
        return decodePvr2(bytes, why);
    return decodePng(bytes, why);
}

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, const std::string& nameForErrors) {
    std::string why;
    // why is not const, so this picks the overload that fills it in. A const string would select
    // this same function again.
    auto img = decodeImage(bytes, why);
    if (!img)
        reportMissing(nameForErrors, why);
    return img;
}

// Reports a missing file itself and leaves decoding errors to decodeImage, so each failure is
// reported once.
std::optional<Image> loadImage(const std::string& fileName) {
    auto bytes = FileUtils::instance().readFile(fileName);
    if (!bytes) {
        reportMissing(fileName, "file not found");
        return std::nullopt;
    }
    return decodeImage(*bytes, fileName);
}

// Returns an empty vector when a side is not positive or the buffer is too short for the size, as
// the writer would read past its end.
std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return out;
    // The writer hands over its output through this callback. Appending keeps the result right
    // whether the data comes in one piece or several.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return out;
}

std::vector<uint8_t> encodePvr(const Image& source, PvrPixelFormat format, PvrVersion version,
                               bool premultiplied) {
    // Works on a copy, as premultiplying changes the pixels in place.
    Image image = source;
    if (premultiplied)
        premultiply(image);
    const FormatInfo& f = infoFor(format);
    const size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<uint8_t> out;
    if (version == PvrVersion::V3) {
        putLe32(out, kPvr3Magic);
        putLe32(out, premultiplied ? kPvr3Premultiplied : 0);
        putLe64(out, v3Code(f));
        putLe32(out, 0);  // linear RGB colour space
        putLe32(out, 0);  // unsigned normalised bytes
        // Height goes before width in both header versions; the readers rely on this order.
        putLe32(out, static_cast<uint32_t>(image.height));
        putLe32(out, static_cast<uint32_t>(image.width));
        putLe32(out, 1);  // depth
        putLe32(out, 1);  // surfaces
        putLe32(out, 1);  // faces
        putLe32(out, 1);  // mipmap levels
        putLe32(out, 0);  // metadata size
    } else {
        putLe32(out, kPvrHeaderSize);
        putLe32(out, static_cast<uint32_t>(image.height));
        putLe32(out, static_cast<uint32_t>(image.width));
        putLe32(out, 0);  // mipmaps beyond the first
        putLe32(out, f.v2Code);
        putLe32(out, static_cast<uint32_t>(count * f.bytesPerPixel));
        putLe32(out, static_cast<uint32_t>(f.bytesPerPixel * 8));
        for (int i = 0; i < 4; ++i) putLe32(out, 0);  // channel bit masks, unused by readers here
        putLe32(out, kPvr2Tag);
        putLe32(out, 1);  // surfaces
    }
    const int channels = channelCount(f);
    const bool packed = isPacked(f);
    // The second test ends the loop early if the buffer holds fewer pixels than the size promises.
    for (size_t i = 0; i < count && (i + 1) * 4 <= image.rgba.size(); ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        uint8_t values[4] = {};
        for (int c = 0; c < channels; ++c) {
            switch (f.v3Channels[c]) {
                case 'r':
                    values[c] = p[0];
                    break;
                case 'g':
                    values[c] = p[1];
                    break;
                case 'b':
                    values[c] = p[2];
                    break;
                case 'a':
                    values[c] = p[3];
                    break;
                case 'l':
                    // The weights add up to 1000, so a grey pixel keeps its exact value and L8
                    // data survives being read and written again.
                    values[c] = static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
                    break;
            }
        }
        if (packed) {
            uint32_t word = 0;
            // Mirrors convertPixels: first channel in the top bits, low byte written first. Opaque
            // red in RGBA5551 is 31 << 11 | 1 = 0xF801, stored as 01 F8.
            int shift = 16;
            for (int c = 0; c < channels; ++c) {
                shift -= f.v3Bits[c];
                word |= shrink(values[c], f.v3Bits[c]) << shift;
            }
            out.push_back(static_cast<uint8_t>(word));
            out.push_back(static_cast<uint8_t>(word >> 8));
        } else {
            for (int c = 0; c < channels; ++c) out.push_back(values[c]);
        }
    }
    return out;
}

std::vector<uint8_t> wrapCcz(std::span<const uint8_t> payload) {
    std::vector<uint8_t> out = {'C', 'C', 'Z', '!'};
    putBe(out, kCczZlib, 2);
    putBe(out, 2, 2);  // version
    putBe(out, 0, 4);  // reserved
    // This is the size before compression, which decodeCcz checks and passes to the inflater. The
    // field has 32 bits, so the payload must be smaller than 4 GiB.
    putBe(out, static_cast<uint32_t>(payload.size()), 4);
    auto compressed = deflateBytes(payload, DeflateWrapper::Zlib);
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

}  // namespace engine
