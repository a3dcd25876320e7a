// The first visit: the title with its music, everything else hidden until 6 s, touches ignored for
// 7 s, then the main music and a hint every 5 s until the first swipe. Later visits skip all that.
#include <gtest/gtest.h>

#include "MainScreenPlay.h"
#include "engine/Audio.h"
#include "engine/Layer.h"

using namespace engine;
using namespace mainscreentest;

namespace {

// The same number is the veil's tag and its z-order, so the veil that carries the title is looked
// up by it, and a null result means that there is no title.
constexpr int kTitleTag = 1599800;

class FirstVisit : public MainScreenPlay {
  protected:
    MainLayer* m = nullptr;
    void SetUp() override {
        MainScreenPlay::SetUp();
        m = start();
        ASSERT_NE(m, nullptr);
        // One frame is taken off the clock, so the seconds given to advanceTo count from a frame
        // before start() returned.
        startedAt = h.now() - kFrame;
    }
    double since() const { return h.now() - startedAt; }
    // Takes a moment on the screen's own clock, not a duration: at 0.5 s, advanceTo(5.9) advances
    // 5.4 s. Time spent by swipes and taps in between is absorbed, but the moments within a test
    // must rise.
    void advanceTo(double seconds) { h.advance(seconds - since()); }
    // The hand is found by its picture among the layer's direct children; null means that it was
    // never added, not that it is hidden.
    Node* hand() const {
        for (const auto& child : m->getChildren())
            if (child->displayName() == "main/hand.png")
                return child.get();
        return nullptr;
    }
    // Eight animals, the picture with tag 300, the cave's menu and the board make eleven. The
    // board exists only when the clock is past its day, so the count depends on the clock under
    // which the screen is built.
    std::vector<Node*> hiddenDuringTitle() const {
        std::vector<Node*> out;
        for (int i = 0; i < 8; ++i) out.push_back(animal(i));
        out.push_back(m->getChildByTag(300));
        for (const auto& child : m->getChildren())
            if (child->className() == "Menu" || child->className() == "ZVMoreIconLayer")
                out.push_back(child.get());
        return out;
    }
    double startedAt = 0;
};

TEST_F(FirstVisit, TitleGrowsThenVanishesAtSixSecondsAndIsGoneAtSeven) {
    Node* veil = m->getChildByTag(kTitleTag);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getZOrder(), kTitleTag);
    EXPECT_EQ(veil->getOpacity(), 200);
    EXPECT_EQ(veil->getColor(), Color3B(255, 255, 255));
    ASSERT_EQ(veil->getChildrenCount(), 1u);
    Node* title = veil->getChildren().front().get();
    EXPECT_EQ(title->displayName(), "main/title.png");
    EXPECT_EQ(title->getPosition(), Vec2(640, 384));

    advanceTo(0.5);
    EXPECT_FLOAT_EQ(title->getScale(), 1.0f);
    // Just before six seconds the veil is still full size; at 6.5 s it is halfway through
    // shrinking, so its scale lies strictly between 0 and 1.
    advanceTo(5.9);
    EXPECT_FLOAT_EQ(veil->getScale(), 1.0f);
    advanceTo(6.5);
    EXPECT_LT(veil->getScale(), 1.0f);
    EXPECT_GT(veil->getScale(), 0.0f);
    advanceTo(7.05);
    // The veil is looked up afresh, because the pointer taken at the start may no longer be valid
    // once the layer has removed it.
    EXPECT_EQ(m->getChildByTag(kTitleTag), nullptr);
}

TEST_F(FirstVisit, LionIsInFrontAndTheRestAppearsAtSixSeconds) {
    EXPECT_EQ(m->getCurMidTag(), 1);
    EXPECT_NEAR(animal(1)->getPositionX(), 700, 1e-3);
    auto hidden = hiddenDuringTitle();
    ASSERT_EQ(hidden.size(), 11u) << "eight animals, the swaying picture, the cave and the board";
    Node* character = m->getChildByTag(888);
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->isVisible()) << "the advertising character is always shown";
    // The two moments lie 0.05 s on either side of six seconds, so a change that comes early or
    // late fails one of the loops.
    advanceTo(5.95);
    for (Node* n : hidden) EXPECT_FALSE(n->isVisible()) << n->className();
    advanceTo(6.05);
    for (Node* n : hidden) EXPECT_TRUE(n->isVisible()) << n->className();
}

TEST_F(FirstVisit, TitleMusicAfterHalfASecondThenTheMainMusicLoopsFromSeven) {
    advanceTo(0.45);
    EXPECT_EQ(plays("music", kTitleMusic), 0u);
    advanceTo(0.55);
    ASSERT_EQ(plays("music", kTitleMusic), 1u);
    EXPECT_FALSE(h.events("music", "file", kTitleMusic).front()->flag("loop"));
    advanceTo(6.95);
    EXPECT_EQ(plays("music", kMainMusic), 0u);
    // The flag has to last as long as the title: it is still set at 6.95 s and is cleared by the
    // time the main music plays.
    EXPECT_TRUE(isFirstCome);
    advanceTo(7.05);
    ASSERT_EQ(plays("music", kMainMusic), 1u);
    EXPECT_TRUE(h.events("music", "file", kMainMusic).front()->flag("loop"));
    EXPECT_FALSE(isFirstCome);
}

// Touches come at 3, 6.5 and 6.9 s. If all three swipes counted, the front would go from 1 to 0,
// back to 1 and to 0 again, so the final 1 shows that they were ignored.
TEST_F(FirstVisit, TouchesDuringTheTitleDoNothing) {
    advanceTo(3);
    swipe(300, 450);
    advanceTo(6.5);  // everything shows, but the title still runs
    swipe(450, 300);
    h.tap(kFrontPoint.x, kFrontPoint.y);
    h.tap(kCavePoint.x, kCavePoint.y);
    h.tap(450, 400);  // the advertising character
    h.back();         // the back key still asks the host
    advanceTo(6.9);
    swipe(300, 450);
    EXPECT_EQ(m->getCurMidTag(), 1);
    EXPECT_FALSE(m->getIsTurning());
    EXPECT_FALSE(loaderShown());
    EXPECT_EQ(plays("effect", kClickSound), 0u);
    EXPECT_EQ(hostCalls("sendMSG_showAD"), 0u);
    EXPECT_EQ(hostCalls("sendMSG_ColoseAPPDialog"), 1u);
    advanceTo(7.1);
    swipe(300, 450);
    EXPECT_EQ(m->getCurMidTag(), 0) << "after the title swipes turn";
}

TEST_F(FirstVisit, HintEveryFiveSecondsTurnsTheCarouselUntilTheFirstSwipe) {
    Node* hint = hand();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(hint->getZOrder(), 100);
    EXPECT_FLOAT_EQ(hint->getScaleX(), -1);
    EXPECT_FLOAT_EQ(hint->getScaleY(), -1);
    EXPECT_FLOAT_EQ(hint->getRotation(), 40);

    // The title ends at 7 s and the first hint follows five seconds later, at 12 s; the next ones
    // start at 17 s and 22 s.
    advanceTo(11.95);
    EXPECT_FALSE(hint->isVisible());
    advanceTo(12.05);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_LT(hint->getPositionX(), 982);
    EXPECT_EQ(m->getCurMidTag(), 1);
    advanceTo(13.05);
    EXPECT_EQ(hint->getPosition(), Vec2(780, 132));
    EXPECT_EQ(m->getCurMidTag(), 2) << "the hand's swipe turns the carousel";
    EXPECT_EQ(m->getCurMoveState(), MoveLeft);
    advanceTo(16.9);
    EXPECT_EQ(hint->getPosition(), Vec2(780, 132)) << "the hand stays where it stopped";
    advanceTo(17.05);
    EXPECT_LT(hint->getPositionY(), 252);
    EXPECT_GT(hint->getPositionY(), 240) << "back at the start of its way";
    advanceTo(18.1);
    EXPECT_EQ(m->getCurMidTag(), 3);

    advanceTo(22.5);  // the third hint is on its way
    EXPECT_TRUE(hint->isVisible());
    // The front is 3 here. This swipe goes the opposite way to the hint, so 2 can only come from
    // the swipe; the hint would have led to 4.
    swipe(300, 450);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(m->getCurMidTag(), 2);
    // Hints would have started at 27, 32 and 37 s, so three of them would have shown by now.
    advanceTo(40);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(m->getCurMidTag(), 2) << "no hint after the first swipe";
}

TEST_F(FirstVisit, LeavingTheStageEndsTheFirstVisitAndKeepsTheFront) {
    advanceTo(7.1);
    swipe(450, 300);
    waitForTurn();
    EXPECT_EQ(m->getCurMidTag(), 2);
    // An empty scene takes the layer off the stage. After the frame only the globals are read,
    // since m may have been destroyed with its scene.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    h.frame();
    EXPECT_EQ(curAniIndex, 2);
    EXPECT_FALSE(isFirstCome);
}

TEST_F(MainScreenPlay, LeavingDuringTheTitleSkipsItNextTime) {
    start();
    // Two seconds is well inside the seven of the title, so the flag must be cleared by leaving
    // and not by the title's end.
    h.advance(2);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    h.frame();
    EXPECT_FALSE(isFirstCome);
    EXPECT_EQ(curAniIndex, 1);
}

TEST_F(MainScreenPlay, LaterVisitsHaveNoTitleNoHintAndTheMainMusicAtOnce) {
    MainLayer* m = startReturning(5);
    EXPECT_EQ(m->getChildByTag(kTitleTag), nullptr);
    ASSERT_EQ(plays("music", kMainMusic), 1u);
    EXPECT_TRUE(h.events("music", "file", kMainMusic).front()->flag("loop"));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(animal(i)->isVisible());
    h.advance(20);
    EXPECT_EQ(m->getCurMidTag(), 5) << "no hint turns the carousel";
    EXPECT_EQ(plays("music", kTitleMusic), 0u);
    // The front moves from 5 to 4 without any wait for a title, so the touches are open from the
    // start.
    swipe(300, 450);
    EXPECT_EQ(m->getCurMidTag(), 4);
}

}  // namespace
