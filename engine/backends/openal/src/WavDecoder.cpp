/*
 * Walks the chunks of a WAV file held in memory, checks the format, and then turns its samples
 * into 16-bit ones as they are asked for. open() needs a format chunk before the data chunk and
 * goes no further than the first data chunk; the decoder takes over the file's bytes and finds the
 * samples by offset. From then on the next frame is the only state that moves: read() advances it
 * and rewind() sets it back to 0.
 */
#include "WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFmtBytes = 16;
// In an extensible format chunk: the sub-format GUID, whose first two bytes are the format code.
constexpr size_t kExtensibleFmtBytes = 40;
constexpr size_t kSubFormatOffset = 24;
constexpr uint32_t kLowestRate = 1000;
constexpr uint32_t kHighestRate = 192000;

// Built from single bytes, so neither the machine's byte order nor alignment matters: 44 ac 00 00
// in u32At() gives 0xac44, or 44100.
uint16_t u16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The top byte is widened first: shifted as an int, 0x80 or more would run into the sign bit.
uint32_t u32At(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Fmt {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

}  // namespace

bool WavDecoder::looksLikeWav(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= kRiffHeaderBytes && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

std::unique_ptr<WavDecoder> WavDecoder::open(std::vector<uint8_t> bytes, std::string& why) {
    if (!looksLikeWav(bytes)) {
        why = "not a RIFF/WAVE file";
        return nullptr;
    }
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    std::optional<Fmt> fmt;
    size_t at = kRiffHeaderBytes;
    // at never passes size here, so the subtraction cannot wrap: the RIFF header is known to be
    // there, and the end of the loop checks each step.
    while (size - at >= kChunkHeaderBytes) {
        const uint8_t* chunk = data + at;
        const size_t declared = u32At(chunk + 4);
        const size_t body = at + kChunkHeaderBytes;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (declared < kFmtBytes || declared > available) {
                why = "WAV format chunk is damaged";
                return nullptr;
            }
            Fmt f;
            f.format = u16At(data + body);
            f.channels = u16At(data + body + 2);
            f.rate = u32At(data + body + 4);
            f.blockAlign = u16At(data + body + 12);
            f.bits = u16At(data + body + 14);
            // A shorter extensible chunk keeps its code 0xfffe and is refused below as an encoding
            // that is not played.
            if (f.format == kFormatExtensible && declared >= kExtensibleFmtBytes)
                f.format = u16At(data + body + kSubFormatOffset);
            fmt = f;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!fmt) {
                why = "WAV data comes before its format";
                return nullptr;
            }
            Encoding encoding;
            if (fmt->format == kFormatPcm && fmt->bits == 8)
                encoding = Encoding::Unsigned8;
            else if (fmt->format == kFormatPcm && fmt->bits == 16)
                encoding = Encoding::Signed16;
            else if (fmt->format == kFormatFloat && fmt->bits == 32)
                encoding = Encoding::Float32;
            else {
                why = "WAV encoding " + std::to_string(fmt->format) + " with " + std::to_string(fmt->bits) +
                      " bits is not played";
                return nullptr;
            }
            // 16-bit stereo has to say 2 * 16 / 8 = 4 bytes per frame; another value would put the
            // samples out of step.
            if (fmt->channels < 1 || fmt->channels > kMaxChannels || fmt->rate < kLowestRate ||
                fmt->rate > kHighestRate || fmt->blockAlign != fmt->channels * fmt->bits / 8) {
                why = "WAV format is inconsistent";
                return nullptr;
            }
            // A header that claims more than the file holds is cut short or lies: neither is played.
            if (declared > available) {
                why = "WAV header claims " + std::to_string(declared) + " bytes of samples, the file holds " +
                      std::to_string(available);
                return nullptr;
            }
            const size_t dataBytes = declared;
            if (dataBytes < fmt->blockAlign) {
                why = "WAV holds no samples";
                return nullptr;
            }
            return std::unique_ptr<WavDecoder>(new WavDecoder(std::move(bytes), static_cast<int>(fmt->rate),
                                                              fmt->channels, encoding, body, dataBytes));
        }
        // Chunks are padded to an even size; one that claims to run past the end ends the walk.
        if (declared > available)
            break;
        at = body + declared + (declared & 1);
        // An odd last chunk may lack its padding byte, which puts at one past size; going on would
        // make size - at wrap to a huge number.
        if (at > size)
            break;
    }
    why = "WAV has no data";
    return nullptr;
}

// frameCount_ divides by bytesPerFrame_, so that member has to be declared before it. The division
// drops a broken last frame: 10 bytes of 16-bit stereo make 2 frames.
WavDecoder::WavDecoder(std::vector<uint8_t> bytes, int rate, int channels, Encoding encoding,
                       size_t dataStart, size_t dataBytes)
    : SoundDecoder(rate, channels),
      bytes_(std::move(bytes)),
      encoding_(encoding),
      bytesPerFrame_(static_cast<size_t>(channels) * (encoding == Encoding::Unsigned8  ? 1
                                                      : encoding == Encoding::Signed16 ? 2
                                                                                       : 4)),
      dataStart_(dataStart),
      frameCount_(dataBytes / bytesPerFrame_) {}

// 8-bit samples are centred on 128: 0 gives -32768, 128 gives 0 and 255 gives 32512. Floats are
// scaled by 32767, so -1 gives -32767.
int16_t WavDecoder::sampleAt(const uint8_t* p, Encoding encoding) {
    switch (encoding) {
        case Encoding::Unsigned8:
            return static_cast<int16_t>((p[0] - 128) << 8);
        case Encoding::Signed16:
            return static_cast<int16_t>(u16At(p));
        case Encoding::Float32: {
            float value = 0;
            // Copied because p need not be aligned for a float.
            std::memcpy(&value, p, sizeof value);
            // NaN and out-of-range values are clipped, never converted unchecked.
            if (!(value >= -1.f))
                value = std::isnan(value) ? 0.f : -1.f;
            value = std::min(value, 1.f);
            return static_cast<int16_t>(std::lrint(value * 32767.f));
        }
    }
    return 0;
}

// out needs room for frames times channels samples. Fewer frames than asked, down to 0, mean the
// end: with 100 left, a request for 4096 returns 100.
size_t WavDecoder::read(int16_t* out, size_t frames) {
    const size_t count = std::min(frames, frameCount_ - nextFrame_);
    const size_t sampleBytes = bytesPerFrame_ / static_cast<size_t>(channels());
    const uint8_t* p = bytes_.data() + dataStart_ + nextFrame_ * bytesPerFrame_;
    for (size_t i = 0; i < count * static_cast<size_t>(channels()); ++i, p += sampleBytes)
        out[i] = sampleAt(p, encoding_);
    nextFrame_ += count;
    return count;
}

bool WavDecoder::rewind() {
    nextFrame_ = 0;
    return true;
}

}  // namespace engine
