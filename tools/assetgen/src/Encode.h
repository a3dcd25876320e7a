#pragma once
// The byte formats the pack is written in.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

std::vector<uint8_t> encodePng(const Canvas& canvas);

// A PVR v3 RGBA8888 texture inside a CCZ wrapper ("CCZ!", zlib), as sprite-sheet packers write.
std::vector<uint8_t> encodePvrCcz(const Canvas& canvas);

// PNG or ".pvr.ccz", chosen by the file name.
std::vector<uint8_t> encodeTexture(const Canvas& canvas, const std::string& path);
bool isPvrCczName(const std::string& path);

// 16-bit mono PCM in a RIFF WAVE container.
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace assetgen
