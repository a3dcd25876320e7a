#pragma once
// A sound file's samples as interleaved signed 16-bit frames, read in pieces so that music is never
// decoded whole. The format is told by content: RIFF/WAVE, else MPEG audio (an ID3 tag or a frame
// header at the start); anything else is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundDecoder {
  public:
    static constexpr int kMaxChannels = 2;

    virtual ~SoundDecoder() = default;
    // Null, with the reason, when the bytes are no sound this reader can play.
    static std::unique_ptr<SoundDecoder> open(std::vector<uint8_t> bytes, std::string& why);

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Up to `frames` frames into `out` (room for frames * channels() samples); 0 at the end, and
    // from damaged data on (a damaged tail ends the sound).
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Back to the first frame; false when the sound cannot start again.
    virtual bool rewind() = 0;

  protected:
    SoundDecoder(int rate, int channels) : rate_(rate), channels_(channels) {}

  private:
    int rate_;
    int channels_;
};

}  // namespace engine
