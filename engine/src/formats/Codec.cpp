/*
 * Converts between bytes and base64 text, and compresses or expands whole buffers in memory with
 * zlib. Both directions of base64 share one alphabet, from which the decoder builds its reverse
 * table once. The functions that can fail on bad input return nullopt and put a reason in why,
 * which stays untouched on success. Expansion is bounded by the declared size or by
 * kMaxInflatedBytes, so a small input cannot claim memory without limit.
 */
#include "engine/Codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace engine {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kWindowBitsAutoDetect = 15 + 32;  // zlib or gzip header
// Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
constexpr int kWindowBitsGzip = 15 + 16;
constexpr size_t kInflateChunk = 64 * 1024;

// Maps each byte to its 6-bit value. The element type is signed so that -1 can mark bytes outside
// the alphabet.
std::array<int8_t, 256> makeBase64Table() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

// Whitespace is skipped anywhere, and padding may be left out. "TWE=" has three symbols, 18 bits:
// two bytes ("Ma") come out and the two spare bits are dropped. Empty text gives an empty vector.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string& why) {
    static const auto table = makeBase64Table();
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    size_t symbols = 0;
    size_t padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) {
            why = "bad base64: data after padding";
            return std::nullopt;
        }
        int v = table[static_cast<unsigned char>(c)];
        if (v < 0) {
            why = "bad base64: invalid character";
            return std::nullopt;
        }
        ++symbols;
        // acc is never masked: bits already written drift upwards and fall off the unsigned value,
        // while the low end holds the unread ones.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // A lone symbol in the last group carries fewer than 8 bits: the text was cut.
    if (symbols % 4 == 1 || padding > 2 || (padding && (symbols + padding) % 4 != 0)) {
        why = "bad base64: truncated";
        return std::nullopt;
    }
    return out;
}

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Writing the test as i + 2 < size keeps it right for inputs shorter than three bytes, where
    // size - 2 would wrap.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One or two bytes are left, padded with zero bits to a full group. The single byte 'M' (0x4D)
    // becomes "TQ==".
    if (rest) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2)
            v |= uint32_t{bytes[i + 1]} << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A guess from the first two bytes, without inflating anything; other data can match by chance.
// 0x78 0x9C passes: 0x789C is 30876, which is 31 * 996.
bool looksCompressed(std::span<const uint8_t> data) {
    if (data.size() < 2)
        return false;
    if (data[0] == 0x1F && data[1] == 0x8B)
        return true;
    // zlib: deflate method, and the header checksum holds.
    return (data[0] & 0x0F) == 8 && ((uint32_t{data[0]} << 8) | data[1]) % 31 == 0;
}

std::optional<std::vector<uint8_t>> inflateBytes(std::span<const uint8_t> data, std::string& why,
                                                 std::optional<size_t> expectedSize) {
    if (expectedSize && *expectedSize > kMaxInflatedBytes) {
        why = "declared size " + std::to_string(*expectedSize) + " is too large";
        return std::nullopt;
    }
    // avail_in is an unsigned int, so a longer input would be cut by the cast below.
    if (data.size() > UINT_MAX) {
        why = "compressed data too large";
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, kWindowBitsAutoDetect) != Z_OK) {
        why = "zlib could not start";
        return std::nullopt;
    }
    // Use only between inflateInit2 and inflateEnd. The reason is already a string of its own when
    // the stream is freed, so text taken from zs.msg survives.
    auto fail = [&](std::string reason) -> std::optional<std::vector<uint8_t>> {
        inflateEnd(&zs);
        why = std::move(reason);
        return std::nullopt;
    };
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    const size_t limit = expectedSize ? *expectedSize : kMaxInflatedBytes;
    // With a declared size the buffer has its final length at once; otherwise it starts at 64 KiB
    // at most and doubles up to the limit.
    std::vector<uint8_t> out(expectedSize ? *expectedSize : std::min(limit, kInflateChunk));
    size_t produced = 0;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= limit) {
                // The buffer is full: one more byte of room tells an exact end from a longer stream.
                uint8_t probe;
                zs.next_out = &probe;
                zs.avail_out = 1;
                int rc = inflate(&zs, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && zs.avail_out == 1)
                    break;
                if (rc == Z_BUF_ERROR && zs.avail_in == 0)
                    return fail("compressed stream is cut short");
                if (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR)
                    return fail(expectedSize ? "compressed stream is longer than its declared size"
                                             : "compressed stream is too large");
                return fail(std::string("corrupt compressed stream") +
                            (zs.msg ? std::string(": ") + zs.msg : ""));
            }
            out.resize(std::min(limit, out.size() * 2));
        }
        // Set afresh on each round, because the resize above may have moved the buffer.
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        int rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK || rc == Z_BUF_ERROR) {
            // Input is spent and room remains, so another call could make no progress. With the
            // buffer exactly full, the loop goes on to grow or probe instead.
            if (zs.avail_in == 0 && zs.avail_out != 0)
                return fail("compressed stream is cut short");
            continue;
        }
        return fail(std::string("corrupt compressed stream") + (zs.msg ? std::string(": ") + zs.msg : ""));
    }
    inflateEnd(&zs);
    out.resize(produced);
    // Only a shorter result gets here, since the probe caught longer ones. The stream has ended
    // already, so fail must not be used.
    if (expectedSize && out.size() != *expectedSize) {
        why = "compressed stream holds " + std::to_string(out.size()) + " bytes, " +
              std::to_string(*expectedSize) + " declared";
        return std::nullopt;
    }
    return out;
}

std::vector<uint8_t> deflateBytes(std::span<const uint8_t> data, DeflateWrapper wrapper) {
    z_stream zs{};
    int windowBits = wrapper == DeflateWrapper::Gzip ? kWindowBitsGzip : 15;
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, as the bound depends on its settings. With that
    // much room a single Z_FINISH call can write everything, and total_out then gives the real
    // length.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace engine
