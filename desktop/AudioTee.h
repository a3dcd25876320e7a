#pragma once
// Two audio backends as one: the window player sounds on the device and writes the session's sound
// track at once. The first one answers whether the music plays.
#include <memory>

#include "engine/Audio.h"

namespace tuffles {

class AudioTee : public engine::AudioBackend {
  public:
    AudioTee(std::unique_ptr<engine::AudioBackend> first, std::unique_ptr<engine::AudioBackend> second)
        : first_(std::move(first)), second_(std::move(second)) {}

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return first_->isMusicPlaying(); }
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

  private:
    template <class Call>
    void both(Call call) {
        call(*first_);
        call(*second_);
    }

    std::unique_ptr<engine::AudioBackend> first_;
    std::unique_ptr<engine::AudioBackend> second_;
};

}  // namespace tuffles
