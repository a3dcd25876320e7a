// The lion game played through the real runner as a child plays it: opened from the main screen,
// every sweet dragged onto the lion as the screen shows them, won, replayed, and left.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kLionPicture = "main/2.png";
constexpr const char* kSweetFrames = "s33dount";
constexpr const char* kLionFrames = "s33lion";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";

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
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 6))
        << s.traceText();
    s.tap(s.tree().showing(kReplayPicture)->centre());
    ASSERT_TRUE(route.waitForLayer("TuffleLionlayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "liongame").size(), 2u);

    const SeenNode* back = s.tree().showing(kBackPicture);
    ASSERT_NE(back, nullptr);
    s.tap(back->centre());
    ASSERT_TRUE(route.waitForLayer("MainLayer")) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
