#pragma once
// The audio backend over SDL2_mixer. Files are decoded by their content, so WAV data under an ".mp3"
// name plays. Every effect gets a mixer channel; the facade's id finds it again for stopping.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudio : public AudioBackend {
  public:
    // Opens the audio device; null, with the reason, when there is none.
    static std::unique_ptr<SdlMixerAudio> open(std::string& why);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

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

    // The mixer channel the effect plays on; -1 once it has stopped or ended.
    int channelOf(unsigned id) const;
    bool isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }
    bool isMusicPaused() const;
    int channelCount() const;
    size_t loadedEffectCount() const { return chunks_.size(); }

  private:
    SdlMixerAudio() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    int freeChannel();

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    // Which effect each channel was last given; a channel whose effect ended is handed out again.
    std::vector<unsigned> channelEffect_;
    std::unordered_map<unsigned, int> effectChannel_;
};

}  // namespace engine
