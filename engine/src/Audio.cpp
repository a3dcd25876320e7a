/*
 * Plays music and effects through a replaceable backend while keeping its own record of what was
 * asked for. Most calls write a trace event first, then update that record, then pass the request
 * on if a backend is set. File names go to the backend as full paths, and a name that cannot be
 * found does not start a sound. Since music state and effect ids are kept here, the calls also
 * work with no backend at all.
 */
#include "engine/Audio.h"

#include "engine/FileUtils.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kEffect;
using engine::events::kMusic;

namespace engine {

AudioEngine& AudioEngine::instance() {
    static AudioEngine audio;
    return audio;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

// An empty result means the name was reported as missing. Callers must test for it before they
// hand the path to the backend.
std::string AudioEngine::resolve(const std::string& file) const {
    std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty())
        reportMissing(file, "sound not found");
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    trace(kMusic.ev, {{kMusic.op, kMusic.play}, {kMusic.file, file}, {kMusic.loop, loop}});
    // The name is kept as it was asked for, not as a resolved path, and is kept even when the file
    // is missing.
    musicFile_ = file;
    std::string path = resolve(file);
    // A music that is not there does not play, and it ends the one before as a found one would.
    musicState_ = path.empty() ? MusicState::Stopped : MusicState::Playing;
    if (!backend_)
        return;
    if (path.empty())
        backend_->stopMusic();
    else
        backend_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    trace(kMusic.ev, {{kMusic.op, kMusic.stop}});
    musicState_ = MusicState::Stopped;
    if (backend_)
        backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    trace(kMusic.ev, {{kMusic.op, kMusic.pause}});
    // Stopped music stays Stopped here, so a pause followed by a resume cannot mark music as
    // Playing that was not playing before.
    if (musicState_ == MusicState::Playing)
        musicState_ = MusicState::Paused;
    if (backend_)
        backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    trace(kMusic.ev, {{kMusic.op, kMusic.resume}});
    if (musicState_ == MusicState::Paused)
        musicState_ = MusicState::Playing;
    if (backend_)
        backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (musicState_ != MusicState::Playing)
        return false;
    // With no backend the recorded state is the whole answer. With one, the backend must agree, so
    // the result can be false while musicState_ still says Playing.
    return !backend_ || backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    trace(kMusic.ev, {{kMusic.op, kMusic.volume}, {kMusic.volume, volume}});
    musicVolume_ = volume;
    if (backend_)
        backend_->setMusicVolume(volume);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    trace(kMusic.ev, {{kMusic.op, kMusic.preload}, {kMusic.file, file}});
    std::string path = resolve(file);
    if (backend_ && !path.empty())
        backend_->preloadMusic(path);
}

// Searches from the newest entry back. An id that has dropped out of the list, or was never given
// out, yields an empty name, and stopEffect then writes its event without the file.
std::string AudioEngine::recentEffectFile(unsigned id) const {
    for (auto it = recentEffects_.rbegin(); it != recentEffects_.rend(); ++it)
        if (it->first == id)
            return it->second;
    return {};
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    // The id is used up and returned even if the file is missing or no backend is set, so callers
    // can pass it to stopEffect in either case.
    unsigned id = nextEffectId_++;
    constexpr size_t kRecentEffects = 256;
    recentEffects_.emplace_back(id, file);
    // Bounds the list in a long run: the 257th effect pushes out the first. Only the file name in
    // the trace depends on this list; stopEffect hands the id to the backend regardless.
    if (recentEffects_.size() > kRecentEffects)
        recentEffects_.pop_front();
    trace(kEffect.ev,
          {{kEffect.op, kEffect.play}, {kEffect.file, file}, {kEffect.id, id}, {kEffect.loop, loop}});
    std::string path = resolve(file);
    if (backend_ && !path.empty())
        backend_->playEffect(id, path, loop);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    std::string file = recentEffectFile(id);
    if (file.empty())
        trace(kEffect.ev, {{kEffect.op, kEffect.stop}, {kEffect.id, id}});
    else
        trace(kEffect.ev, {{kEffect.op, kEffect.stop}, {kEffect.file, file}, {kEffect.id, id}});
    if (backend_)
        backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    trace(kEffect.ev, {{kEffect.op, kEffect.stopAll}});
    if (backend_)
        backend_->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    trace(kEffect.ev, {{kEffect.op, kEffect.preload}, {kEffect.file, file}});
    std::string path = resolve(file);
    if (backend_ && !path.empty())
        backend_->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    trace(kEffect.ev, {{kEffect.op, kEffect.unload}, {kEffect.file, file}});
    // Asks FileUtils directly instead of going through resolve, so unloading a file that is not
    // there is not reported as a missing sound.
    std::string path = FileUtils::instance().fullPathFor(file);
    if (backend_ && !path.empty())
        backend_->unloadEffect(path);
}

void AudioEngine::beginFrame(double seconds) {
    if (backend_)
        backend_->beginFrame(seconds);
}

// Leaves musicState_ alone and writes no trace event, unlike pauseBackgroundMusic. Music that was
// paused by its own call is therefore still recorded as Paused after resumeDevice.
void AudioEngine::pauseDevice() {
    if (backend_)
        backend_->pauseDevice();
}

void AudioEngine::resumeDevice() {
    if (backend_)
        backend_->resumeDevice();
}

// Only the music record goes back to its start values. nextEffectId_ runs on, so an id handed out
// before the reset is not given to the next effect.
void AudioEngine::reset() {
    musicState_ = MusicState::Stopped;
    musicFile_.clear();
    musicVolume_ = 1;
}

}  // namespace engine
