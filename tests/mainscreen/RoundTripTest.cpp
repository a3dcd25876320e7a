// The whole way from launch into a game and home again: the movie ends, the title plays, the child
// turns the carousel, taps the animal in front, plays, presses the back button, and finds a fresh main
// screen with the same animal in front, no title and the main music at once.
#include <gtest/gtest.h>

#include <string>

#include "MainScreenPlay.h"
#include "NativeEntry.h"
#include "Navigation.h"

using namespace engine;
using namespace mainscreentest;

namespace {

const Vec2 kLionBackButton{64, 691.2f};
constexpr int kTitleTag = 1599800;

class RoundTrip : public MainScreenPlay {
  protected:
    // As the host does it: the first surface report, the movie, its end.
    MainLayer* launch() {
        NativeEntry::surfaceCreated(2560, 1600);
        h.advance(1);
        NativeEntry::nativePlayMovieEnd();
        h.frame();
        return screen();
    }
    // Frame by frame until a node of the class runs (or the time is up).
    Node* waitForClass(const std::string& className, double limit) {
        const double until = h.now() + limit;
        while (!h.findByClass(className) && h.now() < until) h.frame();
        return h.findByClass(className);
    }
    // Where every animal stands around the front index, as a new screen places them.
    void expectCarouselAround(int front) {
        auto wrap = [](int i) { return (i % 8 + 8) % 8; };
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("animal " + std::to_string(i));
            Node* a = animal(i);
            ASSERT_NE(a, nullptr);
            Vec2 expected = i == front             ? Vec2(700, 234)
                            : i == wrap(front - 1) ? Vec2(323, -140)
                            : i == wrap(front + 1) ? Vec2(1185, 430)
                                                   : Vec2(1500, 506);
            EXPECT_NEAR(a->getPositionX(), expected.x, 1e-3);
            EXPECT_NEAR(a->getPositionY(), expected.y, 1e-3);
            EXPECT_EQ(a->getNumberOfRunningActions(), i == front ? 1u : 0u) << "only the front animal rocks";
        }
    }
    double lastSceneTime() const { return h.events("scene").back()->t(); }
    std::vector<double> mainMusicTimes() const {
        std::vector<double> out;
        for (const auto* e : h.events("music", "file", kMainMusic))
            if (e->str("op") == "play")
                out.push_back(e->t());
        return out;
    }
};

TEST_F(RoundTrip, FromLaunchIntoTheLionGameAndBackFindsTheLionInFront) {
    MainLayer* first = launch();
    ASSERT_NE(first, nullptr) << h.traceText();
    ASSERT_NE(first->getChildByTag(kTitleTag), nullptr);
    h.advance(kTitleSeconds + 0.1);
    // Turn the lion away and back, so that its node has travelled before it is tapped.
    swipe(450, 300);
    waitForTurn();
    ASSERT_EQ(first->getCurMidTag(), 2);
    swipe(300, 450);
    waitForTurn();
    ASSERT_EQ(first->getCurMidTag(), 1);

    h.tap(kFrontPoint.x, kFrontPoint.y);
    EXPECT_TRUE(loaderShown());
    EXPECT_EQ(curAniIndex, 1);
    ASSERT_NE(waitForClass("TuffleLionlayer", 2), nullptr) << h.traceText();
    EXPECT_EQ(analytics("liongame"), 1u);
    EXPECT_EQ(screen(), nullptr);
    h.advance(1);
    const size_t titleMusic = plays("music", kTitleMusic);

    h.tap(kLionBackButton.x, kLionBackButton.y);
    const double homeAt = lastSceneTime();
    EXPECT_EQ(h.events("scene").back()->str("layer"), "MainLayer");
    MainLayer* home = dynamic_cast<MainLayer*>(waitForClass("MainLayer", 1));
    ASSERT_NE(home, nullptr) << h.traceText();
    h.advance(0.5);
    ASSERT_EQ(h.findByClass("TuffleLionlayer"), nullptr) << "the cross-fade is over";
    EXPECT_EQ(home->getCurMidTag(), 1);
    expectCarouselAround(1);
    EXPECT_EQ(home->getChildByTag(kTitleTag), nullptr);
    EXPECT_FALSE(isFirstCome);
    ASSERT_FALSE(mainMusicTimes().empty());
    EXPECT_DOUBLE_EQ(mainMusicTimes().back(), homeAt) << "the main music starts with the fade in";
    EXPECT_EQ(plays("music", kTitleMusic), titleMusic);

    // The screen answers at once: no title to wait for, and no hint turns it.
    h.advance(12);
    EXPECT_EQ(home->getCurMidTag(), 1);
    swipe(450, 300);
    waitForTurn();
    EXPECT_EQ(home->getCurMidTag(), 2);
}

// Only the lion's game can be played yet, so going home from any other animal's loader takes the way
// every game's back button takes.
TEST_F(RoundTrip, AnAnimalOtherThanTheFirstIsStillInFrontWhenTheScreenIsBuiltAgain) {
    launch();
    h.advance(kTitleSeconds + 0.1);
    swipe(450, 300);
    waitForTurn();
    swipe(450, 300);
    waitForTurn();
    ASSERT_EQ(screen()->getCurMidTag(), 3);
    h.tap(kFrontPoint.x, kFrontPoint.y);
    h.advance(0.7);
    EXPECT_EQ(analytics("catgame"), 1u);
    EXPECT_EQ(curAniIndex, 3);

    goToMainScreen();
    MainLayer* home = dynamic_cast<MainLayer*>(waitForClass("MainLayer", 1));
    ASSERT_NE(home, nullptr);
    h.advance(0.5);
    EXPECT_EQ(home->getCurMidTag(), 3);
    expectCarouselAround(3);
    EXPECT_EQ(home->getChildByTag(kTitleTag), nullptr);
}

}  // namespace
