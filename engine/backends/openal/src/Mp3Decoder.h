#pragma once
// MPEG audio through mpg123, fed from the bytes in memory (they may come from inside an archive).
#include <memory>
#include <string>
#include <vector>

#include "engine/SoundDecoder.h"

typedef struct mpg123_handle_struct mpg123_handle;

namespace engine {

class Mp3Decoder : public SoundDecoder {
  public:
    // An ID3v2 tag or an MPEG audio frame header at the very start.
    static bool looksLikeMp3(const std::vector<uint8_t>& bytes);
    static std::unique_ptr<Mp3Decoder> open(std::vector<uint8_t> bytes, std::string& why);
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

  private:
    // The bytes and mpg123's read position in them; mpg123 reads through the callbacks below.
    struct Source {
        std::vector<uint8_t> bytes;
        size_t at = 0;
    };
    Mp3Decoder(std::unique_ptr<Source> source, mpg123_handle* handle, int rate, int channels);
    static ssize_t readSource(void* source, void* out, size_t bytes);
    static off_t seekSource(void* source, off_t offset, int whence);

    std::unique_ptr<Source> source_;
    mpg123_handle* handle_;
    bool ended_ = false;
};

}  // namespace engine
