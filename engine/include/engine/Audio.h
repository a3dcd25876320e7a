#pragma once
// Music and sound effects. The facade resolves names, hands out effect ids (unique in a run, never
// reused) and records every call in the trace; a backend makes the sound (none in the headless build).
#include <deque>
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Paths are full paths of existing files.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False once a music that does not loop has played to its end.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // At the start of every frame, with the frame's length: streamed music is topped up, and a
    // backend that renders a sound track mixes that much sound.
    virtual void beginFrame(double seconds) = 0;
    // The output device while the app is in the background: nothing sounds, nothing moves on.
    virtual void pauseDevice() = 0;
    virtual void resumeDevice() = 0;
};

class AudioEngine {
  public:
    static AudioEngine& instance();

    // Null: sounds are only traced.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void preloadBackgroundMusic(const std::string& file);

    // Answers the new effect's id, also when the file is missing (then nothing sounds).
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // The backend's own work, not calls of the game: none of them is traced.
    void beginFrame(double seconds);
    void pauseDevice();
    void resumeDevice();

    // Forgets the music state; ids keep counting up.
    void reset();

  private:
    enum class MusicState { Stopped, Playing, Paused };
    std::string resolve(const std::string& file) const;
    // The file of a recently started effect, for the trace of its stop; empty when long gone.
    std::string recentEffectFile(unsigned id) const;
    std::unique_ptr<AudioBackend> backend_;
    // The last effects started, newest at the back; bounded so a long session does not grow it.
    std::deque<std::pair<unsigned, std::string>> recentEffects_;
    MusicState musicState_ = MusicState::Stopped;
    std::string musicFile_;
    float musicVolume_ = 1;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
