#pragma once
// A 16-bit PCM WAV file written as the samples come; the header's sizes are set when it closes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace engine {

class WavTrackWriter {
  public:
    static std::unique_ptr<WavTrackWriter> create(const std::string& path, int rate, int channels,
                                                  std::string& why);
    ~WavTrackWriter();
    WavTrackWriter(const WavTrackWriter&) = delete;
    WavTrackWriter& operator=(const WavTrackWriter&) = delete;

    void append(const int16_t* samples, size_t count);

  private:
    WavTrackWriter(std::ofstream out, int rate, int channels);
    void writeHeader();

    std::ofstream out_;
    int rate_;
    int channels_;
    uint64_t dataBytes_ = 0;
};

}  // namespace engine
