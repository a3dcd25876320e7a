// The dog game played through the real runner as a child plays it: opened from the main screen, a
// bread, a sausage and a sauce picked from what the screen shows, the hot dog bitten until the win,
// replayed, and left.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kDogPicture = "main/3.png";

// The visible pictures whose name starts with the prefix, not turned (a row that has come to rest).
std::vector<const SeenNode*> resting(const SeenNode& tree, const std::string& prefix) {
    std::vector<const SeenNode*> found;
    for (const SeenNode* n : tree.showingPrefix(prefix))
        if (n->shown && n->opacity > 0 && n->rot == 0)
            found.push_back(n);
    return found;
}

// Waits for a row of three to come to rest, then picks its first item by touching it and moving
// the finger a little.
bool pick(RunnerSession& s, const std::string& prefix) {
    if (!s.waitUntil([&](const SeenNode& t) { return resting(t, prefix).size() == 3; }, 3))
        return false;
    s.wait(0.2);
    engine::Vec2 at = resting(s.tree(), prefix).front()->centre();
    s.drag(at, {at.x + 4, at.y + 4}, 0.1);
    return true;
}

}  // namespace

TEST(DogPlaythrough, OpenedFromTheMainScreenWonReplayedAndLeft) {
    RunnerSession s({"--seed", "5"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kDogPicture, "DogLayer")) << s.traceText();

    ASSERT_TRUE(pick(s, "s35bread")) << s.traceText();
    ASSERT_TRUE(pick(s, "s35chang")) << s.traceText();
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return resting(t, "s35bottle").size() == 3; }, 3));
    s.wait(0.2);
    s.tap(resting(s.tree(), "s35bottle")[1]->centre());
    // The hot dog is ready when its sauce shows in full.
    ASSERT_TRUE(s.waitUntil(
        [](const SeenNode& t) {
            auto sauce = t.showingPrefix("s35jiang");
            return !sauce.empty() && sauce.front()->opacity == 255;
        },
        4))
        << s.traceText();
    for (int bite = 0; bite < 4; ++bite) {
        s.tap(s.tree().showingPrefix("s35jiang").front()->centre());
        s.wait(0.4);
    }
    ASSERT_TRUE(route.replay("DogLayer")) << s.traceText();
    EXPECT_EQ(s.effectPlays("iPad/Tuffle/DogLayer/audio/s35eat.wav"), 4u);
    EXPECT_EQ(s.events("host", "arg", "doggame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
