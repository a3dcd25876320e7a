#pragma once
// The audio backend over OpenAL Soft, the same on the desktop and the phone. Effects play on a pool
// of sources (grown on demand up to a ceiling) from decoded buffers kept by path; the music streams.
// Either it sounds on the output device, or its loopback device mixes each frame's sound in virtual
// time and hands the samples on (the rendered sound track of a session).
#include <AL/alc.h>
#include <AL/alext.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class MusicStream;
class SoundDecoder;

class OpenAlAudio : public AudioBackend {
  public:
    static constexpr int kTrackRate = 48000;
    static constexpr int kTrackChannels = 2;
    // Effects sounding at once; one more is dropped, with a log line.
    static constexpr size_t kMaxEffectSources = 64;
    // Decoded samples of one effect: a longer sound is cut there, so no file can take more memory.
    static constexpr size_t kMaxEffectBytes = 16u << 20;

    // Receives each frame's mix: interleaved kTrackChannels samples of 16 bits at kTrackRate.
    using TrackSink = std::function<void(const int16_t* samples, size_t frames)>;

    // Sounds on the default output device; null, with the reason, when there is none.
    static std::unique_ptr<OpenAlAudio> open(std::string& why);
    // Mixes through the loopback device: every frame hands its length of sound to the sink.
    static std::unique_ptr<OpenAlAudio> openLoopback(TrackSink sink, std::string& why);
    // The loopback mix written to a WAV file (finished when the backend goes).
    static std::unique_ptr<OpenAlAudio> openTrackFile(const std::string& path, std::string& why);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void preloadMusic(const std::string& path) override;
    void playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void beginFrame(double seconds) override;
    void pauseDevice() override;
    void resumeDevice() override;

    // What the backend holds, for memory checks: effect sources made, decoded effect buffers kept.
    size_t effectSourceCount() const { return voices_.size(); }
    size_t effectBufferCount() const { return buffers_.size(); }

  private:
    struct Voice {
        unsigned source = 0;
        unsigned effect = 0;  // the facade's id of what it plays last, 0 for none
        unsigned buffer = 0;
    };
    OpenAlAudio(ALCdevice* device, ALCcontext* context, TrackSink sink);
    void makeCurrent() const;
    // Reads and checks a sound file; null after reporting it (once per path).
    std::unique_ptr<SoundDecoder> decoderFor(const std::string& path);
    unsigned bufferFor(const std::string& path);
    Voice* freeVoice();
    bool isSounding(const Voice& voice) const;

    ALCdevice* device_;
    ALCcontext* context_;
    TrackSink sink_;
    // The loopback device's mixer, looked up once; null for an output device.
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    std::unique_ptr<MusicStream> music_;
    std::unordered_map<std::string, unsigned> buffers_;
    std::vector<Voice> voices_;
    // Files already reported as bad: each is reported once, then stays silent.
    std::unordered_set<std::string> badFiles_;
    std::vector<float> mix_;
    std::vector<int16_t> track_;
    bool devicePaused_ = false;
    bool poolFullReported_ = false;
};

}  // namespace engine
