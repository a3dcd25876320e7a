// The alpaca game played through the real runner as a child plays it: opened from the main screen,
// left alone until it shows where the first candy goes, then the pattern read off the row of
// candies at the left and continued on the desk with the loose candies at the right; won, replayed
// and left by the back button. Openings under several seeds meet every pattern the game has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kAlpacaPicture = "main/8.png";
constexpr const char* kCandyFrames = "s41candy";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";
constexpr const char* kWordSound = "iPad/Tuffle/AlpacaLayer/audio/s41chocalate.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
// The seven empty places painted on the desk, left to right.
const std::array<engine::Vec2, 7> kDeskPlaces{
    {{395, 174}, {444, 169}, {494, 167}, {544, 165}, {594, 166}, {645, 172}, {696, 180}}};
// The pattern row lies at the left of the alpaca, the loose candies at the right of the desk.
constexpr float kPatternRowRight = 380;
constexpr float kLooseCandiesLeft = 800;
constexpr double kLeftAloneSeconds = 6.5;
constexpr int kMostSeeds = 12;

// The candies the screen shows in an area, left to right.
std::vector<const SeenNode*> candiesWhere(const SeenNode& tree, bool (*inArea)(const SeenNode&)) {
    std::vector<const SeenNode*> found;
    for (const SeenNode* c : tree.showingPrefix(kCandyFrames))
        if (c->shown && inArea(*c))
            found.push_back(c);
    std::sort(found.begin(), found.end(), [](const SeenNode* a, const SeenNode* b) { return a->x < b->x; });
    return found;
}
bool inPatternRow(const SeenNode& c) {
    return c.x < kPatternRowRight && c.y > kDeskPlaces[0].y + 1;
}
bool loose(const SeenNode& c) {
    return c.x > kLooseCandiesLeft;
}

// The row read as the child reads it: its candies' pictures, left to right.
std::vector<std::string> patternRow(const SeenNode& tree) {
    std::vector<std::string> row;
    for (const SeenNode* c : candiesWhere(tree, inPatternRow)) row.push_back(c->frame);
    return row;
}

// The candy that continues the row at position n (the row's own five are 0–4): the row repeats
// with its shortest period.
std::string continuation(const std::vector<std::string>& row, size_t n) {
    size_t period = 1;
    while (period < row.size()) {
        bool repeats = true;
        for (size_t i = period; i < row.size(); ++i) repeats = repeats && row[i] == row[i - period];
        if (repeats)
            break;
        ++period;
    }
    return row[n % period];
}

// A point of the candy that no other loose candy covers.
bool clearPoint(const SeenNode& candy, const std::vector<const SeenNode*>& others, engine::Vec2& point) {
    for (float fy = 0.1f; fy < 1; fy += 0.1f)
        for (float fx = 0.1f; fx < 1; fx += 0.1f) {
            engine::Vec2 p{candy.box.getMinX() + fx * candy.box.size.width,
                           candy.box.getMinY() + fy * candy.box.size.height};
            bool covered = false;
            for (const SeenNode* o : others) covered = covered || (o != &candy && o->box.containsPoint(p));
            if (!covered) {
                point = p;
                return true;
            }
        }
    return false;
}

// Drags the candy that continues the pattern onto the next desk place.
bool placeNext(RunnerSession& s, const std::vector<std::string>& row, size_t place) {
    auto candies = candiesWhere(s.tree(), loose);
    std::string wanted = continuation(row, row.size() + place);
    for (const SeenNode* c : candies) {
        engine::Vec2 grab;
        if (c->frame == wanted && clearPoint(*c, candies, grab)) {
            s.drag(grab, kDeskPlaces[place], 0.4);
            return true;
        }
    }
    return false;
}

struct Played {
    std::vector<std::string> row;
    bool won = false;
};

// Opens the alpaca from the main screen, lets it show the first place, fills the other six, and
// replays once won; answers the row it was played with.
Played playOnce(RunnerSession& s, MainScreenRoute& route) {
    Played played;
    if (!route.arrive() || !route.openAnimal(kAlpacaPicture, "AlpacaLayer"))
        return played;
    s.wait(kLeftAloneSeconds);
    played.row = patternRow(s.tree());
    EXPECT_EQ(played.row.size(), 5u) << s.traceText();
    if (played.row.size() != 5)
        return played;
    // The hint put the first candy on the desk and said the word.
    auto first = s.tree().first([](const SeenNode& n) {
        return n.frame.rfind(kCandyFrames, 0) == 0 && n.x == kDeskPlaces[0].x && n.y == kDeskPlaces[0].y;
    });
    EXPECT_NE(first, nullptr) << "the hint placed nothing";
    if (first) {
        EXPECT_EQ(first->frame, continuation(played.row, 5));
    }
    EXPECT_EQ(s.effectPlays(kWordSound), 1u);
    for (size_t place = 1; place < kDeskPlaces.size(); ++place) {
        EXPECT_TRUE(placeNext(s, played.row, place)) << "place " << place << "\n" << s.traceText();
        s.wait(0.2);
    }
    played.won = s.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 8);
    return played;
}

}  // namespace

TEST(AlpacaPlaythrough, EveryPatternWonFromTheMainScreenReplayedAndLeft) {
    std::set<std::vector<std::string>> rowsWon;
    for (int seed = 1; seed <= kMostSeeds && rowsWon.size() < 4; ++seed) {
        RunnerSession s({"--seed", std::to_string(seed)});
        MainScreenRoute route(s);
        Played played = playOnce(s, route);
        ASSERT_TRUE(played.won) << "seed " << seed << "\n" << s.traceText();
        EXPECT_EQ(s.events("effect", "file", kWinSound).size(), 1u);
        rowsWon.insert(played.row);

        s.tap(s.tree().showing(kReplayPicture)->centre());
        ASSERT_TRUE(route.waitForLayer("AlpacaLayer")) << s.traceText();
        EXPECT_EQ(s.events("host", "arg", "alpacagame").size(), 2u);
        // The replay starts a fresh game: five candies in the row, seven loose ones.
        s.wait(0.5);
        EXPECT_EQ(patternRow(s.tree()).size(), 5u);
        EXPECT_EQ(candiesWhere(s.tree(), loose).size(), 7u);

        const SeenNode* back = s.tree().showing(kBackPicture);
        ASSERT_NE(back, nullptr);
        s.tap(back->centre());
        ASSERT_TRUE(route.waitForLayer("MainLayer")) << s.traceText();
        EXPECT_EQ(s.finish(), 0);
        EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
    }
    EXPECT_EQ(rowsWon.size(), 4u) << "patterns met in " << kMostSeeds << " seeds";
}
