// The alpaca game played through the real runner as a child plays it: opened from the main screen,
// the row of candies at the left read as it pops up, the game left alone until it puts the first
// candy on the desk, then the pattern continued there, each loose candy from the right dropped
// beside the last one on the desk; won, replayed and left by the back button. Openings under
// several seeds meet every pattern the game has.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kAlpacaPicture = "main/8.png";
constexpr const char* kCandyFrames = "s41candy";
constexpr const char* kWordPicture = "s41word1.png";
constexpr const char* kWordSound = "iPad/Tuffle/AlpacaLayer/audio/s41chocalate.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
// The row of five has popped up by then, one candy after another.
constexpr double kRowShownSeconds = 2.5;
// Left alone, the child soon sees a candy fly onto the desk.
constexpr double kHintLimitSeconds = 5;
constexpr size_t kRowLength = 5;
constexpr size_t kDeskPlaces = 7;
constexpr float kScreenMiddle = 640;
constexpr int kMostSeeds = 12;

bool isCandy(const SeenNode& n) {
    return n.shown && n.frame.rfind(kCandyFrames, 0) == 0;
}

bool sameSpot(const SeenNode& a, const SeenNode& b) {
    return a.x == b.x && a.y == b.y;
}

// What the child saw once the game had opened: the row of five on the left, the loose candies
// lying on the right.
struct Opening {
    std::vector<SeenNode> row;
    std::vector<SeenNode> loose;
};

Opening lookAtTheTable(const SeenNode& tree) {
    Opening seen;
    for (const SeenNode* c : tree.all(isCandy)) (c->x < kScreenMiddle ? seen.row : seen.loose).push_back(*c);
    std::sort(seen.row.begin(), seen.row.end(),
              [](const SeenNode& a, const SeenNode& b) { return a.x < b.x; });
    return seen;
}

std::vector<std::string> kindsOf(const std::vector<SeenNode>& row) {
    std::vector<std::string> kinds;
    for (const SeenNode& c : row) kinds.push_back(c.frame);
    return kinds;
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

// The candies on the screen that lie where none lay when the game opened, left to right: those put
// on the desk.
std::vector<const SeenNode*> onTheDesk(const SeenNode& tree, const Opening& opening) {
    std::vector<const SeenNode*> placed;
    for (const SeenNode* c : tree.all(isCandy)) {
        bool wasThere = false;
        for (const auto* group : {&opening.row, &opening.loose})
            for (const SeenNode& o : *group) wasThere = wasThere || sameSpot(*c, o);
        if (!wasThere)
            placed.push_back(c);
    }
    std::sort(placed.begin(), placed.end(), [](const SeenNode* a, const SeenNode* b) { return a->x < b->x; });
    return placed;
}

// The loose candies still lying where they lay at the opening.
std::vector<const SeenNode*> stillLoose(const SeenNode& tree, const Opening& opening) {
    std::vector<const SeenNode*> loose;
    for (const SeenNode* c : tree.all(isCandy))
        for (const SeenNode& o : opening.loose)
            if (sameSpot(*c, o))
                loose.push_back(c);
    return loose;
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

// Drags a candy that continues the pattern to the desk, right beside the last one put there.
bool placeNext(RunnerSession& s, const Opening& opening) {
    auto desk = onTheDesk(s.tree(), opening);
    if (desk.empty())
        return false;
    const SeenNode& last = *desk.back();
    engine::Vec2 beside{last.centre().x + last.box.size.width, last.centre().y};
    std::string wanted = continuation(kindsOf(opening.row), kRowLength + desk.size());
    auto loose = stillLoose(s.tree(), opening);
    for (const SeenNode* c : loose) {
        engine::Vec2 grab;
        if (c->frame == wanted && clearPoint(*c, loose, grab)) {
            s.drag(grab, beside, 0.4);
            return true;
        }
    }
    return false;
}

struct Played {
    std::vector<std::string> row;
    bool won = false;
};

// Opens the alpaca from the main screen, watches the row pop up, lets the game show where the first
// candy goes, fills the desk beside it, and waits for the win screen; answers the row it was played
// with.
Played playOnce(RunnerSession& s, MainScreenRoute& route) {
    Played played;
    if (!route.arrive() || !route.openAnimal(kAlpacaPicture, "AlpacaLayer"))
        return played;
    s.wait(kRowShownSeconds);
    Opening opening = lookAtTheTable(s.tree());
    played.row = kindsOf(opening.row);
    EXPECT_EQ(played.row.size(), kRowLength) << s.traceText();
    EXPECT_EQ(opening.loose.size(), kDeskPlaces) << s.traceText();
    if (played.row.size() != kRowLength)
        return played;
    // Left alone, the game flies the first candy onto the desk; when it lands the word shows.
    EXPECT_TRUE(s.waitUntil(
        [&](const SeenNode& t) { return onTheDesk(t, opening).size() == 1 && t.showing(kWordPicture); },
        kHintLimitSeconds))
        << "the hint placed nothing\n"
        << s.traceText();
    auto first = onTheDesk(s.tree(), opening);
    if (first.size() != 1)
        return played;
    EXPECT_EQ(first[0]->frame, continuation(played.row, kRowLength));
    EXPECT_EQ(s.effectPlays(kWordSound), 1u);
    for (size_t place = 1; place < kDeskPlaces; ++place) {
        EXPECT_TRUE(placeNext(s, opening)) << "place " << place << "\n" << s.traceText();
        s.wait(0.2);
        // The seventh clears the table; until then each candy stays where it was dropped.
        if (place + 1 < kDeskPlaces) {
            EXPECT_EQ(onTheDesk(s.tree(), opening).size(), place + 1) << "place " << place;
        }
    }
    played.won = s.waitUntil([](const SeenNode& t) { return t.byClass("SKWinLayer") != nullptr; }, 4);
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

        ASSERT_TRUE(route.replay("AlpacaLayer")) << s.traceText();
        EXPECT_EQ(s.events("host", "arg", "alpacagame").size(), 2u);
        // The replay starts a fresh game: five candies in the row, seven loose ones.
        s.wait(kRowShownSeconds);
        Opening again = lookAtTheTable(s.tree());
        EXPECT_EQ(again.row.size(), kRowLength);
        EXPECT_EQ(again.loose.size(), kDeskPlaces);

        ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
        EXPECT_EQ(s.finish(), 0);
        EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
    }
    EXPECT_EQ(rowsWon.size(), 4u) << "patterns met in " << kMostSeeds << " seeds";
}
