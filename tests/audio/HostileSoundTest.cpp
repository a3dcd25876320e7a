// Damaged and hostile sound files: each is reported once, stays silent however often it is played,
// and neither crashes, hangs nor allocates what its header claims.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Harness.h"
#include "SoundTrack.h"
#include "engine/Audio.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// Overwrites four bytes in place, low byte first as WAV files store numbers. It never grows the
// string, so `at + 3` must lie inside it; the whole tone's header meets that.
void putU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}
void putU16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Offsets in the tone's canonical 44-byte header.
constexpr size_t kRiffSize = 4;
constexpr size_t kChannels = 22;
constexpr size_t kRate = 24;
constexpr size_t kBlockAlign = 32;
constexpr size_t kBits = 34;
constexpr size_t kFmtSize = 16;
constexpr size_t kDataSize = 40;
// 2^31, one more than a signed 32-bit integer holds, so a size kept in one would turn negative.
constexpr uint32_t kTwoGigabytes = 0x80000000u;

// Half a second at 22050 Hz is 11025 samples: 22050 data bytes after the 44 of the header, 22094
// in all. The cases start from this valid file so that their own damage is the only reason to
// refuse it.
std::string goodTone() {
    return toneWav(0.5, 440);
}

// The seed fixes the sequence, so a failing case gets the same bytes on the next run.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

// The bytes come from a function, so each file is built inside its own test. The name becomes the
// test's suffix and must therefore be unique and free of punctuation.
struct HostileFile {
    const char* name;
    std::function<std::string()> bytes;
};

const HostileFile kHostileFiles[] = {
    {"ZeroLength", [] { return std::string(); }},
    {"TruncatedInItsHeader", [] { return goodTone().substr(0, 30); }},
    {"TruncatedInItsSamples", [] { return goodTone().substr(0, 1000); }},
    {"OnlyTheRiffTag", [] { return std::string("RIFF"); }},
    {"DataSizeBeyondTheFile",
     [] {
         std::string s = goodTone();
         // Declares 22094 * 4 = 88376 data bytes where 22050 follow.
         putU32(s, kDataSize, static_cast<uint32_t>(s.size()) * 4);
         return s;
     }},
    {"TwoGigabytesDeclared",
     [] {
         std::string s = goodTone();
         putU32(s, kRiffSize, kTwoGigabytes);
         putU32(s, kDataSize, kTwoGigabytes);
         return s;
     }},
    {"FormatChunkLargerThanTheFile",
     [] {
         std::string s = goodTone();
         // In 32 bits, adding this to the chunk body's offset wraps round: 20 + 0xffffffff gives
         // 19, which looks like a place inside the file.
         putU32(s, kFmtSize, 0xffffffffu);
         return s;
     }},
    {"NoChannels",
     [] {
         std::string s = goodTone();
         putU16(s, kChannels, 0);
         return s;
     }},
    {"SixChannels",
     [] {
         std::string s = goodTone();
         putU16(s, kChannels, 6);
         // Six 16-bit samples take 12 bytes, so the block size agrees with the channel count and
         // the count alone is what is tried.
         putU16(s, kBlockAlign, 12);
         return s;
     }},
    {"TwelveBitSamples",
     [] {
         std::string s = goodTone();
         putU16(s, kBits, 12);
         return s;
     }},
    {"BlockAlignThatLies",
     [] {
         std::string s = goodTone();
         putU16(s, kBlockAlign, 7);
         return s;
     }},
    {"RateZero",
     [] {
         std::string s = goodTone();
         putU32(s, kRate, 0);
         return s;
     }},
    {"CompressedEncoding",
     [] {
         std::string s = goodTone();
         putU16(s, 20, 2);  // ADPCM
         return s;
     }},
    {"RandomBytes", [] { return randomBytes(20000, 1); }},
    {"RandomBytesAfterAnId3Tag", [] { return "ID3" + randomBytes(20000, 2); }},
};

class HostileSoundTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileSoundTest, IsReportedOnceAndStaysSilent) {
    TempDir dir;
    dir.write("bad.mp3", GetParam().bytes());
    Harness harness({dir.path()});
    CapturedTrack track;
    AudioEngine::instance().setBackend(loopbackInto(track));
    auto& audio = AudioEngine::instance();
    audio.preloadEffect("bad.mp3");
    // The second round loops the effect and the third loops the music, so looping a file that
    // cannot be decoded is tried for both.
    for (int i = 0; i < 3; ++i) {
        audio.playEffect("bad.mp3", i == 1);
        audio.playBackgroundMusic("bad.mp3", i == 2);
        harness.frames(10);
    }
    audio.preloadBackgroundMusic("bad.mp3");
    harness.frames(10);
    AudioEngine::instance().setBackend(nullptr);

    EXPECT_EQ(peak(track.left(), 0, static_cast<long>(track.left().size())), 0);
    // Each log event adds 0 or 1, however often its text names the file.
    size_t reports = 0;
    for (const TraceEvent* e : harness.events("log"))
        reports += e->str("text").find("bad.mp3") != std::string::npos;
    EXPECT_EQ(reports, 1u) << harness.traceText();
    EXPECT_EQ(harness.events("missing").size(), 1u) << harness.traceText();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSoundTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tuffles::testing
