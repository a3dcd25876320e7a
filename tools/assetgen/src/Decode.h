#pragma once
// Decoders the checker uses to tell a readable asset from a broken one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Manifest.h"

namespace assetgen {

// Decodes a PNG, or a ".pvr.ccz" (CCZ + zlib + PVR v2/v3) when the name says so; the size on success.
std::optional<Size> decodePicture(std::span<const uint8_t> bytes, const std::string& name, std::string& why);

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, std::string& why);
// A zlib or gzip stream, told apart by its header.
std::optional<std::vector<uint8_t>> inflateStream(std::span<const uint8_t> data, std::string& why);

}  // namespace assetgen
