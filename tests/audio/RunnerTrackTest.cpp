// The runner's --audio track: the tour's sounds are in the track where the trace says they were
// played, the same script gives the same bytes, and the background silences the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Harness.h"
#include "SoundTrack.h"

namespace tuffles::testing {
namespace {

// What one run of the program left behind. The raw bytes serve to compare two runs exactly, header
// included; the left channel serves to look for sounds.
struct TrackRun {
    std::vector<TraceEvent> trace;
    std::string trackBytes;
    std::vector<int16_t> left;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the real program through the shell and reads back the two files it wrote. The name keeps
// the runs' files apart, but runs given the same dir share its writable folder. A failed run is
// recorded without stopping the test, so callers can get an empty trace and track.
TrackRun runWithTrack(const std::string& script, const TempDir& dir, const std::string& name) {
    const std::string trace = dir.path() + "/" + name + ".jsonl";
    const std::string track = dir.path() + "/" + name + ".wav";
    const std::string cmd = std::string(TUFFLES_BIN) + " --headless --seed 7 --writable " + dir.path() +
                            "/writable --script " + script + " --trace " + trace + " --audio " + track +
                            " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    TrackRun run;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        TraceEvent e;
        e.line = line;
        e.json.Parse(line.c_str());
        run.trace.push_back(std::move(e));
    }
    run.trackBytes = slurp(track);
    run.left = readTrackFile(track);
    return run;
}

// The trace's times have three decimals: the frame they name is the nearest one.
long sampleAt(double t) {
    // For example 0.017 * 60 is 1.02, which rounds to frame 1. Cutting off instead would put a
    // time such as 0.033, which is 1.98 frames, one frame too early.
    return std::lround(t * 60) * kSamplesPerFrame;
}

// The tour is run twice to compare bytes, then the first run is checked in two ways: its opening
// sound against the trace's time, and the whole track against a replay of the trace's calls.
TEST(RunnerTrackTest, TheToursTrackIsTheSameBytesTwiceAndEverySoundStartsAtItsTraceTime) {
    TempDir dir;
    const std::string tour = std::string(TUFFLES_TEST_SOURCE_DIR) + "/../desktop/tours/tour.txt";
    TrackRun first = runWithTrack(tour, dir, "first");
    TrackRun second = runWithTrack(tour, dir, "second");
    ASSERT_FALSE(first.left.empty());
    EXPECT_TRUE(first.trackBytes == second.trackBytes) << "two runs of the tour gave different tracks";

    // The first sound rises out of silence exactly when the trace says it was played.
    const TraceEvent* opening = nullptr;
    size_t plays = 0;
    bool castleWord = false;
    for (const TraceEvent& e : first.trace)
        if ((e.ev() == "effect" || e.ev() == "music") && e.str("op") == "play") {
            // Keeps the first play only; later ones just add to the count.
            opening = opening ? opening : &e;
            ++plays;
            // Guards the test's reach: were the tour cut short, the remaining checks could still
            // pass while hearing much less.
            castleWord |= e.str("file") == "castle/content/audio/en_banana.mp3";
        }
    ASSERT_TRUE(opening);
    EXPECT_TRUE(castleWord) << "the tour no longer reaches the castle's first word";
    const long onset = firstSound(first.left, 0);
    EXPECT_GE(onset, sampleAt(opening->t()));
    EXPECT_LE(onset, sampleAt(opening->t()) + kOnsetTolerance);

    // Every other sound, stop and pause: the track is what the trace's calls make at their times.
    const size_t frames = first.left.size() / kSamplesPerFrame;
    // Not used by name, but it must exist while replaySounds looks up the trace's files through
    // the search paths.
    Harness assetPaths;
    std::vector<int16_t> replayed = replaySounds(first.trace, 0, frames);
    ASSERT_EQ(replayed.size(), first.left.size());
    // The samples are compared one by one rather than as whole vectors, so that a failure can say
    // where the tracks part, in seconds from the start.
    long differing = 0;
    long firstDifference = -1;
    for (size_t i = 0; i < replayed.size(); ++i)
        if (replayed[i] != first.left[i]) {
            ++differing;
            firstDifference = firstDifference < 0 ? static_cast<long>(i) : firstDifference;
        }
    EXPECT_EQ(differing, 0) << "first at " << static_cast<double>(firstDifference) / kTrackRate << " s";
    std::printf("%zu sounds played; track of %zu frames matches the trace's calls sample for sample\n", plays,
                frames);
}

// The script's movie-end, background and foreground steps add no frames of their own; only the
// waits and the two opening frames do. Time in the background still counts, so the track keeps its
// length while it is silent.
TEST(RunnerTrackTest, EveryFrameAddsASixtiethOfASecondAndTheBackgroundIsSilent) {
    TempDir dir;
    const std::string script =
        dir.write("background.txt", "frames 2\nmovie-end\nwait 8\nbackground\nwait 1\nforeground\nwait 1\n");
    TrackRun run = runWithTrack(script, dir, "run");
    // 2 + 480 + 60 + 60 frames.
    EXPECT_EQ(run.left.size(), 602u * kSamplesPerFrame);
    // Negative means not seen yet. A later pause or resume would replace an earlier one, so the
    // script holds a single pair.
    double paused = -1, resumed = -1;
    for (const TraceEvent& e : run.trace)
        if (e.ev() == "music" && e.str("op") == "pause")
            paused = e.t();
        else if (e.ev() == "music" && e.str("op") == "resume")
            resumed = e.t();
    ASSERT_GT(paused, 0) << "no pause in the trace";
    ASSERT_GT(resumed, paused);
    // Without sound just before the pause, the silence after it would prove nothing.
    EXPECT_GT(peak(run.left, sampleAt(paused) - 4800, sampleAt(paused)), 0) << "the music was not playing";
    EXPECT_EQ(peak(run.left, sampleAt(paused), sampleAt(resumed)), 0);
    EXPECT_GT(peak(run.left, sampleAt(resumed), sampleAt(resumed) + 4800), 0) << "the music did not go on";
}

}  // namespace
}  // namespace tuffles::testing
