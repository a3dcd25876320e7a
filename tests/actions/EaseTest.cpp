// Eases reshape the progress of what they wrap, land on its end value, and compose with sequences.
#include <algorithm>
#include <string>

#include "Stage.h"

using namespace engine;
using tuffles::testing::Stage;

namespace {

using MakeEase = std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)>;

// One row of the curve table. The name is used unchanged as the test's parameter name, so it must
// be unique and free of spaces and punctuation.
struct EaseCase {
    std::string name;
    MakeEase make;
    // Fractions of the whole way, read at 0.25, 0.5 and 0.75 of the time: rate 3 gives 0.25 cubed
    // = 0.015625. Back and elastic curves leave the range 0 to 1.
    float quarter, half, threeQuarters;  // the curve's value at those points
};

// Reference values of the standard curves, worked out independently.
const EaseCase kEaseCases[] = {
    {"EaseInRate3", [](auto a) { return EaseIn::create(a, 3); }, 0.015625f, 0.125f, 0.421875f},
    {"EaseSineInOut", [](auto a) { return EaseSineInOut::create(a); }, 0.146447f, 0.5f, 0.853553f},
    {"EaseExponentialOut", [](auto a) { return EaseExponentialOut::create(a); }, 0.823223f, 0.96875f,
     0.994476f},
    {"EaseBackIn", [](auto a) { return EaseBackIn::create(a); }, -0.064137f, -0.087698f, 0.182590f},
    {"EaseBackOut", [](auto a) { return EaseBackOut::create(a); }, 0.817410f, 1.087697f, 1.064137f},
    {"EaseBackInOut", [](auto a) { return EaseBackInOut::create(a); }, -0.099682f, 0.5f, 1.099682f},
    {"EaseBounceOut", [](auto a) { return EaseBounceOut::create(a); }, 0.472656f, 0.765625f, 0.972656f},
    {"EaseElasticIn", [](auto a) { return EaseElasticIn::create(a); }, -0.005524f, -0.015625f, 0.088388f},
    {"EaseElasticOut", [](auto a) { return EaseElasticOut::create(a); }, 0.911612f, 1.015625f, 1.005524f},
    {"EaseElasticOutPeriod045", [](auto a) { return EaseElasticOut::create(a, 0.45f); }, 1.166116f, 0.976061f,
     1.002762f},
};

// Equals 2e-5 of the curve, well above the rounding of the six-decimal values in the table.
constexpr float kTolerance = 2e-3f;  // in points of a 100-point move

}  // namespace

class Eases : public Stage, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, FollowTheirCurveAndLandOnTheEndValue) {
    const EaseCase& c = GetParam();
    Node* node = add();
    node->runAction(c.make(MoveTo::create(1, {100, 0})));
    // The move takes 60 frames over 100 points, so frames 15, 30 and 45 are the quarter points and
    // x is 100 times the curve.
    h.frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * c.quarter, kTolerance);
    h.frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * c.half, kTolerance);
    h.frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * c.threeQuarters, kTolerance);
    h.frames(14);
    EXPECT_NE(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frame();
    // Compared exactly, because the wrapped move must land on its own end value and not on a
    // rounded curve value near it.
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_P(Eases, ClonesFollowTheSameCurve) {
    const EaseCase& c = GetParam();
    Node* node = add();
    auto original = c.make(MoveTo::create(1, {100, 0}));
    // Only the clone runs, so it must carry parameters such as the rate 3: at half time that gives
    // x 12.5, not 50. Rows with 0.5 at halfway cannot be told from a plain move here.
    node->runAction(original->clone());
    h.frames(30);
    EXPECT_NEAR(node->getPositionX(), 100 * c.half, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Actions, Eases, ::testing::ValuesIn(kEaseCases),
                         [](const auto& info) { return info.param.name; });

class EaseComposition : public Stage {};

TEST_F(EaseComposition, AnEasedSequenceHandsItsPartsTheEasedTime) {
    Node* node = add();
    std::vector<uint64_t> calls;
    node->runAction(EaseIn::create(Sequence::create({MoveTo::create(0.5f, {100, 0}), recordFrame(calls),
                                                     MoveTo::create(0.5f, {100, 100})}),
                                   2));
    h.frames(30);  // eased time 0.25 s: the first move is halfway
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(node->getPositionY(), 0);
    EXPECT_TRUE(calls.empty());
    h.frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    ASSERT_EQ(calls.size(), 1u);
    // Frame 42 has an eased time of 0.7 squared = 0.49 s, frame 43 of about 0.514 s.
    EXPECT_EQ(calls[0], 43u) << "eased time reaches 0.5 s at sqrt(0.5) s, on frame 43";
}

TEST_F(EaseComposition, EasedPartsInASequenceKeepTheSequenceTiming) {
    Node* node = add();
    std::vector<uint64_t> calls;
    node->runAction(
        Sequence::create({EaseBackOut::create(MoveBy::create(0.3f, {0, 60})), recordFrame(calls),
                          EaseSineInOut::create(MoveBy::create(0.3f, {60, 0})), recordFrame(calls)}));
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        h.frame();
        // Sampled on every frame because the overshoot is gone by the end: halfway through the
        // move, on frame 9, y is about 65.
        highest = std::max(highest, node->getPositionY());
    }
    EXPECT_GT(highest, 60) << "the back ease swings past its end";
    // The eases keep their moves' length: 0.3 s each, so 18 frames and 36 in all.
    EXPECT_EQ(calls, (std::vector<uint64_t>{18, 36}));
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
}

TEST_F(EaseComposition, RepeatForeverOfAnEasedSwingLandsOnEachEnd) {
    Node* node = add();
    std::vector<float> atEnds;
    node->runAction(RepeatForever::create(
        Sequence::create({EaseSineInOut::create(RotateTo::create(2, 12)),
                          CallFuncN::create([&](Node* n) { atEnds.push_back(n->getRotation()); }),
                          EaseSineInOut::create(RotateTo::create(2, -12)),
                          CallFuncN::create([&](Node* n) { atEnds.push_back(n->getRotation()); })})));
    // 480 frames are 8 s, two rounds of two 2 s turns, so the fourth record falls on the last
    // frame. The angles must match exactly, without drift from round to round.
    h.frames(480);
    EXPECT_EQ(atEnds, (std::vector<float>{12, -12, 12, -12}));
}
