#include "MusicStream.h"

#include <algorithm>

namespace engine {

namespace {

// Frames decoded into each queued buffer: four of them hold about 0.7 s at 44.1 kHz, far more than
// a frame's refill interval, so the device never runs dry while the game draws.
constexpr size_t kFramesPerBuffer = 8192;

}  // namespace

MusicStream::MusicStream() {
    alGenSources(1, &source_);
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    // The music is not placed in space: it plays as it is.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    pcm_.resize(kFramesPerBuffer * SoundDecoder::kMaxChannels);
}

MusicStream::~MusicStream() {
    stop();
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

void MusicStream::unqueueAll() {
    alSourceStop(source_);
    // Stopping marks every queued buffer processed; detaching the buffer empties the queue.
    alSourcei(source_, AL_BUFFER, 0);
}

void MusicStream::play(std::unique_ptr<SoundDecoder> decoder, bool loop) {
    unqueueAll();
    decoder_ = std::move(decoder);
    loop_ = loop;
    decoderDone_ = false;
    for (ALuint buffer : buffers_)
        if (!fill(buffer))
            break;
    state_ = State::Playing;
    alSourcePlay(source_);
}

void MusicStream::stop() {
    unqueueAll();
    decoder_.reset();
    state_ = State::Idle;
}

void MusicStream::pause() {
    if (state_ != State::Playing)
        return;
    alSourcePause(source_);
    state_ = State::Paused;
}

void MusicStream::resume() {
    if (state_ != State::Paused)
        return;
    state_ = State::Playing;
    alSourcePlay(source_);
}

void MusicStream::setVolume(float volume) {
    alSourcef(source_, AL_GAIN, std::clamp(volume, 0.f, 1.f));
}

bool MusicStream::isPlaying() const {
    return state_ != State::Idle;
}

bool MusicStream::fill(ALuint buffer) {
    if (!decoder_ || decoderDone_)
        return false;
    const size_t channels = static_cast<size_t>(decoder_->channels());
    size_t frames = decoder_->read(pcm_.data(), kFramesPerBuffer);
    // A looping music starts again at once; one that gives nothing even from its start is over.
    if (frames < kFramesPerBuffer && loop_ && decoder_->rewind())
        frames += decoder_->read(pcm_.data() + frames * channels, kFramesPerBuffer - frames);
    if (frames < kFramesPerBuffer)
        decoderDone_ = !loop_ || frames == 0;
    if (frames == 0)
        return false;
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm_.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(int16_t)), decoder_->rate());
    alSourceQueueBuffers(source_, 1, &buffer);
    return true;
}

void MusicStream::refill() {
    if (state_ == State::Idle)
        return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // All played buffers leave the queue first: a restarted source must not play one of them again.
    std::array<ALuint, kBufferCount> played{};
    const auto count = static_cast<ALsizei>(std::min<ALint>(processed, kBufferCount));
    alSourceUnqueueBuffers(source_, count, played.data());
    for (ALsizei i = 0; i < count; ++i)
        if (!fill(played[static_cast<size_t>(i)]))
            break;
    if (state_ != State::Playing)
        return;
    ALint queued = 0;
    ALint sourceState = AL_STOPPED;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_PLAYING)
        return;
    if (queued > 0) {
        // Ran dry between two refills (a long frame): it goes on from where the queue starts.
        alSourcePlay(source_);
    } else {
        decoder_.reset();
        state_ = State::Idle;
    }
}

}  // namespace engine
