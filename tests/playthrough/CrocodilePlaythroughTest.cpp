// The crocodile game played through the real runner as a child plays it: opened from the main
// screen, the crocodile touched until the third loaf wins, replayed, and left. The pulls are random,
// so it is played under several seeds.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCrocodilePicture = "main/7.png";
constexpr const char* kCrocodileFrames = "s34croc";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";

bool winShown(const SeenNode& t) {
    return t.showing(kReplayPicture) != nullptr;
}

// Touches the crocodile the screen shows, again and again, until the win screen's buttons are up.
bool fishUntilWon(RunnerSession& s) {
    for (int touch = 0; touch < 40; ++touch) {
        if (winShown(s.tree()))
            return true;
        const SeenNode* croc = s.tree().first(
            [](const SeenNode& n) { return n.shown && n.frame.rfind(kCrocodileFrames, 0) == 0; });
        if (croc)
            s.tap(croc->centre());
        s.wait(1.0);
    }
    return s.waitUntil(winShown, 6);
}

}  // namespace

class CrocodilePlaythrough : public ::testing::TestWithParam<int> {};

TEST_P(CrocodilePlaythrough, OpenedFromTheMainScreenWonReplayedAndLeft) {
    RunnerSession s({"--seed", std::to_string(GetParam())});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kCrocodilePicture, "CrocodileLayer")) << s.traceText();

    ASSERT_TRUE(fishUntilWon(s)) << s.traceText();
    EXPECT_EQ(s.effectPlays("iPad/Tuffle/crocodileLayer/audio/s34bread.mp3"), 3u);
    ASSERT_TRUE(route.replay("CrocodileLayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "crocgame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CrocodilePlaythrough, ::testing::Values(3, 7, 11));
