/*
 * Plays music through one MusicStream and effects through a pool of voices, either on the default
 * output device or on a loopback device whose mix goes to a sink. Files become decoders in
 * decoderFor(); effects are decoded whole into OpenAL buffers kept by path, while music is decoded
 * piece by piece. beginFrame() has to run once per drawn frame: it refills the music queue and,
 * when there is a sink, renders that frame's stretch of sound and hands it over. OpenAL calls act
 * on the current context, so the entry points that reach OpenAL select this object's context
 * first.
 */
#include "engine/OpenAlAudio.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "MusicStream.h"
#include "WavTrackWriter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SoundDecoder.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Frames decoded at a time while an effect is read into its buffer.
constexpr size_t kDecodeFrames = 4096;
constexpr float kLargestSample = 32767.f;

// A null device asks about the library itself, which openLoopback() needs before it has a device.
bool hasDeviceExtension(ALCdevice* device, const char* name) {
    return alcIsExtensionPresent(device, name) == ALC_TRUE;
}

template <class Function>
Function deviceFunction(ALCdevice* device, const char* name) {
    return reinterpret_cast<Function>(alcGetProcAddress(device, name));
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        why = "the audio output device refuses a context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, nullptr));
}

// Such a device plays nothing aloud: it mixes only when beginFrame() asks it for samples, so the
// track follows the game's frame times and not the clock.
std::unique_ptr<OpenAlAudio> OpenAlAudio::openLoopback(TrackSink sink, std::string& why) {
    if (!hasDeviceExtension(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no loopback device";
        return nullptr;
    }
    auto openDevice = deviceFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    ALCdevice* device = openDevice ? openDevice(nullptr) : nullptr;
    if (!device) {
        why = "the OpenAL loopback device cannot be opened";
        return nullptr;
    }
    // Float samples: the track is rounded to 16 bits here, never dithered with noise, so the same
    // session always gives the same bytes.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kTrackRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        why = "the OpenAL loopback device refuses 48 kHz stereo";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, std::move(sink)));
}

// The sink shares ownership of the writer, so the writer lives as long as the sink does, and its
// destructor completes the WAV header.
std::unique_ptr<OpenAlAudio> OpenAlAudio::openTrackFile(const std::string& path, std::string& why) {
    std::shared_ptr<WavTrackWriter> writer = WavTrackWriter::create(path, kTrackRate, kTrackChannels, why);
    if (!writer)
        return nullptr;
    return openLoopback(
        [writer](const int16_t* samples, size_t frames) { writer->append(samples, frames * kTrackChannels); },
        why);
}

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context, TrackSink sink)
    : device_(device), context_(context), sink_(std::move(sink)) {
    if (sink_)
        renderSamples_ = deviceFunction<LPALCRENDERSAMPLESSOFT>(device_, "alcRenderSamplesSOFT");
    // MusicStream creates its source and buffers in its constructor, so the context has to be
    // current before it.
    makeCurrent();
    music_ = std::make_unique<MusicStream>();
}

// Sources go before the effect buffers, since OpenAL refuses to delete a buffer that a source
// still holds. The context is let go before it is destroyed, and the device closes last because it
// cannot close while it has a context.
OpenAlAudio::~OpenAlAudio() {
    makeCurrent();
    music_.reset();
    for (const Voice& voice : voices_) alDeleteSources(1, &voice.source);
    for (const auto& [path, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlAudio::makeCurrent() const {
    // Each backend has its own context; a test may hold two at once.
    if (alcGetCurrentContext() != context_)
        alcMakeContextCurrent(context_);
}

// Files ------------------------------------------------------------------

std::unique_ptr<SoundDecoder> OpenAlAudio::decoderFor(const std::string& path) {
    // One list serves music and effects, so a bad file is read and reported once however often the
    // game asks for it.
    if (badFiles_.contains(path))
        return nullptr;
    std::string why = "sound cannot be read";
    std::unique_ptr<SoundDecoder> decoder;
    if (auto bytes = FileUtils::readPath(path))
        decoder = SoundDecoder::open(std::move(*bytes), why);
    if (!decoder) {
        badFiles_.insert(path);
        reportMissing(path, why);
    }
    return decoder;
}

unsigned OpenAlAudio::bufferFor(const std::string& path) {
    if (auto it = buffers_.find(path); it != buffers_.end())
        return it->second;
    auto decoder = decoderFor(path);
    if (!decoder)
        return 0;
    const size_t channels = static_cast<size_t>(decoder->channels());
    // Rounded down to whole frames, so the cut never leaves half a stereo pair.
    const size_t maxSamples = kMaxEffectBytes / sizeof(int16_t) / channels * channels;
    std::vector<int16_t> pcm;
    // A read shorter than asked marks the end. A stereo sound of 10000 frames comes as 4096, 4096
    // and 1808 frames, and pcm grows to 8192, 16384 and then 20000 samples.
    for (;;) {
        const size_t at = pcm.size();
        const size_t frames = std::min(kDecodeFrames, (maxSamples - at) / channels);
        if (frames == 0) {
            log("audio: %s is longer than an effect may be; its first %zu bytes play", path.c_str(),
                kMaxEffectBytes);
            break;
        }
        pcm.resize(at + frames * channels);
        const size_t got = decoder->read(pcm.data() + at, frames);
        pcm.resize(at + got * channels);
        if (got < frames)
            break;
    }
    if (pcm.empty()) {
        badFiles_.insert(path);
        reportMissing(path, "sound holds no samples");
        return 0;
    }
    // Clears an error left by an earlier call; the check below must see only what these calls
    // raise.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), decoder->rate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        badFiles_.insert(path);
        reportMissing(path, "sound is refused by OpenAL");
        return 0;
    }
    buffers_.emplace(path, buffer);
    return buffer;
}

// Music ------------------------------------------------------------------

void OpenAlAudio::playMusic(const std::string& path, bool loop) {
    makeCurrent();
    // A file that cannot be read still ends the music before it, leaving silence rather than the
    // old track.
    if (auto decoder = decoderFor(path))
        music_->play(std::move(decoder), loop);
    else
        music_->stop();
}

void OpenAlAudio::stopMusic() {
    makeCurrent();
    music_->stop();
}

void OpenAlAudio::pauseMusic() {
    makeCurrent();
    music_->pause();
}

void OpenAlAudio::resumeMusic() {
    makeCurrent();
    music_->resume();
}

bool OpenAlAudio::isMusicPlaying() const {
    return music_->isPlaying();
}

void OpenAlAudio::setMusicVolume(float volume) {
    makeCurrent();
    music_->setVolume(volume);
}

// The decoder is dropped at once and playMusic() reads the file again; what stays is the entry in
// badFiles_ if it failed.
void OpenAlAudio::preloadMusic(const std::string& path) {
    // Music is streamed from its file when it plays; a preload only finds a bad file early.
    decoderFor(path);
}

// Effects ----------------------------------------------------------------

bool OpenAlAudio::isSounding(const Voice& voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // A paused voice counts as sounding, or freeVoice() would hand it to another effect.
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Reuses a voice whose source has finished before it creates one, so sources grow only to the
// largest number heard at once. Null when the pool is at its limit or OpenAL gives no more
// sources.
OpenAlAudio::Voice* OpenAlAudio::freeVoice() {
    for (Voice& voice : voices_)
        if (!isSounding(voice))
            return &voice;
    if (voices_.size() >= kMaxEffectSources)
        return nullptr;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    // Effects are not placed in space.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    voices_.push_back({source, 0, 0});
    return &voices_.back();
}

void OpenAlAudio::playEffect(unsigned id, const std::string& path, bool loop) {
    makeCurrent();
    const unsigned buffer = bufferFor(path);
    if (!buffer)
        return;
    Voice* voice = freeVoice();
    if (!voice) {
        if (!poolFullReported_)
            log("audio: %zu effects sound at once; more are left silent", voices_.size());
        poolFullReported_ = true;
        return;
    }
    voice->effect = id;
    voice->buffer = buffer;
    // A buffer can be attached only to a source that is not playing or paused, which freeVoice()
    // ensures. Looping is set each time because a reused source keeps the last effect's setting.
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice->source);
}

void OpenAlAudio::stopEffect(unsigned id) {
    makeCurrent();
    // Only the voice still carrying that effect: a voice given to a later effect is left alone.
    for (Voice& voice : voices_)
        if (voice.effect == id) {
            // The buffer stays attached and voice.buffer still names it; unloadEffect() relies on
            // that to find it.
            alSourceStop(voice.source);
            voice.effect = 0;
        }
}

void OpenAlAudio::stopAllEffects() {
    makeCurrent();
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        voice.effect = 0;
    }
}

void OpenAlAudio::preloadEffect(const std::string& path) {
    makeCurrent();
    bufferFor(path);
}

// Finished voices count too, because a stopped source keeps its buffer. Playing the path again
// later decodes the file anew.
void OpenAlAudio::unloadEffect(const std::string& path) {
    makeCurrent();
    auto it = buffers_.find(path);
    if (it == buffers_.end())
        return;
    // A buffer still attached to a source cannot be deleted.
    for (Voice& voice : voices_)
        if (voice.buffer == it->second) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            voice = {voice.source, 0, 0};
        }
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

// Frames and the device ----------------------------------------------------

void OpenAlAudio::beginFrame(double seconds) {
    makeCurrent();
    // Refilled before rendering, so the mix below finds the new pieces already in the queue.
    music_->refill();
    if (!sink_)
        return;
    // At 48 kHz a frame of 1/60 s gives 800 sample frames; a negative time gives none.
    const auto frames = static_cast<size_t>(std::max(0.0, std::round(seconds * kTrackRate)));
    mix_.assign(frames * kTrackChannels, 0.f);
    // A paused device mixes nothing and moves no source on: the track holds silence meanwhile.
    if (!devicePaused_ && frames > 0 && renderSamples_)
        renderSamples_(device_, mix_.data(), static_cast<ALCsizei>(frames));
    track_.resize(mix_.size());
    std::transform(mix_.begin(), mix_.end(), track_.begin(), [](float sample) {
        return static_cast<int16_t>(std::lrint(std::clamp(sample, -1.f, 1.f) * kLargestSample));
    });
    sink_(track_.data(), frames);
}

// With a sink the flag alone does the work, in beginFrame(); a real device is halted through the
// extension, whose presence is checked before its function is called.
void OpenAlAudio::pauseDevice() {
    devicePaused_ = true;
    if (!sink_ && hasDeviceExtension(device_, "ALC_SOFT_pause_device"))
        deviceFunction<LPALCDEVICEPAUSESOFT>(device_, "alcDevicePauseSOFT")(device_);
}

void OpenAlAudio::resumeDevice() {
    devicePaused_ = false;
    if (!sink_ && hasDeviceExtension(device_, "ALC_SOFT_pause_device"))
        deviceFunction<LPALCDEVICERESUMESOFT>(device_, "alcDeviceResumeSOFT")(device_);
}

}  // namespace engine
