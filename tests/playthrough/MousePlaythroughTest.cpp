// The mouse game played through the real runner as a child plays it: opened from the main screen,
// every acorn hanging at the top tapped one by one where the screen shows it, won, replayed and left
// by the back button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kMousePicture = "main/1.png";
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";
constexpr const char* kWordSound = "iPad/Tuffle/MouseLayer/audio/s38acorn.mp3";
constexpr int kAcorns = 10;
// Acorns hang in the top band of the screen; one the child tapped is gone from it within this.
constexpr float kHangingAbove = 600;
constexpr double kWatchSeconds = 1.2;
constexpr float kAimGrid = 4;

std::vector<const SeenNode*> hangingAcorns(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    const SeenNode* layer = tree.byClass("MouseLayer");
    if (!layer)
        return out;
    for (const SeenNode& child : layer->children)
        if (child.shown && child.frame == kAcornFrame && child.opacity == 255 &&
            child.centre().y > kHangingAbove)
            out.push_back(&child);
    return out;
}

// A point of the acorn that no other hanging acorn covers, nearest its middle.
engine::Vec2 aimAt(const SeenNode& acorn, const std::vector<const SeenNode*>& all) {
    engine::Vec2 best = acorn.centre();
    float bestDistance = 1e9f;
    for (float x = acorn.box.getMinX(); x <= acorn.box.getMaxX(); x += kAimGrid) {
        for (float y = acorn.box.getMinY(); y <= acorn.box.getMaxY(); y += kAimGrid) {
            bool covered = false;
            for (const SeenNode* other : all)
                if (other != &acorn && other->box.containsPoint({x, y}))
                    covered = true;
            float distance = std::hypot(x - acorn.centre().x, y - acorn.centre().y);
            if (!covered && distance < bestDistance) {
                bestDistance = distance;
                best = {x, y};
            }
        }
    }
    return best;
}

class MousePlaythrough : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(MousePlaythrough, OpenedFromTheMainScreenEveryAcornTappedWonReplayedAndLeft) {
    RunnerSession s({"--seed", std::to_string(GetParam())});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kMousePicture, "MouseLayer")) << s.traceText();
    ASSERT_EQ(hangingAcorns(s.tree()).size(), static_cast<size_t>(kAcorns));

    int taps = 0;
    for (auto hanging = hangingAcorns(s.tree()); !hanging.empty(); hanging = hangingAcorns(s.tree())) {
        ASSERT_LT(taps, kAcorns) << "an acorn did not react to its tap";
        s.tap(aimAt(*hanging.front(), hanging));
        ++taps;
        s.wait(kWatchSeconds);
    }
    EXPECT_EQ(taps, kAcorns);

    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.byClass("SKWinLayer") != nullptr; }, 3))
        << s.traceText();
    EXPECT_EQ(s.effectPlays(kWordSound), 3u);
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 6))
        << s.traceText();
    s.tap(s.tree().showing(kReplayPicture)->centre());
    ASSERT_TRUE(route.waitForLayer("MouseLayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "mousegame").size(), 2u);

    const SeenNode* back = s.tree().showing(kBackPicture);
    ASSERT_NE(back, nullptr);
    s.tap(back->centre());
    ASSERT_TRUE(route.waitForLayer("MainLayer")) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MousePlaythrough, ::testing::Values(3, 17, 42),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
