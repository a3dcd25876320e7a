/*
 * Renders sound without a sound card and measures the result. A loopback backend hands each mixed
 * block to a track's sink, which keeps the left channel as plain samples. The measuring functions
 * take such a vector, whether it was captured here or read from a WAV file, and work on half-open
 * ranges of sample indices. Replaying a trace joins both ends: it drives a fresh backend with the
 * recorded calls, frame by frame, and returns a track that can be compared sample for sample.
 */
#include "SoundTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"

namespace tuffles::testing {

using engine::OpenAlAudio;

// The callback holds its own share of the vector, so it stays valid even if the backend outlives
// the CapturedTrack. Samples arrive interleaved, so the left one of frame i is at i times the
// channel count.
engine::OpenAlAudio::TrackSink CapturedTrack::sink() {
    auto left = left_;
    return [left](const int16_t* samples, size_t frames) {
        for (size_t i = 0; i < frames; ++i) left->push_back(samples[i * OpenAlAudio::kTrackChannels]);
    };
}

// A failure to open is recorded with its reason but does not end the test, so callers can receive
// null.
std::unique_ptr<OpenAlAudio> loopbackInto(CapturedTrack& track) {
    std::string why;
    auto audio = OpenAlAudio::openLoopback(track.sink(), why);
    EXPECT_TRUE(audio) << why;
    return audio;
}

// Builds the canonical 44-byte header, then the samples. The number of samples is cut down to a
// whole one: 0.3 seconds at 22050 Hz gives about 6615.
std::string toneWav(double seconds, double hertz, int rate) {
    const auto samples = static_cast<uint32_t>(seconds * rate);
    // The fade's length in samples, 110.25 at the default rate. Starting and ending near zero
    // keeps clicks out of the track, which would disturb the measurements.
    const double fade = 0.005 * rate;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header, then two per sample.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The smallest of the three wins: at sample 55 of the default rate the rise gives about
        // 0.5, in the middle the result is 1, and the last sample gets 1 / 110.25.
        const double envelope = std::min({1.0, i / fade, (samples - i) / fade});
        const double wave = std::sin(2 * std::numbers::pi * hertz * i / rate);
        // Going through int16_t keeps the two's complement bits, so -1 is written as 0xffff. At
        // 8000 even four tones at once stay within 16 bits.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(8000 * envelope * wave))));
    }
    return out;
}

std::vector<int16_t> readTrackFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kHeader = 44;
    constexpr size_t kFrameBytes = 4;
    // Accepts only the layout with the data chunk right after a 16-byte format chunk; a file with
    // other chunks in between gives an empty track.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return {};
    std::vector<int16_t> left;
    // Steps over the right channel, and drops an incomplete frame at the end.
    for (size_t at = kHeader; at + kFrameBytes <= bytes.size(); at += kFrameBytes) {
        const auto lo = static_cast<uint8_t>(bytes[at]);
        const auto hi = static_cast<uint8_t>(bytes[at + 1]);
        left.push_back(static_cast<int16_t>(lo | (hi << 8)));
    }
    return left;
}

long firstSound(const std::vector<int16_t>& track, long from) {
    for (long i = std::max(0L, from); i < static_cast<long>(track.size()); ++i)
        if (track[static_cast<size_t>(i)] != 0)
            return i;
    return -1;
}

// The range is clamped to the track, and an empty one gives 0. Samples are widened to int first
// because the magnitude of -32768 does not fit in 16 bits.
int peak(const std::vector<int16_t>& track, long from, long to) {
    int most = 0;
    for (long i = std::max(0L, from); i < std::min<long>(to, static_cast<long>(track.size())); ++i)
        most = std::max(most, std::abs(static_cast<int>(track[static_cast<size_t>(i)])));
    return most;
}

// Zero counts as positive, so a wave passing through an exact zero is counted once. The range is
// not clamped: it must lie inside the track and must not be empty, as its length is the divisor.
double crossingsPerSecond(const std::vector<int16_t>& track, long from, long to) {
    long crossings = 0;
    for (long i = from + 1; i < to; ++i)
        if ((track[static_cast<size_t>(i - 1)] < 0) != (track[static_cast<size_t>(i)] < 0))
            ++crossings;
    return static_cast<double>(crossings) * kTrackRate / static_cast<double>(to - from);
}

std::vector<int16_t> replaySounds(const std::vector<TraceEvent>& trace, double start, size_t frames) {
    CapturedTrack track;
    auto audio = loopbackInto(track);
    if (!audio)
        return {};
    auto path = [](const TraceEvent& e) { return engine::FileUtils::instance().fullPathFor(e.str("file")); };
    // Never goes back: each event is handled once, which needs the trace in time order. Events
    // from before the start have negative frames and are all applied at frame 0, so what they set
    // up is in place.
    size_t next = 0;
    for (size_t frame = 0; frame < frames; ++frame) {
        for (; next < trace.size() && std::lround((trace[next].t() - start) * 60) <= static_cast<long>(frame);
             ++next) {
            const TraceEvent& e = trace[next];
            const bool effect = e.ev() == "effect";
            if (!effect && e.ev() != "music")
                continue;
            const std::string op = e.str("op");
            const std::string file = e.has("file") ? path(e) : "";
            // An effect whose file is not found is skipped, while a music play without its file
            // stops the current music.
            const bool found = !file.empty();
            if (effect && op == "play" && found)
                audio->playEffect(static_cast<unsigned>(e.num("id")), file, e.flag("loop"));
            else if (effect && op == "stop")
                audio->stopEffect(static_cast<unsigned>(e.num("id")));
            else if (effect && op == "stopAll")
                audio->stopAllEffects();
            else if (effect && op == "preload" && found)
                audio->preloadEffect(file);
            else if (effect && op == "unload" && found)
                audio->unloadEffect(file);
            else if (!effect && op == "play" && found)
                audio->playMusic(file, e.flag("loop"));
            else if (!effect && (op == "stop" || op == "play"))
                audio->stopMusic();
            else if (!effect && op == "pause")
                audio->pauseMusic();
            else if (!effect && op == "resume")
                audio->resumeMusic();
            else if (!effect && op == "volume")
                audio->setMusicVolume(static_cast<float>(e.num("volume")));
            else if (!effect && op == "preload" && found)
                audio->preloadMusic(file);
        }
        // Mixes the frame, so the calls due in it have to be made before this; made after it, they
        // would be heard one frame late.
        audio->beginFrame(engine::FrameDriver::kFrameSeconds);
    }
    return track.left();
}

double pitchShare(const std::vector<int16_t>& track, long from, long length, double hertz) {
    // Goertzel's filter at the one frequency.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / kTrackRate);
    double q1 = 0, q2 = 0, energy = 0;
    for (long i = from; i < from + length; ++i) {
        const double x = track[static_cast<size_t>(i)];
        const double q0 = coefficient * q1 - q2 + x;
        q2 = q1;
        q1 = q0;
        energy += x * x;
    }
    const double power = q1 * q1 + q2 * q2 - coefficient * q1 * q2;
    // A sine of amplitude A over N samples has power (A * N / 2)^2 and energy A^2 * N / 2, which
    // makes this ratio 1. Silence has no energy and answers 0 instead of dividing by zero.
    return energy == 0 ? 0 : 2 * power / (static_cast<double>(length) * energy);
}

}  // namespace tuffles::testing
