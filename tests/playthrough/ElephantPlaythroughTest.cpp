// The elephant game played through the real runner as a child plays it: opened from the main
// screen, the elephant touched, the bubbles popped where the screen shows them as they float, three
// rounds won, replayed, and left by the back button.
#include <gtest/gtest.h>

#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kElephantPicture = "main/6.png";
constexpr const char* kElephantFrames = "s40elep";
constexpr const char* kBubbleFrame = "s40buble.png";
constexpr const char* kPopSounds = "iPad/Tuffle/ElephantLayer/audio/ele_bubbletouch";
// Big enough to see and to hit: bubbles are born as a dot at the trunk.
constexpr float kSmallestBubbleSeen = 30;
constexpr float kScreenWidth = 1280;
constexpr int kMostSteps = 600;
constexpr size_t kPopsToWin = 27;
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";

const SeenNode* elephant(const SeenNode& tree) {
    return tree.first([](const SeenNode& n) { return n.shown && n.frame.rfind(kElephantFrames, 0) == 0; });
}

// A bubble the screen shows whole and big enough to touch.
const SeenNode* touchableBubble(const SeenNode& tree) {
    for (const SeenNode* b : tree.showingPrefix(kBubbleFrame))
        if (b->shown && b->box.size.width >= kSmallestBubbleSeen && b->box.getMinX() >= 0 &&
            b->box.getMaxX() <= kScreenWidth)
            return b;
    return nullptr;
}

std::vector<double> popTimes(const RunnerSession& s) {
    std::vector<double> times;
    for (const TraceEvent* e : s.events("effect"))
        if (e->str("op") == "play" && e->str("file").rfind(kPopSounds, 0) == 0)
            times.push_back(e->t());
    return times;
}

// Touches the elephant, then taps each bubble the screen shows until the win screen comes.
void popUntilWon(RunnerSession& s) {
    const SeenNode* ele = elephant(s.tree());
    ASSERT_NE(ele, nullptr);
    s.tap({ele->box.getMinX() + 30, ele->centre().y});
    for (int step = 0; step < kMostSteps && !s.tree().byClass("SKWinLayer"); ++step) {
        if (const SeenNode* bubble = touchableBubble(s.tree()))
            s.tap(bubble->centre());
        else
            s.wait(0.2);
    }
}

}  // namespace

TEST(ElephantPlaythrough, OpenedFromTheMainScreenThreeRoundsPoppedReplayedAndLeft) {
    RunnerSession s({"--seed", "5"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kElephantPicture, "ElephantLayer")) << s.traceText();

    popUntilWon(s);
    ASSERT_NE(s.tree().byClass("SKWinLayer"), nullptr) << s.traceText();
    // Three rounds of nine pops each; the win comes half a second after the last.
    auto wins = s.events("effect", "file", kWinSound);
    ASSERT_EQ(wins.size(), 1u);
    auto pops = popTimes(s);
    ASSERT_GE(pops.size(), kPopsToWin);
    EXPECT_NEAR(wins[0]->t() - pops[kPopsToWin - 1], 0.5, 0.02);
    EXPECT_EQ(s.effectPlays("iPad/Tuffle/ElephantLayer/audio/s40jello.mp3"), 3u);

    ASSERT_TRUE(route.replay("ElephantLayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "elegame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
