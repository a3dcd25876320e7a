/*
 * Drives the audio engine through effects and background music and compares its answers with the
 * events the Harness traced. The sound files hold just four bytes, so what counts here is that a
 * file exists, not that it can be decoded.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "engine/Audio.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;

TEST(AudioFacade, EffectIdsAreUniqueAndEveryCallIsTraced) {
    TempDir dir;
    dir.write("sounds/pop.mp3", "RIFF");
    Harness h{{dir.path()}};
    auto& audio = AudioEngine::instance();
    unsigned a = audio.playEffect("sounds/pop.mp3");
    unsigned b = audio.playEffect("sounds/pop.mp3", true);
    audio.stopEffect(a);
    audio.stopAllEffects();
    unsigned c = audio.playEffect("sounds/pop.mp3");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c) << "ids are never reused";

    auto effects = h.events("effect");
    // Five calls give five events in call order: play a, play b looping, stop a, stop all, play c.
    // The third play comes after stopAllEffects to show that stopping does not restart the
    // numbering.
    ASSERT_EQ(effects.size(), 5u);
    EXPECT_EQ(effects[1]->str("op"), "play");
    EXPECT_EQ(effects[1]->num("id"), b);
    EXPECT_TRUE(effects[1]->flag("loop"));
    EXPECT_EQ(effects[2]->str("op"), "stop");
    EXPECT_EQ(effects[3]->str("op"), "stopAll");
    EXPECT_TRUE(h.events("missing").empty());
}

TEST(AudioFacade, MusicStateFollowsPlayPauseResumeStop) {
    TempDir dir;
    dir.write("music.mp3", "RIFF");
    Harness h{{dir.path()}};
    auto& audio = AudioEngine::instance();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    auto music = h.events("music");
    // Play, pause, resume and stop give one event each; asking isBackgroundMusicPlaying adds none.
    ASSERT_EQ(music.size(), 4u);
    EXPECT_EQ(music[0]->str("file"), "music.mp3");
    EXPECT_TRUE(music[0]->flag("loop"));
}

TEST(AudioFacade, AMissingSoundStillGetsAnIdAndIsReported) {
    Harness h;
    unsigned id = AudioEngine::instance().playEffect("no/such.mp3");
    // The caller gets a nonzero id even when there is no file, so the result cannot be used to
    // tell whether a sound was found.
    EXPECT_GT(id, 0u);
    EXPECT_EQ(h.count("missing", "file", "no/such.mp3"), 1u);
}
