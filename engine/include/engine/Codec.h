#pragma once
// Byte-level codecs the content formats share: base64 and zlib/gzip streams. Decoders never
// throw or abort; on bad input they return nothing and say why.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decodes standard base64; whitespace is skipped, padding is optional.
[[nodiscard]] std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string& why);
std::string base64Encode(std::span<const uint8_t> bytes);

// Largest stream the decoders inflate, so a forged length cannot exhaust memory.
inline constexpr size_t kMaxInflatedBytes = size_t{256} << 20;

// Inflates a zlib or gzip stream (told apart by its header). With expectedSize set, the stream
// must produce exactly that many bytes.
[[nodiscard]] std::optional<std::vector<uint8_t>> inflateBytes(
    std::span<const uint8_t> data, std::string& why, std::optional<size_t> expectedSize = std::nullopt);

enum class DeflateWrapper { Zlib, Gzip };
std::vector<uint8_t> deflateBytes(std::span<const uint8_t> data,
                                  DeflateWrapper wrapper = DeflateWrapper::Zlib);

// True when the bytes start like a zlib or a gzip stream.
bool looksCompressed(std::span<const uint8_t> data);

}  // namespace engine
