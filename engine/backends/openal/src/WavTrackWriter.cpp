/*
 * Writes 16-bit samples to a WAV file whose length is unknown until the end. create() puts a
 * header for zero samples first, append() adds the samples and counts their bytes, and the
 * destructor goes back to the start and writes the header again with the real size. The file is
 * complete only once the writer is gone.
 */
#include "WavTrackWriter.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kBitsPerSample = 16;
// A RIFF file counts its size in 32 bits: a longer session's header says the largest size.
constexpr uint64_t kLargestData = std::numeric_limits<uint32_t>::max() - kHeaderBytes;

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

}  // namespace

std::unique_ptr<WavTrackWriter> WavTrackWriter::create(const std::string& path, int rate, int channels,
                                                       std::string& why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot write " + path;
        return nullptr;
    }
    std::unique_ptr<WavTrackWriter> writer(new WavTrackWriter(std::move(out), rate, channels));
    writer->writeHeader();
    return writer;
}

WavTrackWriter::WavTrackWriter(std::ofstream out, int rate, int channels)
    : out_(std::move(out)), rate_(rate), channels_(channels) {}

WavTrackWriter::~WavTrackWriter() {
    // The header has the same 44 bytes each time, so the rewrite covers the first one exactly and
    // leaves the samples untouched.
    out_.seekp(0);
    writeHeader();
}

void WavTrackWriter::writeHeader() {
    const auto data = static_cast<uint32_t>(std::min(dataBytes_, kLargestData));
    const auto blockAlign = static_cast<uint16_t>(channels_ * kBitsPerSample / 8);
    std::string header = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 192000 bytes of samples give 192036.
    putU32(header, kHeaderBytes - 8 + data);
    header += "WAVEfmt ";
    putU32(header, 16);
    putU16(header, 1);
    putU16(header, static_cast<uint16_t>(channels_));
    putU32(header, static_cast<uint32_t>(rate_));
    putU32(header, static_cast<uint32_t>(rate_) * blockAlign);
    putU16(header, blockAlign);
    putU16(header, kBitsPerSample);
    header += "data";
    putU32(header, data);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    out_.flush();
}

// count is in samples, not frames, so a stereo caller passes frames times 2.
void WavTrackWriter::append(const int16_t* samples, size_t count) {
    // Little-endian samples, as RIFF has them, whatever the machine.
    std::string bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) putU16(bytes, static_cast<uint16_t>(samples[i]));
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    dataBytes_ += bytes.size();
}

}  // namespace engine
