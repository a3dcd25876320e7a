// The carousel: the slots the animals start in, turns in both directions with the index wrapping,
// the 80-point swipe threshold, and no second turn while one runs.
#include <gtest/gtest.h>

#include <string>

#include "MainScreenPlay.h"
#include "engine/Sprite.h"

using namespace engine;
using namespace mainscreentest;

namespace {

// One place of the ring as a test expects to find an animal in it. Position, scale on both axes
// and tilt are all compared, so an animal in the right spot with the wrong tilt still fails.
struct Slot {
    Vec2 position;
    float scale;
    float rotation;
};
const Slot kLowerLeft{Vec2(323, -140), 0.7f, -10};
const Slot kUpperRight{Vec2(1185, 430), 0.4f, 10};
// Twenty points lower than kUpperRight. A parked animal that enters on a downward swipe ends here,
// while at the start, and when the old front goes up there, y is 430.
const Slot kUpperRightFromBelow{Vec2(1185, 410), 0.4f, 10};
const Slot kParked{Vec2(1500, 506), 0.65f, 0};
// The two gone slots take the neighbour that a turn pushes out: low on a downward swipe, high on
// an upward one.
const Slot kGoneLow{Vec2(150, -400), 0.7f, -20};
const Slot kGoneHigh{Vec2(1500, 516), 0.4f, 20};

// The remainder of a negative number is not positive in C++, so 8 is added before the second
// remainder: -1 gives -1, then 7, then 7, and 8 gives 0, 8, 0.
int wrap(int i) {
    return (i % 8 + 8) % 8;
}

// The ASSERT returns from this helper only, so after a null node the calling test goes on. The
// trace tells which animal a failure belongs to.
void expectIn(Node* n, const Slot& slot, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->getPositionX(), slot.position.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), slot.position.y, 1e-3);
    EXPECT_FLOAT_EQ(n->getScaleX(), slot.scale);
    EXPECT_FLOAT_EQ(n->getScaleY(), slot.scale);
    EXPECT_NEAR(n->getRotation(), slot.rotation, 1e-3);
}

TEST_F(MainScreenPlay, AnimalsStartInTheirSlotsAroundTheRestoredFront) {
    // Fronts 0 and 7 put a neighbour across the end of the ring: with 0 in front the lower left is
    // animal 7, with 7 in front the upper right is animal 0.
    for (int front : {1, 0, 7, 4}) {
        SCOPED_TRACE("front " + std::to_string(front));
        MainLayer* m = startReturning(front);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getCurMidTag(), front);
        EXPECT_EQ(m->getCurMoveState(), MoveLeft);
        for (int i = 0; i < 8; ++i) {
            Node* a = animal(i);
            ASSERT_NE(a, nullptr) << i;
            EXPECT_EQ(a->getZOrder(), 17);
            EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.22f));
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(static_cast<Sprite*>(a)->displayName(), "main/" + std::to_string(i + 1) + ".png");
            if (i == front) {
                // Rocking.
                EXPECT_NEAR(a->getPositionX(), 700, 1e-3);
                EXPECT_NEAR(a->getPositionY(), 234, 1e-3);
                EXPECT_FLOAT_EQ(a->getScale(), 1.0f);
                EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
            } else if (i == wrap(front - 1)) {
                expectIn(a, kLowerLeft, "lower left");
            } else if (i == wrap(front + 1)) {
                expectIn(a, kUpperRight, "upper right");
            } else {
                expectIn(a, kParked, "parked " + std::to_string(i));
            }
        }
        // The fixture's harness lasts for all four passes, so the director is reset before the
        // next pass runs its screen as the first scene.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(MainScreenPlay, FrontAnimalRocksTenDegreesEachWay) {
    startReturning(1);
    // Both extremes begin at 0, so the checks below say that over 240 sampled frames the rotation
    // peaks at 10 and does not fall below 0.
    float lowest = 0, highest = 0;
    for (int f = 0; f < 240; ++f) {
        h.frame();
        lowest = std::min(lowest, animal(1)->getRotation());
        highest = std::max(highest, animal(1)->getRotation());
    }
    EXPECT_NEAR(highest, 10, 1e-3);
    EXPECT_NEAR(lowest, 0, 1e-3);
}

TEST_F(MainScreenPlay, DownwardSwipeBringsTheUpperRightAnimalForwardAndWrapsSevenToZero) {
    MainLayer* m = startReturning(7);
    swipe(400, 300);
    EXPECT_TRUE(m->getIsTurning());
    // The index changes when the turn starts, not when it ends: it is already 7 + 1, wrapped to 0,
    // while the animals still move. Their places are therefore compared only after waitForTurn().
    EXPECT_EQ(m->getCurMidTag(), 0);
    EXPECT_EQ(m->getCurMoveState(), MoveLeft);
    waitForTurn();
    EXPECT_FALSE(m->getIsTurning());
    expectIn(animal(1), kUpperRightFromBelow, "m + 2 enters upper right");
    EXPECT_NEAR(animal(0)->getPositionX(), 700, 1e-3);
    EXPECT_NEAR(animal(0)->getPositionY(), 234, 1e-3);
    EXPECT_FLOAT_EQ(animal(0)->getScale(), 1.0f);
    expectIn(animal(7), kLowerLeft, "old front");
    expectIn(animal(6), kGoneLow, "m - 1 gone low");
    EXPECT_EQ(animal(7)->getNumberOfRunningActions(), 0u) << "the old front stops rocking";
    EXPECT_EQ(animal(0)->getNumberOfRunningActions(), 1u) << "the new front rocks";
}

TEST_F(MainScreenPlay, UpwardSwipeBringsTheLowerLeftAnimalForwardAndWrapsZeroToSeven) {
    MainLayer* m = startReturning(0);
    swipe(300, 400);
    // Here the index falls, 0 - 1 wrapping to 7, and the animal that enters is 0 - 2, which is 6.
    EXPECT_EQ(m->getCurMidTag(), 7);
    EXPECT_EQ(m->getCurMoveState(), MoveRight);
    waitForTurn();
    expectIn(animal(6), kLowerLeft, "m - 2 enters lower left");
    EXPECT_NEAR(animal(7)->getPositionX(), 700, 1e-3);
    EXPECT_NEAR(animal(7)->getPositionY(), 234, 1e-3);
    expectIn(animal(0), kUpperRight, "old front");
    expectIn(animal(1), kGoneHigh, "m + 1 gone high");
    EXPECT_EQ(animal(7)->getNumberOfRunningActions(), 1u);
}

TEST_F(MainScreenPlay, TheTurnTakesPointFourSecondsAndItsMovesPointThree) {
    MainLayer* m = startReturning(1);
    // Written out because swipe() runs two frames after its move, which would upset the frame
    // count below.
    h.down(700, 400);
    h.frame();
    h.move(700, 300);
    h.frames(18);
    expectIn(animal(1), kLowerLeft, "moves end at 0.3 s");
    EXPECT_TRUE(m->getIsTurning());
    // 18 + 5 = 23 frames are still short of the end; the next makes 24, and 24 / 60 = 0.4 s.
    h.frames(5);
    EXPECT_TRUE(m->getIsTurning());
    h.frame();
    EXPECT_FALSE(m->getIsTurning()) << "the turn ends 0.4 s after it began";
    h.up(700, 300);
    h.frame();
}

struct SwipeCase {
    // Second y minus first. Positive is upward and lowers the index: 81 takes the front from 1 to
    // 0, -81 takes it to 2.
    int dy;
    int front;  // after the turn, from 1
};
const SwipeCase kSwipes[] = {{80, 1}, {81, 0}, {-80, 1}, {-81, 2}, {79, 1}, {150, 0}, {-150, 2}};

TEST_F(MainScreenPlay, OnlyMovesBeyondEightyPointsTurn) {
    for (const SwipeCase& c : kSwipes) {
        SCOPED_TRACE("dy " + std::to_string(c.dy));
        MainLayer* m = startReturning(1);
        h.down(700, 300);
        h.frame();
        h.move(700, 300 + c.dy);
        h.frame();
        EXPECT_EQ(m->getIsTurning(), c.front != 1);
        h.up(700, 300 + c.dy);
        waitForTurn();
        EXPECT_EQ(m->getCurMidTag(), c.front);
        EXPECT_FALSE(loaderShown()) << "a swipe is not a tap";
        engine::Director::getInstance()->reset();
        // loaderShown() counts over the whole trace, so one case's events must not reach the next.
        h.clearTrace();
    }
}

TEST_F(MainScreenPlay, OneTouchTurnsOnceAndTouchesDuringATurnDoNothing) {
    MainLayer* m = startReturning(3);
    h.down(700, 300);
    h.frame();
    h.move(700, 400);
    h.frame();
    EXPECT_EQ(m->getCurMidTag(), 2);
    // The same finger going on, and back, is used up.
    h.move(700, 550);
    h.frame();
    h.move(700, 100);
    h.frame();
    EXPECT_EQ(m->getCurMidTag(), 2);
    h.up(700, 100);
    h.frame();
    // A new swipe while the turn still runs is not even claimed.
    swipe(300, 450);
    // Only about seven of the turn's 24 frames have run by now, so this swipe falls inside it.
    // Repeated after waitForTurn(), the same swipe takes the front from 2 to 1.
    EXPECT_EQ(m->getCurMidTag(), 2);
    waitForTurn();
    swipe(300, 450);
    EXPECT_EQ(m->getCurMidTag(), 1);
    waitForTurn();
    EXPECT_FALSE(loaderShown());
}

}  // namespace
