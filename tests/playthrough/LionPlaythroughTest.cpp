// The lion game played through the real runner as a child plays it: opened from the main screen,
// every sweet dragged onto the lion as the screen shows them, won, replayed, and left.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kLionPicture = "main/2.png";
constexpr const char* kSweetFrames = "s33dount";
constexpr const char* kLionFrames = "s33lion";

// Drags the sweets the screen shows onto the lion, one by one, until the win screen is up.
void feedEverySweet(RunnerSession& s) {
    for (int attempt = 0; attempt < 20 && !s.tree().byClass("SKWinLayer"); ++attempt) {
        auto sweets = s.tree().showingPrefix(kSweetFrames);
        const SeenNode* lion =
            s.tree().first([](const SeenNode& n) { return n.shown && n.frame.rfind(kLionFrames, 0) == 0; });
        if (sweets.empty() || !lion) {
            s.wait(0.5);
            continue;
        }
        s.drag(sweets.front()->centre(), lion->centre(), 0.3);
        s.wait(0.9);
    }
}

}  // namespace

TEST(LionPlaythrough, OpenedFromTheMainScreenWonReplayedAndLeft) {
    RunnerSession s({"--seed", "3"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kLionPicture, "TuffleLionlayer")) << s.traceText();

    feedEverySweet(s);
    ASSERT_TRUE(route.replay("TuffleLionlayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "liongame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
