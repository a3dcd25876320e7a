// Moves, scales, turns, fades and jumps: each ends on the frame where its time has passed, exactly on its
// end value, and not a frame earlier.
#include <cmath>
#include <string>

#include "Stage.h"

using namespace engine;
using tuffles::testing::Stage;

namespace {

// One timed action and what it must leave behind. setUp runs before the action is made; frames is
// its duration times 60; end is compared exactly, so it is written with the float arithmetic the
// action has to reproduce, such as 0.7f * 3.0f.
struct EndCase {
    std::string name;
    std::function<void(Node*)> setUp;
    std::function<RefPtr<Action>()> make;
    std::function<float(Node*)> read;
    float end;
    unsigned frames;
};

void noSetUp(Node*) {}
float posX(Node* n) {
    return n->getPositionX();
}
float posY(Node* n) {
    return n->getPositionY();
}
float scaleY(Node* n) {
    return n->getScaleY();
}
float rotation(Node* n) {
    return n->getRotation();
}
float opacity(Node* n) {
    return n->getOpacity();
}

// The value read must differ from end until the last frame, or the check one frame earlier fails.
// That is why the FadeIn row first sets the opacity to 0.
const EndCase kEndCases[] = {
    {"MoveTo 0.3 s", [](Node* n) { n->setPosition(0.1f, 0); },
     [] {
         return MoveTo::create(0.3f, {0.3f, 7});
     },
     posX, 0.3f, 18},
    {"MoveBy 0.3 s", [](Node* n) { n->setPosition(0.1f, 5); },
     [] {
         return MoveBy::create(0.3f, {0.2f, 10});
     },
     posY, 15, 18},
    {"ScaleTo 0.5 s", noSetUp, [] { return ScaleTo::create(0.5f, 0.3f, 1.7f); }, scaleY, 1.7f, 30},
    {"ScaleBy 0.5 s", [](Node* n) { n->setScale(0.7f); }, [] { return ScaleBy::create(0.5f, 3.0f); }, scaleY,
     0.7f * 3.0f, 30},
    {"RotateTo 1 s", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1.0f, 100.3f); },
     rotation, 100.3f, 60},
    {"RotateBy 0.25 s", [](Node* n) { n->setRotation(0.1f); },
     [] { return RotateBy::create(0.25f, -720.2f); }, rotation, 0.1f + -720.2f, 15},
    {"FadeTo 0.2 s", noSetUp, [] { return FadeTo::create(0.2f, 77); }, opacity, 77, 12},
    {"FadeOut 0.4 s", noSetUp, [] { return FadeOut::create(0.4f); }, opacity, 0, 24},
    {"FadeIn 0.4 s", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.4f); }, opacity, 255,
     24},
    {"JumpTo 0.7 s", [](Node* n) { n->setPosition(3, 0.1f); },
     [] {
         // The arc of 50 points must add exactly nothing at touch-down, so that y is 0.3f itself.
         return JumpTo::create(0.7f, {9, 0.3f}, 50, 3);
     },
     posY, 0.3f, 42},
    {"JumpBy 0.7 s", [](Node* n) { n->setPosition(3, 0.1f); },
     [] {
         return JumpBy::create(0.7f, {9, 0.2f}, 50, 2);
     },
     posY, 0.1f + 0.2f, 42},
    // 241 frames of 1/60 s add up to a hair less than 241/60 s as a float: the action must still
    // end on frame 241.
    {"MoveTo lasting 241 frames", noSetUp,
     [] {
         return MoveTo::create(241 / 60.0f, {0, 4});
     },
     posY, 4, 241},
    {"DelayTime in a sequence", noSetUp,
     [] {
         // A delay changes nothing that could be read, so a move of no length after it marks its
         // end by setting y to 4 in the same frame.
         return Sequence::create({DelayTime::create(0.3f), MoveTo::create(0, {0, 4})});
     },
     posY, 4, 18},
};

}  // namespace

class EndValues : public Stage, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndValues, LandExactlyOnTheFrameTheirTimeHasPassed) {
    const EndCase& c = GetParam();
    Node* node = add();
    c.setUp(node);
    node->runAction(c.make());
    // frames is unsigned and must be at least 1, or this subtraction wraps round.
    h.frames(c.frames - 1);
    EXPECT_NE(c.read(node), c.end) << "not yet on frame " << c.frames - 1;
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frame();
    EXPECT_EQ(c.read(node), c.end) << "exactly the end value on frame " << c.frames;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    h.frames(3);
    EXPECT_EQ(c.read(node), c.end);
}

INSTANTIATE_TEST_SUITE_P(Actions, EndValues, ::testing::ValuesIn(kEndCases), [](const auto& info) {
    std::string name;
    // GoogleTest allows no spaces or dots in parameter names, so "MoveTo 0.3 s" becomes
    // "MoveTo03s"; the names must stay distinct after that. The cast is needed because isalnum is
    // undefined for negative char values.
    for (char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    return name;
});

class Midway : public Stage {};

TEST_F(Midway, ValuesBlendInAStraightLine) {
    Node* node = add();
    node->setPosition(10, 20);
    node->setOpacity(200);
    node->runAction(Spawn::create({MoveTo::create(1, {110, 220}), FadeTo::create(1, 100),
                                   ScaleTo::create(1, 3), RotateBy::create(1, 90)}));
    // A quarter of the second: x is 10 + 100 / 4, y 20 + 200 / 4, opacity 200 - 100 / 4, scale 1 +
    // 2 / 4.
    h.frames(15);
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 70, 1e-3);
    EXPECT_EQ(node->getOpacity(), 175);
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-5);
    EXPECT_NEAR(node->getRotation(), 22.5f, 1e-3);
}

TEST_F(Midway, JumpsRiseAndTouchDownBetweenJumps) {
    Node* node = add();
    // Two jumps in one second take 30 frames each, with tops on frames 15 and 45, while x moves
    // evenly all along.
    node->runAction(JumpBy::create(1, {120, 0}, 40, 2));
    h.frames(15);  // the top of the first jump
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    h.frames(15);  // between the jumps
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    h.frames(15);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
}

struct TurnCase {
    float from, to, halfway;
};

class ShortTurns : public Stage, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ShortTurns, RotateToTurnsTheShortWayAndEndsOnTheAngleAskedFor) {
    const TurnCase& c = GetParam();
    Node* node = add();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1, c.to));
    h.frames(30);
    // Angles a full turn apart count as equal halfway. fmod keeps the sign, giving a value between
    // -360 and 360, and the two corrections bring it to -180 to 180: -359.9995 becomes 0.0005.
    float seen = std::fmod(node->getRotation() - c.halfway, 360.0f);
    if (seen > 180)
        seen -= 360;
    if (seen < -180)
        seen += 360;
    EXPECT_NEAR(seen, 0, 1e-3) << "halfway at " << node->getRotation();
    h.frames(30);
    // Here full turns do count: from 720 to 30 the node must read 30, not 750.
    EXPECT_EQ(node->getRotation(), c.to);
}

// From 0 to 270 the short way is 90 backwards, so halfway is -45 and not 135; from -170 to 170 it
// is 20 backwards through -180, the same as 180.
INSTANTIATE_TEST_SUITE_P(Actions, ShortTurns,
                         ::testing::Values(TurnCase{350, 10, 0}, TurnCase{10, 350, 0}, TurnCase{0, 90, 45},
                                           TurnCase{0, 270, -45}, TurnCase{720, 30, 15}, TurnCase{0, 1440, 0},
                                           TurnCase{-170, 170, 180}));
