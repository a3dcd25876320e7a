/*
 * Encodes a canvas of 8-bit RGBA pixels as a complete PNG in one of four pixel layouts, and tells
 * whether a picture survives a layout unchanged. encodePngLayout runs that same test first and
 * throws when it fails, then builds the rows in memory and writes signature, header, palette if
 * needed, compressed rows and end chunk in that order. The palette is worked out afresh from the
 * canvas each time, so no state is kept between calls.
 */
#include "PngLayouts.h"

#include <zlib.h>

#include <map>
#include <stdexcept>
#include <string_view>

namespace assetgen {
namespace {

constexpr size_t kPaletteSize = 256;
constexpr uint8_t kColourPalette = 3, kColourGreyAlpha = 4, kColourRgb = 2, kColourRgba = 6;
constexpr uint8_t kNoFilter = 0;
constexpr int kZlibLevel = 6;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    // PNG stores its numbers high byte first: 300 goes out as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& body) {
    putBe32(out, static_cast<uint32_t>(body.size()));
    // The length counts the body alone while the checksum covers type and body, so the start is
    // taken after the length has been written.
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putBe32(out, static_cast<uint32_t>(crc));
}

uint32_t pixelAt(const Canvas& c, size_t i) {
    const uint8_t* p = &c.pixels[i * 4];
    // Red lands in the top byte and alpha in the lowest, the order in which encodePngLayout takes
    // palette colours apart again. Alpha is part of the value, so one colour at two opacities
    // needs two palette entries.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Palette index of every colour, in order of first use; empty when there are more than a palette holds.
std::map<uint32_t, uint8_t> paletteOf(const Canvas& c) {
    std::map<uint32_t, uint8_t> palette;
    const size_t count = static_cast<size_t>(c.width) * c.height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t colour = pixelAt(c, i);
        if (palette.count(colour))
            continue;
        // Only a colour not seen yet gets here, so a picture of exactly 256 colours still fits and
        // the 257th gives up. Indices run from 0 to 255 and fit a byte.
        if (palette.size() == kPaletteSize)
            return {};
        palette.emplace(colour, static_cast<uint8_t>(palette.size()));
    }
    return palette;
}

bool everyPixel(const Canvas& c, bool (*test)(const uint8_t*)) {
    // Stops at the first pixel that fails the test; a canvas without pixels passes.
    for (size_t i = 0; i < c.pixels.size(); i += 4)
        if (!test(&c.pixels[i]))
            return false;
    return true;
}

}  // namespace

bool pngLayoutFits(const Canvas& canvas, PngLayout layout) {
    switch (layout) {
        case PngLayout::Palette:
            return !paletteOf(canvas).empty();
        case PngLayout::GreyAlpha:
            return everyPixel(canvas, [](const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; });
        case PngLayout::Rgb8:
            return everyPixel(canvas, [](const uint8_t* p) { return p[3] == 255; });
        case PngLayout::Rgba16:
            return true;
    }
    return false;
}

const char* pngLayoutName(PngLayout layout) {
    switch (layout) {
        case PngLayout::Palette:
            return "palette PNG";
        case PngLayout::GreyAlpha:
            return "grey PNG";
        case PngLayout::Rgb8:
            return "RGB PNG";
        case PngLayout::Rgba16:
            return "16-bit PNG";
    }
    return "PNG";
}

std::vector<uint8_t> encodePngLayout(const Canvas& canvas, PngLayout layout) {
    if (!pngLayoutFits(canvas, layout))
        throw std::runtime_error(std::string("the picture does not fit a ") + pngLayoutName(layout));
    const size_t count = static_cast<size_t>(canvas.width) * canvas.height;
    std::map<uint32_t, uint8_t> palette;
    uint8_t colourType = kColourRgba, depth = 8;
    int bytesPerPixel = 4;
    switch (layout) {
        case PngLayout::Palette:
            palette = paletteOf(canvas);
            colourType = kColourPalette;
            bytesPerPixel = 1;
            break;
        case PngLayout::GreyAlpha:
            colourType = kColourGreyAlpha;
            bytesPerPixel = 2;
            break;
        case PngLayout::Rgb8:
            colourType = kColourRgb;
            bytesPerPixel = 3;
            break;
        case PngLayout::Rgba16:
            depth = 16;
            bytesPerPixel = 8;
            break;
    }
    std::vector<uint8_t> raw;
    // Each row costs one byte more for its filter type: a 10 by 4 picture in RGB takes 10 * 4 * 3
    // + 4 = 124 bytes.
    raw.reserve(count * bytesPerPixel + canvas.height);
    for (size_t i = 0; i < count; ++i) {
        if (i % canvas.width == 0)
            raw.push_back(kNoFilter);
        const uint8_t* p = &canvas.pixels[i * 4];
        switch (layout) {
            case PngLayout::Palette:
                raw.push_back(palette.at(pixelAt(canvas, i)));
                break;
            case PngLayout::GreyAlpha:
                raw.insert(raw.end(), {p[0], p[3]});
                break;
            case PngLayout::Rgb8:
                raw.insert(raw.end(), p, p + 3);
                break;
            case PngLayout::Rgba16:
                // v * 257: the high byte is the 8-bit value, so reading back to 8 bits is exact.
                for (int c = 0; c < 4; ++c) raw.insert(raw.end(), {p[c], p[c]});
                break;
        }
    }
    std::vector<uint8_t> out(std::begin(kPngSignature), std::end(kPngSignature));
    std::vector<uint8_t> header;
    putBe32(header, static_cast<uint32_t>(canvas.width));
    putBe32(header, static_cast<uint32_t>(canvas.height));
    // After depth and colour type come compression method, filter method and interlacing; the
    // zeros mean deflate, the standard filter set and no interlacing.
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    if (layout == PngLayout::Palette) {
        std::vector<uint8_t> plte(palette.size() * 3), trns(palette.size());
        // The map runs in order of colour value, not of index, so each entry is placed by its
        // index instead of being appended. Both chunks must stand before IDAT, PLTE first.
        for (const auto& [colour, index] : palette) {
            plte[index * 3] = static_cast<uint8_t>(colour >> 24);
            plte[index * 3 + 1] = static_cast<uint8_t>(colour >> 16);
            plte[index * 3 + 2] = static_cast<uint8_t>(colour >> 8);
            trns[index] = static_cast<uint8_t>(colour);
        }
        putChunk(out, "PLTE", plte);
        putChunk(out, "tRNS", trns);
    }
    // compressBound gives the worst case and compress2 sets size to the real length; the resize
    // then drops the unused tail, which would otherwise be written into the chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), kZlibLevel) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    compressed.resize(size);
    putChunk(out, "IDAT", compressed);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace assetgen
