// The worm game played through the real runner as a child plays it: opened from the main screen,
// each sweet dragged into the bottle of its colour as the screen shows them, one slip into a wrong
// bottle on the way, won, replayed, and left. Two seeds give two arrangements of the shelves.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kWormPicture = "main/5.png";
constexpr const char* kSweetFrames = "s42sweet";
constexpr const char* kBottleFrames = "s42bottle";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kWrongSound = "iPad/Tuffle/worm/mp3/s42backMusic.mp3";
constexpr const char* kBottleSounds[] = {"iPad/Tuffle/worm/mp3/s42bottleMusicOne.mp3",
                                         "iPad/Tuffle/worm/mp3/s42bottleMusicTwo.mp3",
                                         "iPad/Tuffle/worm/mp3/s42bottleMusicThree.mp3"};

// The colour a sweet or bottle picture shows: "s42sweetRed3.png" and "s42bottleRed.png" are red.
std::string colourOf(const std::string& frame, const std::string& prefix) {
    std::string rest = frame.substr(prefix.size());
    size_t end = 0;
    while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end]))) ++end;
    return rest.substr(0, end);
}

std::vector<const SeenNode*> shownSweets(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode* n : tree.showingPrefix(kSweetFrames))
        if (n->shown)
            out.push_back(n);
    return out;
}

const SeenNode* bottleOfColour(const SeenNode& tree, const std::string& colour) {
    for (const SeenNode* n : tree.showingPrefix(kBottleFrames))
        if (n->shown && colourOf(n->frame, kBottleFrames) == colour)
            return n;
    return nullptr;
}

// Low in the middle of the bottle's picture, where a child lets a sweet fall in.
engine::Vec2 aimInto(const SeenNode& bottle) {
    return {bottle.box.getMidX(), bottle.box.getMinY() + bottle.box.size.height / 4};
}

// Which picture stands where on the shelves: what the child sees first.
std::map<std::pair<int, int>, std::string> shelves(const SeenNode& tree) {
    std::map<std::pair<int, int>, std::string> out;
    for (const SeenNode* n : shownSweets(tree))
        out[{static_cast<int>(n->x), static_cast<int>(n->y)}] = n->frame;
    return out;
}

// One slip: the first sweet into a bottle of another colour; it must come back where it stood.
void slipIntoAWrongBottle(RunnerSession& s) {
    auto sweets = shownSweets(s.tree());
    ASSERT_FALSE(sweets.empty());
    const SeenNode sweet = *sweets.front();
    std::string colour = colourOf(sweet.frame, kSweetFrames);
    const SeenNode* wrong = nullptr;
    for (const SeenNode* b : s.tree().showingPrefix(kBottleFrames))
        if (colourOf(b->frame, kBottleFrames) != colour)
            wrong = b;
    ASSERT_NE(wrong, nullptr);
    s.drag(sweet.centre(), aimInto(*wrong), 0.3);
    s.wait(0.7);
    EXPECT_EQ(s.effectPlays(kWrongSound), 1u);
    const SeenNode* back = s.tree().showing(sweet.frame);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->x, sweet.x, 0.01) << "the sweet flew back to its place";
    EXPECT_NEAR(back->y, sweet.y, 0.01);
}

// Drags the sweets the screen shows into the bottles of their colours until the win screen is up.
void sortEverySweet(RunnerSession& s) {
    for (int attempt = 0; attempt < 30 && !s.tree().byClass("SKWinLayer"); ++attempt) {
        auto sweets = shownSweets(s.tree());
        if (sweets.empty()) {
            s.wait(0.5);
            continue;
        }
        const SeenNode* sweet = sweets.front();
        const SeenNode* bottle = bottleOfColour(s.tree(), colourOf(sweet->frame, kSweetFrames));
        ASSERT_NE(bottle, nullptr) << sweet->frame;
        s.drag(sweet->centre(), aimInto(*bottle), 0.3);
        s.wait(0.3);
    }
}

// Plays one whole visit with the seed; answers the shelves as first seen.
std::map<std::pair<int, int>, std::string> playWithSeed(const std::string& seed) {
    RunnerSession s({"--seed", seed});
    MainScreenRoute route(s);
    EXPECT_TRUE(route.arrive()) << s.traceText();
    EXPECT_TRUE(route.openAnimal(kWormPicture, "TuffleWormlayer")) << s.traceText();
    s.wait(0.2);
    auto firstSeen = shelves(s.tree());
    EXPECT_EQ(firstSeen.size(), 12u);

    slipIntoAWrongBottle(s);
    sortEverySweet(s);
    EXPECT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 8))
        << s.traceText();
    EXPECT_TRUE(shownSweets(s.tree()).empty());
    size_t swallowed = 0;
    for (const char* sound : kBottleSounds) swallowed += s.effectPlays(sound);
    EXPECT_EQ(swallowed, 12u) << "every sweet went into a bottle";
    EXPECT_TRUE(route.replay("TuffleWormlayer")) << s.traceText();
    s.wait(0.2);
    EXPECT_EQ(shownSweets(s.tree()).size(), 12u) << "a full shelf again";
    EXPECT_EQ(s.events("host", "arg", "wormgame").size(), 2u);
    EXPECT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
    return firstSeen;
}

}  // namespace

TEST(WormPlaythrough, OpenedFromTheMainScreenSortedWonReplayedAndLeftWithTwoArrangements) {
    auto first = playWithSeed("3");
    auto second = playWithSeed("8");

    EXPECT_NE(first, second) << "two seeds, two arrangements of the shelves";
}
