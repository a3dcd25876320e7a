#pragma once
// RIFF/WAVE with PCM of 8 or 16 bits or IEEE float of 32 bits, one or two channels. Every size in
// the header is checked against the bytes that are really there, and nothing is allocated from it.
#include <memory>
#include <string>

#include "engine/SoundDecoder.h"

namespace engine {

class WavDecoder : public SoundDecoder {
  public:
    static bool looksLikeWav(const std::vector<uint8_t>& bytes);
    static std::unique_ptr<WavDecoder> open(std::vector<uint8_t> bytes, std::string& why);

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

  private:
    enum class Encoding { Unsigned8, Signed16, Float32 };
    WavDecoder(std::vector<uint8_t> bytes, int rate, int channels, Encoding encoding, size_t dataStart,
               size_t dataBytes);
    static int16_t sampleAt(const uint8_t* p, Encoding encoding);

    std::vector<uint8_t> bytes_;
    Encoding encoding_;
    size_t bytesPerFrame_;
    size_t dataStart_;
    size_t frameCount_;
    size_t nextFrame_ = 0;
};

}  // namespace engine
