#pragma once
// The music: one OpenAL source fed from a decoder through a short queue of buffers, so a long track
// never sits decoded in memory. refill() tops the queue up; it runs once a frame.
#include <AL/al.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/SoundDecoder.h"

namespace engine {

class MusicStream {
  public:
    MusicStream();
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Starts the decoder's sound from its beginning, replacing what played.
    void play(std::unique_ptr<SoundDecoder> decoder, bool loop);
    void stop();
    void pause();
    void resume();
    void setVolume(float volume);
    // Until a music that does not loop has played its last sample, or a stop.
    bool isPlaying() const;
    void refill();

    // The OpenAL objects this stream holds, for memory checks.
    static constexpr size_t kBufferCount = 4;

  private:
    enum class State { Idle, Playing, Paused };
    // Decodes the next piece into the buffer and queues it; false when nothing is left.
    bool fill(ALuint buffer);
    void unqueueAll();

    ALuint source_ = 0;
    std::array<ALuint, kBufferCount> buffers_{};
    std::unique_ptr<SoundDecoder> decoder_;
    std::vector<int16_t> pcm_;
    bool loop_ = false;
    bool decoderDone_ = false;
    State state_ = State::Idle;
};

}  // namespace engine
