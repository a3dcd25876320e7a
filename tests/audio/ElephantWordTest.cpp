// The elephant's jello word heard in the game's own sound track: it rises at the pop that plays it,
// and the whole track is what the trace's sound calls make, sample for sample.
#include <gtest/gtest.h>

#include "../elephant/ElephantPlay.h"
#include "SoundTrack.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"

namespace tuffles::testing {
namespace {

using elephanttest::kWordSound;

// The placeholder word's pitch: half its zero crossings a second (it is a pure tone).
double pitchOfAsset(const std::string& name) {
    std::vector<int16_t> alone;
    CapturedTrack track;
    {
        auto audio = loopbackInto(track);
        audio->playEffect(1, engine::FileUtils::instance().fullPathFor(name), false);
        for (int i = 0; i < 12; ++i) audio->beginFrame(engine::FrameDriver::kFrameSeconds);
    }
    // The middle of the tone, clear of its fades.
    return crossingsPerSecond(track.left(), 2400, 9600) / 2;
}

class ElephantWordTest : public elephanttest::ElephantPlay {
  protected:
    void SetUp() override {
        auto audio = loopbackInto(track_);
        ASSERT_TRUE(audio);
        engine::AudioEngine::instance().setBackend(std::move(audio));
        start_ = h.now();
        ElephantPlay::SetUp();
    }
    void TearDown() override { engine::AudioEngine::instance().setBackend(nullptr); }

    long sampleAt(double t) const { return std::lround((t - start_) * 60) * kSamplesPerFrame; }

    CapturedTrack track_;
    double start_ = 0;
};

TEST_F(ElephantWordTest, TheJelloWordRisesAtTheFirstPop) {
    touchElephant();
    h.advance(elephanttest::kAllRestingSeconds);
    engine::Node* bubble = child(7780);
    ASSERT_NE(bubble, nullptr);
    // The pop removes the bubble, so its place is read before the finger comes down.
    const engine::Vec2 at = centre(bubble);
    h.down(at.x, at.y);
    h.up(at.x, at.y);
    h.advance(1);
    const std::vector<double> times = playTimes(kWordSound);
    ASSERT_EQ(times.size(), 1u);

    const double hertz = pitchOfAsset(kWordSound);
    const long onset = sampleAt(times[0]);
    constexpr long kWindow = kTrackRate / 20;
    const std::vector<int16_t>& track = track_.left();
    EXPECT_LT(pitchShare(track, onset - kWindow, kWindow, hertz), 0.01) << "the word before its pop";
    EXPECT_GT(pitchShare(track, onset + kOnsetTolerance, kWindow, hertz), 0.1) << "the word after its pop";

    std::vector<TraceEvent> trace;
    for (const TraceEvent& e : h.events()) {
        TraceEvent copy;
        copy.line = e.line;
        copy.json.Parse(e.line.c_str());
        trace.push_back(std::move(copy));
    }
    EXPECT_TRUE(replaySounds(trace, start_, track.size() / kSamplesPerFrame) == track)
        << "the track is not what the trace's sound calls make";
}

}  // namespace
}  // namespace tuffles::testing
