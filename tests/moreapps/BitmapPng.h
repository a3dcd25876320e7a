#pragma once
// A black 1-bit greyscale PNG of any size: side / 8 bytes a row, so 8192 a side is 8 MB of
// scanlines that squeeze into some kilobytes, and 256 MB once decoded to RGBA. What a hostile
// server sends as a product picture.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Codec.h"

namespace tuffles::testing {

inline void putBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

inline void putPngChunk(std::string& out, const char* type, const std::string& data) {
    putBe32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBe32(out,
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

inline std::string bitmapPng(uint32_t side) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBe32(header, side);
    putBe32(header, side);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // bit depth 1, greyscale, no interlace
    putPngChunk(png, "IHDR", header);
    std::vector<uint8_t> rows(size_t{side} * (1 + side / 8), 0);
    std::vector<uint8_t> packed = engine::deflateBytes(rows);
    putPngChunk(png, "IDAT", std::string(packed.begin(), packed.end()));
    putPngChunk(png, "IEND", {});
    return png;
}

}  // namespace tuffles::testing
