// A child tapping while the screen cross-fades back to the main screen (as the back button of every
// game leads there) opens nothing: only the scene that was asked for arrives.
#include <gtest/gtest.h>

#include "MainScreenPlay.h"
#include "Navigation.h"
#include "engine/Director.h"
#include "engine/Transition.h"

using namespace engine;
using namespace mainscreentest;

namespace {

class CrossFadeTap : public MainScreenPlay {};

TEST_F(CrossFadeTap, TapsDuringTheFadeToTheMainScreenOpenNothing) {
    startReturning(1);
    h.advance(2);
    // The animal in front, where a tap after the fade opens its game.
    const Rect front = animal(1)->getBoundingBox();
    const Vec2 target(front.getMidX(), front.getMidY());
    for (int frame = 0; frame < 16; frame += 2) {
        SCOPED_TRACE("tap begun " + std::to_string(frame) + " frames into the fade");
        h.clearTrace();
        goToMainScreen();
        h.frames(1 + frame);
        ASSERT_TRUE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
        h.tap(target.x, target.y);
        h.advance(1.5);
        EXPECT_EQ(h.events("scene", "scene", "LoadingLayer").size(), 0u) << h.traceText();
        ASSERT_NE(screen(), nullptr);
    }
    // Once the fade is over the same tap opens the game, as it should.
    h.clearTrace();
    h.tap(target.x, target.y);
    h.advance(1.0);
    EXPECT_EQ(h.events("scene", "scene", "LoadingLayer").size(), 1u);
}

TEST_F(CrossFadeTap, AFingerDownBeforeTheFadeIsCancelledNotReleased) {
    startReturning(1);
    h.advance(2);
    const Rect front = animal(1)->getBoundingBox();
    h.down(front.getMidX(), front.getMidY());
    h.frame();
    goToMainScreen();
    h.frames(3);
    h.up(front.getMidX(), front.getMidY());
    h.advance(1.5);
    EXPECT_EQ(h.events("scene", "scene", "LoadingLayer").size(), 0u);
}

}  // namespace
