/*
 * Plays music and effects through SDL2_mixer and keeps the decoded sounds for reuse. Both kinds of
 * play go through a cache keyed by path, so a file is decoded on first use or preload and its
 * pointer stays owned here until it is unloaded or the object is destroyed. Effects also need a
 * channel: the lookup by id and the table by channel are written together when an effect starts.
 * Neither is told when a sound ends by itself, so the mixer is asked whether a channel still plays
 * before its entry is believed.
 */
#include "engine/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
// Mix_OpenAudio counts this in sample frames: 1024 at 44100 Hz is about 23 ms of sound per buffer.
constexpr int kChunkBytes = 1024;
constexpr int kInitialMixerChannels = 16;
// Loop count that Mix_PlayChannel and Mix_PlayMusic read as "until stopped".
constexpr int kLoopForever = -1;

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("audio: ") + SDL_GetError();
        return nullptr;
    }
    // Decoders for compressed formats load on demand; WAV needs none, so a partial answer is fine.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkBytes) != 0) {
        why = std::string("mixer: ") + Mix_GetError();
        // Undoes the two earlier steps in reverse, since no object exists yet whose destructor
        // would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio);
    // Sized by the count the mixer grants, so that an index into the table is also a channel
    // number. Zero marks a channel that was given no effect.
    audio->channelEffect_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialMixerChannels)), 0);
    return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
    // Playback halts before the chunks and music it reads are freed, and both are freed while the
    // mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : music_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Music ------------------------------------------------------------------

Mix_Music* SdlMixerAudio::musicFor(const std::string& path) {
    // A failed load is not stored, so the next request for that path tries the file again and
    // reports it again.
    if (auto it = music_.find(path); it != music_.end())
        return it->second;
    // The 1 passed to the loader below hands it the file to close. When the file does not open,
    // Mix_GetError gives SDL's reason for that.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // The _RW loader tells the format by content; the file-name loader would trust the extension.
    Mix_Music* music = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
    if (!music) {
        reportMissing(path, std::string("music cannot be decoded: ") + Mix_GetError());
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

void SdlMixerAudio::playMusic(const std::string& path, bool loop) {
    Mix_Music* music = musicFor(path);
    if (!music)
        return;
    // Mix_PlayMusic counts plays, so 1 is once; Mix_PlayChannel counts extra repeats, so there
    // once is 0.
    if (Mix_PlayMusic(music, loop ? kLoopForever : 1) != 0)
        log("audio: music %s: %s", path.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopMusic() {
    Mix_HaltMusic();
}
void SdlMixerAudio::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudio::resumeMusic() {
    Mix_ResumeMusic();
}
bool SdlMixerAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}
bool SdlMixerAudio::isMusicPaused() const {
    return Mix_PausedMusic() != 0;
}

void SdlMixerAudio::setMusicVolume(float volume) {
    float clamped = std::clamp(volume, 0.f, 1.f);
    // Scales 0..1 to the mixer's whole steps: with a maximum of 128, 0.7 gives 89.6 and is set as
    // 90.
    Mix_VolumeMusic(static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME)));
}

void SdlMixerAudio::preloadMusic(const std::string& path) {
    musicFor(path);
}

// Effects ----------------------------------------------------------------

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end())
        return it->second;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk) {
        reportMissing(path, std::string("sound cannot be decoded: ") + Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

int SdlMixerAudio::freeChannel() {
    for (size_t c = 0; c < channelEffect_.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c)))
            return static_cast<int>(c);
    // All busy: twice as many channels, so that no effect is dropped.
    size_t before = channelEffect_.size();
    // With 16 busy channels this asks for 32 and answers 16, the first new one. If the mixer
    // grants no more than before, the answer is -1 and the caller logs the effect instead of
    // playing it.
    int now = Mix_AllocateChannels(static_cast<int>(before * 2));
    channelEffect_.resize(static_cast<size_t>(now), 0);
    return static_cast<size_t>(now) > before ? static_cast<int>(before) : -1;
}

void SdlMixerAudio::playEffect(unsigned id, const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk)
        return;
    int channel = freeChannel();
    if (channel < 0 || Mix_PlayChannel(channel, chunk, loop ? kLoopForever : 0) < 0) {
        log("audio: effect %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    // The channel's last effect has ended, but its id still maps here. Left in place, channelOf
    // would answer this channel for the old id, and stopping that id would cut off the new effect.
    if (unsigned previous = channelEffect_[static_cast<size_t>(channel)])
        effectChannel_.erase(previous);
    channelEffect_[static_cast<size_t>(channel)] = id;
    effectChannel_[id] = channel;
}

int SdlMixerAudio::channelOf(unsigned id) const {
    auto it = effectChannel_.find(id);
    if (it == effectChannel_.end() || !Mix_Playing(it->second))
        return -1;
    return it->second;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    // Only the effect's own channel: once it ended, the channel may carry another effect.
    int channel = channelOf(id);
    if (channel >= 0)
        Mix_HaltChannel(channel);
    // Erased even when the effect has already ended, so a stopped id leaves no entry behind.
    effectChannel_.erase(id);
    if (channel >= 0)
        channelEffect_[static_cast<size_t>(channel)] = 0;
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    effectChannel_.clear();
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0);
}

void SdlMixerAudio::preloadEffect(const std::string& path) {
    chunkFor(path);
}

void SdlMixerAudio::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end())
        return;
    // A chunk still playing must not be freed under the mixer.
    for (size_t c = 0; c < channelEffect_.size(); ++c) {
        int channel = static_cast<int>(c);
        // One chunk may sound on several channels at once, so the loop goes on after a match. The
        // path's next play decodes the file again.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
            effectChannel_.erase(channelEffect_[c]);
            channelEffect_[c] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

int SdlMixerAudio::channelCount() const {
    return static_cast<int>(channelEffect_.size());
}

}  // namespace engine
