// What every audio backend must keep, run against each one (the OpenAL loopback device and the
// trace-only engine with no backend): the same calls give the same trace, the same ids and the same
// answers, whatever the order of the calls, lifecycle included.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "Harness.h"
#include "SoundTrack.h"
#include "engine/Audio.h"

using namespace engine;

namespace tuffles::testing {
namespace {

struct BackendKind {
    const char* name;
    // A null result selects the trace-only engine. A backend that renders sound writes into the
    // given track, which must therefore outlive it.
    std::function<std::unique_ptr<AudioBackend>(CapturedTrack&)> make;
};

// The trace-only entry must stay first, because the comparison test takes element 0 as its
// reference.
const BackendKind kBackends[] = {
    {"TraceOnly", [](CapturedTrack&) { return std::unique_ptr<AudioBackend>(); }},
    {"OpenAlLoopback",
     [](CapturedTrack& track) { return std::unique_ptr<AudioBackend>(loopbackInto(track)); }},
};

// One step of a session: a facade call, or frames going by.
struct Step {
    // More than a label: the name "frames" makes playSession run 20 frames instead of one, and the
    // music test looks steps up by this text.
    const char* what;
    std::function<void(AudioEngine&, std::vector<unsigned>& ids)> run;
};

// Order matters here. An effect must be played before any step that reads ids.front(), and the
// four playEffect steps fix the ids one test expects. "nowhere.mp3" is never written to disk, so
// it stands for a missing file.
const Step kSession[] = {
    {"preload effect", [](AudioEngine& a, auto&) { a.preloadEffect("word.mp3"); }},
    {"play effect", [](AudioEngine& a, auto& ids) { ids.push_back(a.playEffect("word.mp3")); }},
    {"play looping effect", [](AudioEngine& a, auto& ids) { ids.push_back(a.playEffect("loop.mp3", true)); }},
    {"play missing effect", [](AudioEngine& a, auto& ids) { ids.push_back(a.playEffect("nowhere.mp3")); }},
    {"frames", [](AudioEngine& a, auto&) { (void)a; }},
    {"stop first effect", [](AudioEngine& a, auto& ids) { a.stopEffect(ids.front()); }},
    {"stop an id never given", [](AudioEngine& a, auto&) { a.stopEffect(999999); }},
    {"stop the first effect again", [](AudioEngine& a, auto& ids) { a.stopEffect(ids.front()); }},
    {"resume music before any", [](AudioEngine& a, auto&) { a.resumeBackgroundMusic(); }},
    {"pause music before any", [](AudioEngine& a, auto&) { a.pauseBackgroundMusic(); }},
    {"preload music", [](AudioEngine& a, auto&) { a.preloadBackgroundMusic("music.mp3"); }},
    {"play music", [](AudioEngine& a, auto&) { a.playBackgroundMusic("music.mp3", true); }},
    {"volume", [](AudioEngine& a, auto&) { a.setBackgroundMusicVolume(0.5f); }},
    {"frames", [](AudioEngine& a, auto&) { (void)a; }},
    {"background",
     [](AudioEngine& a, auto&) {
         a.pauseBackgroundMusic();
         a.stopAllEffects();
         a.pauseDevice();
     }},
    {"frames", [](AudioEngine& a, auto&) { (void)a; }},
    {"foreground",
     [](AudioEngine& a, auto&) {
         a.resumeBackgroundMusic();
         a.resumeDevice();
     }},
    {"play effect while music plays",
     [](AudioEngine& a, auto& ids) { ids.push_back(a.playEffect("word.mp3")); }},
    {"unload a playing effect", [](AudioEngine& a, auto&) { a.unloadEffect("word.mp3"); }},
    {"unload a file never loaded", [](AudioEngine& a, auto&) { a.unloadEffect("loop.mp3"); }},
    {"stop all", [](AudioEngine& a, auto&) { a.stopAllEffects(); }},
    {"play other music", [](AudioEngine& a, auto&) { a.playBackgroundMusic("word.mp3", false); }},
    {"stop music", [](AudioEngine& a, auto&) { a.stopBackgroundMusic(); }},
    {"stop music again", [](AudioEngine& a, auto&) { a.stopBackgroundMusic(); }},
    {"play missing music", [](AudioEngine& a, auto&) { a.playBackgroundMusic("nowhere.mp3", true); }},
};

// The trace, the ids and the facade's music answer after each step.
struct SessionRecord {
    std::vector<std::string> trace;
    std::vector<unsigned> ids;
    // One answer for each step, at the same index as in kSession.
    std::vector<bool> musicPlaying;
};

// Plays the whole session on one backend and returns a record that can be compared between runs,
// with the process-wide effect ids made relative to the session's first.
SessionRecord playSession(const BackendKind& kind) {
    TempDir dir;
    // The files hold WAV tones despite their names. The directory is declared before the harness,
    // so it is destroyed after it.
    dir.write("word.mp3", toneWav(0.5, 440));
    dir.write("loop.mp3", toneWav(0.1, 550));
    dir.write("music.mp3", toneWav(2, 330));
    Harness harness({dir.path()});
    CapturedTrack track;
    auto& audio = AudioEngine::instance();
    audio.setBackend(kind.make(track));
    SessionRecord record;
    for (const Step& step : kSession) {
        step.run(audio, record.ids);
        harness.frames(std::string(step.what) == "frames" ? 20 : 1);
        record.musicPlaying.push_back(audio.isBackgroundMusicPlaying());
    }
    // The engine is a shared instance that outlives this function, so the backend is dropped
    // before the local track it was made from goes away.
    audio.setBackend(nullptr);
    // Ids count up through the whole process: each session's are written from its first one on.
    const std::vector<unsigned> given = record.ids;
    const unsigned first = given.front();
    for (unsigned& id : record.ids) id -= first;
    const std::regex effectId("\"id\":([0-9]+)");
    for (const TraceEvent& e : harness.events()) {
        std::string line;
        auto at = e.line.cbegin();
        // Copies the text between matches unchanged and rewrites just the numbers. With a first id
        // of 41, "id":42 becomes "id":+1.
        for (std::sregex_iterator m(e.line.begin(), e.line.end(), effectId), end; m != end; ++m) {
            line.append(at, (*m)[0].first);
            const unsigned long id = std::stoul((*m)[1].str());
            // An id this session was never given, such as 999999, stays as it is, so the plus sign
            // marks the session's own ids.
            const bool ours = std::find(given.begin(), given.end(), id) != given.end();
            line += "\"id\":" + (ours ? "+" + std::to_string(id - first) : std::to_string(id));
            at = (*m)[0].second;
        }
        // Adds what follows the last match, or the whole line if it holds no id.
        line.append(at, e.line.cend());
        record.trace.push_back(line);
    }
    return record;
}

class AudioBackendContract : public ::testing::TestWithParam<BackendKind> {};

// For the trace-only parameter this compares two separate runs of the same engine, so it also
// checks that a session is repeatable.
TEST_P(AudioBackendContract, TheSameCallsGiveTheSameTraceIdsAndAnswersAsTheTraceOnlyEngine) {
    const SessionRecord reference = playSession(kBackends[0]);
    const SessionRecord session = playSession(GetParam());
    EXPECT_EQ(session.trace, reference.trace);
    EXPECT_EQ(session.ids, reference.ids);
    // Comparing step by step lets a failure name the call after which the answers parted.
    for (size_t i = 0; i < std::size(kSession); ++i)
        EXPECT_EQ(session.musicPlaying[i], reference.musicPlaying[i]) << "after " << kSession[i].what;
}

TEST_P(AudioBackendContract, IdsCountUpByOneAlsoForMissingFiles) {
    const SessionRecord session = playSession(GetParam());
    // The third id belongs to the missing file and the fourth to the effect played while music
    // runs, so neither a failed play nor the stops in between disturb the count.
    EXPECT_EQ(session.ids, (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST_P(AudioBackendContract, MusicAnswersFollowPlayPauseResumeAndStop) {
    const SessionRecord session = playSession(GetParam());
    // Returns the answer of the first step with this name, so it suits names that occur once,
    // unlike "frames".
    auto after = [&](const std::string& what) {
        for (size_t i = 0; i < std::size(kSession); ++i)
            if (kSession[i].what == what)
                return static_cast<bool>(session.musicPlaying[i]);
        // A misspelt step name fails here, as the false returned below would satisfy an
        // EXPECT_FALSE.
        ADD_FAILURE() << "no step " << what;
        return false;
    };
    EXPECT_FALSE(after("pause music before any"));
    EXPECT_TRUE(after("play music"));
    EXPECT_FALSE(after("background"));
    // The background step paused the music without stopping it, so resuming is enough to make it
    // play again.
    EXPECT_TRUE(after("foreground"));
    EXPECT_FALSE(after("stop music"));
}

// The backend's name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendContract, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tuffles::testing
