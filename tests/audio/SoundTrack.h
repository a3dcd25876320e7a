#pragma once
// Listening to rendered sound: tracks mixed by OpenAL Soft's loopback device, tones to play, and
// where in a track there is sound.
#include <cstdint>
#include <string>
#include <vector>

#include "Harness.h"
#include "engine/OpenAlAudio.h"

namespace tuffles::testing {

constexpr long kTrackRate = engine::OpenAlAudio::kTrackRate;
constexpr long kSamplesPerFrame = kTrackRate / 60;
// The onset a rendered sound must keep: one millisecond.
constexpr long kOnsetTolerance = kTrackRate / 1000;

// The left channel of what a loopback backend mixes, frame by frame.
class CapturedTrack {
  public:
    engine::OpenAlAudio::TrackSink sink();
    const std::vector<int16_t>& left() const { return *left_; }

  private:
    std::shared_ptr<std::vector<int16_t>> left_ = std::make_shared<std::vector<int16_t>>();
};

// A loopback backend that mixes into the track; fails the test when OpenAL has none.
std::unique_ptr<engine::OpenAlAudio> loopbackInto(CapturedTrack& track);

// A mono 16-bit PCM WAV file of a sine tone with a 5 ms fade at both ends.
std::string toneWav(double seconds, double hertz, int rate = 22050);

// The left channel of a 16-bit stereo WAV file the track writer made; empty when it is not one.
std::vector<int16_t> readTrackFile(const std::string& path);

// The first sample from `from` on that is not silent; -1 when there is none.
long firstSound(const std::vector<int16_t>& track, long from);

// The largest magnitude of the samples in [from, to).
int peak(const std::vector<int16_t>& track, long from, long to);

// Zero crossings a second in [from, to): twice the pitch of a pure tone.
double crossingsPerSecond(const std::vector<int16_t>& track, long from, long to);

// Plays the trace's sound calls from `start` on into a fresh loopback backend, each at the frame the
// trace gives it, through the backend seam as the facade would (names found through the search
// paths); answers the track of that many frames.
std::vector<int16_t> replaySounds(const std::vector<TraceEvent>& trace, double start, size_t frames);

// How much of the samples' power in [from, from + length) lies at the pitch: near 1 for that pure
// tone alone, near 0 without it.
double pitchShare(const std::vector<int16_t>& track, long from, long length, double hertz);

}  // namespace tuffles::testing
