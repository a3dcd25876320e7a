// The mouse game played through the real runner as a child plays it: opened from the main screen,
// every acorn hanging at the top tapped one by one where the screen shows it, each one seen to end
// either on the pile beside the mouse or fallen straight down below where it hung, won, replayed and
// left by the back button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kMousePicture = "main/1.png";
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kWordSound = "iPad/Tuffle/MouseLayer/audio/s38acorn.mp3";
const char* const kArrivalSounds[] = {"iPad/Tuffle/MouseLayer/audio/s38in1.wav",
                                      "iPad/Tuffle/MouseLayer/audio/s38in2.wav"};
constexpr int kAcorns = 10;
// Acorns hang in the top band of the screen; one the child tapped is gone from it within this.
constexpr float kHangingAbove = 600;
constexpr double kWatchSeconds = 1.2;
constexpr float kAimGrid = 4;
// Where the acorns come to rest: the pile on the ground beside the mouse, and the ground below the
// branches where the others fall.
const engine::Rect kPile{615, 75, 50, 60};
constexpr float kGroundBelow = 260;
constexpr double kSettleSeconds = 1.5;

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

// Acorns lying on the ground once the game is won: on the pile, or fallen where one hung.
struct Ground {
    int onPile = 0;
    int fallen = 0;
    int elsewhere = 0;
    std::vector<engine::Vec2> places;
};

Ground acornsOnTheGround(const SeenNode& tree, const std::vector<float>& hungAtX) {
    Ground ground;
    const SeenNode* layer = tree.byClass("MouseLayer");
    if (!layer)
        return ground;
    for (const SeenNode& child : layer->children) {
        if (!child.shown || child.frame != kAcornFrame || child.centre().y > kGroundBelow)
            continue;
        ground.places.push_back(child.centre());
        bool belowAHangingPlace = std::any_of(hungAtX.begin(), hungAtX.end(),
                                              [&](float x) { return std::fabs(child.centre().x - x) < 1; });
        if (kPile.containsPoint(child.centre()))
            ++ground.onPile;
        else if (belowAHangingPlace)
            ++ground.fallen;
        else
            ++ground.elsewhere;
    }
    return ground;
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
    std::vector<float> hungAtX;
    for (const SeenNode* acorn : hangingAcorns(s.tree())) hungAtX.push_back(acorn->centre().x);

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
    // Sorted: six to eight went down the path to the pile, each arriving with its sound; the others
    // fell straight down. The win may come while the last good acorn is still on its way, so the
    // screen is watched until every acorn lies on the ground and none moves any more.
    std::vector<engine::Vec2> lastSeen;
    EXPECT_TRUE(s.waitUntil(
        [&](const SeenNode& t) {
            Ground g = acornsOnTheGround(t, hungAtX);
            bool still = g.places == lastSeen;
            lastSeen = g.places;
            return still && g.onPile + g.fallen == kAcorns;
        },
        kSettleSeconds));
    Ground ground = acornsOnTheGround(s.tree(), hungAtX);
    EXPECT_GE(ground.onPile, 6);
    EXPECT_LE(ground.onPile, 8);
    EXPECT_EQ(ground.onPile + ground.fallen, kAcorns);
    EXPECT_EQ(ground.elsewhere, 0);
    EXPECT_EQ(s.effectPlays(kArrivalSounds[0]) + s.effectPlays(kArrivalSounds[1]),
              static_cast<size_t>(ground.onPile));
    EXPECT_EQ(s.effectPlays(kWordSound), 3u);

    ASSERT_TRUE(route.replay("MouseLayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "mousegame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MousePlaythrough, ::testing::Values(3, 11, 16, 17, 42),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
