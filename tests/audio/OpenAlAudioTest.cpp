// The OpenAL backend heard through its loopback device: what the facade is asked to play is in the
// mixed track where and while it should be, and what the backend holds stays bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Harness.h"
#include "SoundTrack.h"
#include "engine/Audio.h"
#include "engine/OpenAlAudio.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// A share of the expected pitch: for 440 Hz it allows 13.2 Hz either way. A window holds a whole
// number of crossings, so the measured pitch is rarely exact.
constexpr double kPitchTolerance = 0.03;

// Read in binary, since the bytes are compressed audio. A file that cannot be opened gives an
// empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the facade on a loopback backend, so that the harness's frames fill track_ and a time on
// its clock can be turned into a sample index.
class OpenAlAudioTest : public ::testing::Test {
  protected:
    // The backend is moved into the engine, so the raw pointer for the counters is taken first.
    // The start time is read once the backend is in place and before any frame runs, which makes
    // it the time of the track's sample 0.
    void SetUp() override {
        auto audio = loopbackInto(track_);
        ASSERT_TRUE(audio);
        audio_ = audio.get();
        AudioEngine::instance().setBackend(std::move(audio));
        start_ = harness_.now();
    }
    void TearDown() override { AudioEngine::instance().setBackend(nullptr); }

    // The track's sample where the current frame's sounds start.
    long sampleNow() const { return std::lround((harness_.now() - start_) * kTrackRate); }
    const std::vector<int16_t>& track() const { return track_.left(); }
    // The range must lie inside the track, because the crossing counter does not clamp it.
    double pitchAround(long from, long to) const { return crossingsPerSecond(track(), from, to) / 2; }

    // Declared before the harness, which is given this folder's path when it is constructed.
    TempDir dir_;
    Harness harness_{{dir_.path()}};
    CapturedTrack track_;
    OpenAlAudio* audio_ = nullptr;
    double start_ = 0;
};

TEST_F(OpenAlAudioTest, EveryFrameAddsExactlyItsSixtiethOfASecond) {
    harness_.frames(90);
    EXPECT_EQ(track().size(), 90u * kSamplesPerFrame);
}

TEST_F(OpenAlAudioTest, AnEffectStartsInTheTrackAtTheTimeItWasPlayed) {
    dir_.write("word.mp3", toneWav(0.3, 440));
    harness_.frames(10);
    const long expected = sampleNow();
    AudioEngine::instance().playEffect("word.mp3");
    harness_.frames(30);
    // The tone rises from silence: its first samples are the only ones that may round to nothing.
    const long onset = firstSound(track(), 0);
    // Also fails when nothing sounded at all, since firstSound then answers -1.
    EXPECT_GE(onset, expected);
    EXPECT_LE(onset, expected + kOnsetTolerance);
    EXPECT_NEAR(pitchAround(expected + 2400, expected + 12000), 440, 440 * kPitchTolerance);
}

// The two tones differ in pitch, 600 and 1500 Hz, so the crossings tell which of them is still
// sounding after one id is stopped.
TEST_F(OpenAlAudioTest, ALoopingEffectSoundsUntilItsIdIsStoppedAndOnlyIt) {
    dir_.write("loop.mp3", toneWav(0.1, 600));
    dir_.write("long.mp3", toneWav(3, 1500));
    auto& audio = AudioEngine::instance();
    unsigned loop = audio.playEffect("loop.mp3", true);
    harness_.frames(60);
    // Ten times its length later the looping tone is still there.
    EXPECT_NEAR(pitchAround(sampleNow() - 4800, sampleNow()), 600, 600 * kPitchTolerance);
    audio.playEffect("long.mp3");
    harness_.frames(6);
    audio.stopEffect(loop);
    const long stopped = sampleNow();
    harness_.frames(30);
    // With the loop still mixed in, the crossings would not match the long tone alone. The skipped
    // millisecond leaves room for the stop to take effect.
    EXPECT_NEAR(pitchAround(stopped + kOnsetTolerance, sampleNow()), 1500, 1500 * kPitchTolerance);
    audio.stopAllEffects();
    const long allStopped = sampleNow();
    harness_.frames(10);
    EXPECT_EQ(peak(track(), allStopped + kOnsetTolerance, sampleNow()), 0);
}

TEST_F(OpenAlAudioTest, MusicPausedWithTheDeviceIsSilentAndGoesOnWhereItStopped) {
    dir_.write("music.mp3", toneWav(4, 330));
    auto& audio = AudioEngine::instance();
    audio.playBackgroundMusic("music.mp3", true);
    harness_.frames(30);
    // What the app's background does: the game's own calls, then the device.
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
    audio.pauseDevice();
    const long paused = sampleNow();
    harness_.frames(60);
    // No onset tolerance is granted here: with the device paused, the first sample must already be
    // zero.
    EXPECT_EQ(peak(track(), paused, sampleNow()), 0);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.resumeDevice();
    // Read after both resume calls but before the next frame, so it marks the first sample that
    // may sound again.
    const long resumed = sampleNow();
    harness_.frames(30);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NEAR(pitchAround(resumed + 480, sampleNow()), 330, 330 * kPitchTolerance);
}

// At 2.5 seconds the stream is past the 1.5 seconds its queue can hold, so it must have been
// refilled to be heard. At 3.5 seconds the tune is over, and both the playing flag and the track
// have to show it.
TEST_F(OpenAlAudioTest, MusicStreamsPastItsQueueAndEndsWhenItDoesNotLoop) {
    // Three seconds: twice what the stream's queue holds at once.
    dir_.write("tune.mp3", toneWav(3, 500));
    auto& audio = AudioEngine::instance();
    audio.playBackgroundMusic("tune.mp3", false);
    harness_.advance(2.5);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NEAR(pitchAround(sampleNow() - 9600, sampleNow()), 500, 500 * kPitchTolerance);
    harness_.advance(1);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(peak(track(), sampleNow() - 9600, sampleNow()), 0);
}

TEST_F(OpenAlAudioTest, ALoopingMusicStartsAgainAtItsEnd) {
    dir_.write("short.mp3", toneWav(0.5, 700));
    AudioEngine::instance().playBackgroundMusic("short.mp3", true);
    // Four passes of half a second end at 2.0, so this stops 0.2 seconds into the fifth.
    harness_.advance(2.2);
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_NEAR(pitchAround(sampleNow() - 4800, sampleNow()), 700, 700 * kPitchTolerance);
}

TEST_F(OpenAlAudioTest, MusicVolumeScalesWhatIsHeard) {
    dir_.write("music.mp3", toneWav(2, 400));
    auto& audio = AudioEngine::instance();
    audio.playBackgroundMusic("music.mp3", true);
    harness_.frames(30);
    const int full = peak(track(), sampleNow() - 4800, sampleNow());
    audio.setBackgroundMusicVolume(0.25f);
    // Half a second at the new volume, so that the window measured next holds nothing of the old
    // one.
    harness_.frames(30);
    const int quarter = peak(track(), sampleNow() - 4800, sampleNow());
    // For a full peak of 8000 this expects 2000, give or take 160.
    EXPECT_NEAR(quarter, full / 4, full * 0.02);
}

TEST_F(OpenAlAudioTest, FilesAreDecodedByContentWhateverTheirName) {
    // MPEG audio under a ".wav" name, and WAV data under an ".mp3" name as the placeholder pack has.
    dir_.write("mpeg.wav", fixture("tone660.mp3"));
    dir_.write("riff.mp3", toneWav(0.3, 300));
    auto& audio = AudioEngine::instance();
    audio.playEffect("mpeg.wav");
    harness_.frames(15);
    // The effect was played before the first frame, so its sound begins at sample 0 and the window
    // needs no offset.
    EXPECT_NEAR(pitchAround(2400, 12000), 660, 660 * kPitchTolerance);
    harness_.frames(15);
    const long second = sampleNow();
    audio.playEffect("riff.mp3");
    harness_.frames(15);
    EXPECT_NEAR(pitchAround(second + 2400, second + 12000), 300, 300 * kPitchTolerance);
    EXPECT_EQ(harness_.events("missing").size(), 0u) << harness_.traceText();
}

// Sources are counted after every play to catch the highest number, not just the last. The single
// buffer shows that all 200 plays share one decoded sound, which unloading then frees.
TEST_F(OpenAlAudioTest, SourcesAndBuffersStayFlatOver200EffectPlays) {
    dir_.write("click.mp3", toneWav(0.05, 900));
    auto& audio = AudioEngine::instance();
    size_t mostSources = 0;
    for (int i = 0; i < 200; ++i) {
        audio.playEffect("click.mp3");
        harness_.frames(2);
        mostSources = std::max(mostSources, audio_->effectSourceCount());
    }
    // A click lasts three frames and one starts every two: two sound at once, never more.
    EXPECT_LE(mostSources, 2u);
    EXPECT_EQ(audio_->effectBufferCount(), 1u);
    audio.unloadEffect("click.mp3");
    EXPECT_EQ(audio_->effectBufferCount(), 0u);
}

TEST_F(OpenAlAudioTest, EffectsBeyondTheCeilingAreLeftSilentWithOneLogLine) {
    dir_.write("burst.mp3", toneWav(1, 800));
    auto& audio = AudioEngine::instance();
    // No frame runs between these plays, so none can end and free its source before the ceiling is
    // reached.
    for (size_t i = 0; i < OpenAlAudio::kMaxEffectSources + 20; ++i) audio.playEffect("burst.mp3");
    harness_.frame();
    EXPECT_EQ(audio_->effectSourceCount(), OpenAlAudio::kMaxEffectSources);
    size_t lines = 0;
    for (const TraceEvent* e : harness_.events("log"))
        lines += e->str("text").find("effects sound at once") != std::string::npos;
    // Twenty plays are refused, yet the log gets one line for them all.
    EXPECT_EQ(lines, 1u);
    // Once they end, their sources take new effects again.
    harness_.advance(1.2);
    audio.playEffect("burst.mp3");
    // The count stays at the ceiling although the burst is over: finished sources are kept and
    // reused, so one more effect adds none.
    EXPECT_EQ(audio_->effectSourceCount(), OpenAlAudio::kMaxEffectSources);
}

// Unloading must silence the effect that is using the buffer. The later play has no preload before
// it, so the buffer count of one shows that playing loaded the file again.
TEST_F(OpenAlAudioTest, AnEffectUnloadedWhilePlayingFallsSilentAndLoadsAgainWhenPlayed) {
    dir_.write("word.mp3", toneWav(1, 450));
    auto& audio = AudioEngine::instance();
    audio.playEffect("word.mp3");
    harness_.frames(10);
    audio.unloadEffect("word.mp3");
    const long unloaded = sampleNow();
    harness_.frames(10);
    EXPECT_EQ(peak(track(), unloaded + kOnsetTolerance, sampleNow()), 0);
    audio.playEffect("word.mp3");
    harness_.frames(20);
    EXPECT_EQ(audio_->effectBufferCount(), 1u);
    EXPECT_NEAR(pitchAround(sampleNow() - 9600, sampleNow()), 450, 450 * kPitchTolerance);
}

}  // namespace
}  // namespace tuffles::testing
