// The SDL2_mixer backend on SDL's dummy audio driver: music and effects really play on mixer
// channels, and the facade's effect ids find their channels again.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "Harness.h"
#include "engine/Audio.h"
#include "engine/SdlMixerAudio.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// A mono 16-bit PCM WAV file of a sine tone.
std::string toneWav(double seconds, double hertz) {
    const int rate = 22050;
    // The cast drops any fraction of a sample: 0.05 s gives 1102.5, so 1102 samples, and 3 s gives
    // 66150.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // Writes the low byte first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // This size counts everything after itself: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then 2 per sample. A 3 s tone gives 36 + 132300 = 132336.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // Passing through int16_t keeps negative samples in two's complement: -8000 becomes 57536,
    // stored as C0 E0.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hertz * i / rate))));
    return out;
}

class SdlMixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No sound card in CI, and none should sound on a developer's machine either.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        auto audio = SdlMixerAudio::open(why);
        ASSERT_TRUE(audio) << why;
        // The raw pointer has to be taken before the move below, which leaves the local one empty.
        // The tests use it to ask the backend what the facade does not tell.
        audio_ = audio.get();
        AudioEngine::instance().setBackend(std::move(audio));
        // Sounds under the names the game uses: WAV data in ".mp3" files.
        longTone_ = dir_.write("long.mp3", toneWav(3, 440));
        shortTone_ = dir_.write("short.mp3", toneWav(0.05, 880));
        music_ = dir_.write("music.mp3", toneWav(3, 330));
    }
    // Runs before the fixture's members are destroyed, so the singleton gets its null backend
    // while the harness and the sound folder still exist.
    void TearDown() override { AudioEngine::instance().setBackend(nullptr); }

    // Must stay declared above harness_, whose initializer reads its path; members are built in
    // declaration order.
    TempDir dir_;
    Harness harness_{{dir_.path()}};
    SdlMixerAudio* audio_ = nullptr;
    std::string longTone_, shortTone_, music_;
};

TEST_F(SdlMixerAudioTest, MusicPlaysPausesResumesAndStops) {
    auto& engine = AudioEngine::instance();
    engine.playBackgroundMusic("music.mp3", true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    engine.pauseBackgroundMusic();
    EXPECT_TRUE(audio_->isMusicPaused());
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.resumeBackgroundMusic();
    EXPECT_FALSE(audio_->isMusicPaused());
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    engine.setBackgroundMusicVolume(0.5f);
    // A volume of -1 only queries the current one, so 0.5 should read back as 64 of 128.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    engine.stopBackgroundMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(harness_.count("missing", "file", "music.mp3"), 0u);
}

TEST_F(SdlMixerAudioTest, MusicThatDoesNotLoopEndsByItself) {
    std::string brief = dir_.write("brief.mp3", toneWav(0.1, 330));
    audio_->playMusic(brief, false);
    EXPECT_TRUE(audio_->isMusicPlaying());
    // The mixer plays in real time, so the test polls. The limit turns music that never ends into
    // a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio_->isMusicPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(audio_->isMusicPlaying());
}

TEST_F(SdlMixerAudioTest, EachEffectIdHasAChannelOfItsOwnAndStopsAlone) {
    auto& engine = AudioEngine::instance();
    unsigned a = engine.playEffect("long.mp3", true);
    unsigned b = engine.playEffect("long.mp3", true);
    unsigned c = engine.playEffect("long.mp3", true);
    int ca = audio_->channelOf(a), cb = audio_->channelOf(b), cc = audio_->channelOf(c);
    // These must be assertions: Mix_Playing(-1) counts all channels, so a channel of -1 would let
    // the checks below pass on another effect's sound.
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    ASSERT_GE(cc, 0);
    EXPECT_NE(ca, cb);
    EXPECT_NE(cb, cc);
    EXPECT_NE(ca, cc);
    for (int channel : {ca, cb, cc}) EXPECT_TRUE(Mix_Playing(channel));

    engine.stopEffect(b);
    EXPECT_FALSE(Mix_Playing(cb));
    EXPECT_TRUE(Mix_Playing(ca));
    EXPECT_TRUE(Mix_Playing(cc));
    EXPECT_FALSE(audio_->isEffectPlaying(b));

    engine.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    EXPECT_FALSE(audio_->isEffectPlaying(c));
}

TEST_F(SdlMixerAudioTest, StoppingAnEndedEffectLeavesTheNextOnItsChannelPlaying) {
    auto& engine = AudioEngine::instance();
    unsigned first = engine.playEffect("long.mp3", true);
    int channel = audio_->channelOf(first);
    engine.stopEffect(first);
    unsigned second = engine.playEffect("long.mp3", true);
    // Without the same channel number the rest proves nothing: the stale id must point at a
    // channel that now belongs to another effect.
    ASSERT_EQ(audio_->channelOf(second), channel) << "the freed channel is handed out again";
    engine.stopEffect(first);
    EXPECT_TRUE(audio_->isEffectPlaying(second));
    EXPECT_TRUE(Mix_Playing(channel));
}

TEST_F(SdlMixerAudioTest, MoreEffectsThanChannelsAllPlay) {
    auto& engine = AudioEngine::instance();
    int before = audio_->channelCount();
    std::vector<unsigned> ids;
    // The effects loop, so none ends and frees a channel during the test. Starting from 8
    // channels, 12 effects would need 4 more.
    for (int i = 0; i < before + 4; ++i) ids.push_back(engine.playEffect("long.mp3", true));
    for (unsigned id : ids) EXPECT_TRUE(audio_->isEffectPlaying(id)) << id;
    EXPECT_GT(audio_->channelCount(), before);
    EXPECT_EQ(Mix_Playing(-1), static_cast<int>(ids.size()));
}

TEST_F(SdlMixerAudioTest, PreloadKeepsTheSoundAndUnloadStopsItFirst) {
    auto& engine = AudioEngine::instance();
    engine.preloadEffect("short.mp3");
    engine.preloadEffect("long.mp3");
    EXPECT_EQ(audio_->loadedEffectCount(), 2u);
    unsigned id = engine.playEffect("long.mp3", true);
    ASSERT_TRUE(audio_->isEffectPlaying(id));
    engine.unloadEffect("long.mp3");
    EXPECT_FALSE(audio_->isEffectPlaying(id));
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Only the long tone was unloaded; the preloaded short one still counts.
    EXPECT_EQ(audio_->loadedEffectCount(), 1u);
    // It loads again when it is played again.
    EXPECT_TRUE(audio_->isEffectPlaying(engine.playEffect("long.mp3")));
}

TEST_F(SdlMixerAudioTest, UndecodableSoundIsReportedAndSilent) {
    // The file exists, so the lookup succeeds and it is the decoding that fails.
    dir_.write("broken.mp3", "this is not a sound at all");
    auto& engine = AudioEngine::instance();
    unsigned id = engine.playEffect("broken.mp3");
    EXPECT_FALSE(audio_->isEffectPlaying(id));
    engine.playBackgroundMusic("broken.mp3");
    EXPECT_FALSE(audio_->isMusicPlaying());
    auto missing = harness_.events("missing");
    // One event from the effect and one from the music, since each attempt reports its own
    // failure.
    ASSERT_EQ(missing.size(), 2u) << harness_.traceText();
    for (const auto* e : missing) EXPECT_NE(e->str("file").find("broken.mp3"), std::string::npos);
}

}  // namespace
}  // namespace tuffles::testing
