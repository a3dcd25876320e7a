#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Encode.h"
#include "Writers.h"

namespace assetgen {
namespace {

constexpr int kSampleRate = 22050;
constexpr double kAmplitude = 0.35 * 32767;
constexpr double kAttackSeconds = 0.01;
constexpr double kReleaseSeconds = 0.05;
constexpr double kEffectSeconds = 0.4;
constexpr double kMusicSeconds = 3.0;
constexpr double kNoteSeconds = 0.25;
// Tunes lie below every effect, and effects are a quarter tone apart at least: in a mixed sound
// track each sound can be told from the others by its pitch.
constexpr double kLowestNote = 130.8;    // the C below middle C; tunes reach up 16 semitones
constexpr double kLowestEffect = 349.2;  // the F above middle C
constexpr int kEffectSteps = 160;        // forty semitones of quarter tones to choose from
constexpr int kStepsPerOctave = 48;
// A major pentatonic scale in semitones: tunes made of it never sound wrong to a child.
constexpr int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};

uint32_t hashOf(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

double semitones(double base, int steps) {
    return base * std::pow(2.0, steps / 12.0);
}

double quarterTones(double base, int steps) {
    return base * std::pow(2.0, static_cast<double>(steps) / kStepsPerOctave);
}

// A tone with a short fade at both ends so it does not click.
void appendTone(std::vector<int16_t>& samples, double frequency, double seconds) {
    const int count = static_cast<int>(seconds * kSampleRate);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double envelope = std::min({1.0, t / kAttackSeconds, (seconds - t) / kReleaseSeconds});
        const double wave = std::sin(2 * std::numbers::pi * frequency * t) +
                            0.3 * std::sin(4 * std::numbers::pi * frequency * t);
        samples.push_back(static_cast<int16_t>(std::lround(kAmplitude * envelope * wave / 1.3)));
    }
}

}  // namespace

// Every effect its own pitch, taken from its name, so that traces and ears can tell them apart.
void writeSound(const Asset& asset, PackWriter& pack) {
    const double seconds = optionalNumber(*asset.desc, "seconds", kEffectSeconds);
    std::vector<int16_t> samples;
    appendTone(samples, quarterTones(kLowestEffect, static_cast<int>(hashOf(asset.path) % kEffectSteps)),
               seconds);
    pack.write(asset.path, encodeWav(samples, kSampleRate));
}

// A short tune of pentatonic notes, chosen by the name.
void writeMusic(const Asset& asset, PackWriter& pack) {
    const double seconds = optionalNumber(*asset.desc, "seconds", kMusicSeconds);
    uint32_t state = hashOf(asset.path);
    std::vector<int16_t> samples;
    for (double at = 0; at + kNoteSeconds <= seconds + 1e-9; at += kNoteSeconds) {
        state = state * 1664525u + 1013904223u;
        const int step = kPentatonic[(state >> 16) % std::size(kPentatonic)];
        appendTone(samples, semitones(kLowestNote, step), kNoteSeconds);
    }
    pack.write(asset.path, encodeWav(samples, kSampleRate));
}

}  // namespace assetgen
