// Sound files: the WAV reader and mpg123 over bytes in memory, told apart by content; every
// decodable input is read to its end (bounded, as the effect loader is), rewound and read again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SoundDecoder.h"

namespace {

constexpr size_t kChunkFrames = 4096;
// Far more than any seed holds; what a loop of damaged frames could otherwise spin through.
constexpr size_t kMostFrames = 1u << 22;

void readAll(engine::SoundDecoder& decoder) {
    std::vector<int16_t> pcm(kChunkFrames * engine::SoundDecoder::kMaxChannels);
    size_t total = 0;
    while (total < kMostFrames) {
        const size_t got = decoder.read(pcm.data(), kChunkFrames);
        if (got == 0)
            break;
        total += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto decoder = engine::SoundDecoder::open(std::vector<uint8_t>(data, data + size), why);
    if (!decoder)
        return 0;
    readAll(*decoder);
    if (decoder->rewind())
        readAll(*decoder);
    return 0;
}
