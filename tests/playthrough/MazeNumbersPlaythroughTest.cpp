// The maze's numbers checked through the real runner, as an outside tester checks them: opened
// through the cave, the lion watched frame by frame along its route, every question's plates, sounds
// and delays read from the dump and the trace, and the finale's timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

// The full picture paths are compared whole with what a node shows, so each must match the dump
// letter for letter.
constexpr const char* kPanelPicture = "iPad/MazeLayer/image/t1introduce.png";
// A prefix, not a file: plateMenus accepts a menu whose first child's picture starts with it,
// whichever food is drawn.
constexpr const char* kPlatePictures = "iPad/MazeLayer/image/t1ask";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kMazeMusic = "iPad/MazeLayer/audio/t1mazemusic.mp3";
constexpr const char* kMascotParticles = "iPad/MazeLayer/image/mazepomby.plist";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr double kFrame = 1.0 / 60;
// Delays are read between trace times, which are in milliseconds and stamp a touch at the frame
// before it and a frame's own steps at its end: a delay reads within a frame of its length.
constexpr double kWithinAFrame = kFrame + 0.002;
constexpr float kBackButtonScreenX = 70;
// Up to this x the layer's offset must follow the lion; from here on walkToNextMeeting no longer
// checks the offset against the lion, only the back button's place.
constexpr float kCameraStopsAt = 1408;
constexpr int kQuestions = 5;

// One question as the child meets it: the animal's liked food, where the two plates stand (left
// to right, in map points), on which of them the liked food lies, and what the right answer sounds.
struct Question {
    const char* liked;
    std::array<engine::Vec2, 2> plates;
    bool likedOnTheLeft;
    // The sounds that come before the closing click sound, in playing order. The test appends
    // t1clickright.wav or t1clickwrong.wav itself, so an empty list means the click alone.
    std::vector<std::string> rightSounds;
    std::vector<std::string> wrongSounds;
};
// The index is the number of the figure met, so the order of the rows is the order of the walk.
const std::array<Question, kQuestions> kQuestionsInOrder{{
    {"t1ask4.png", {{{310, 344}, {483, 334}}}, true, {"iPad/TUFlashCard/mp3/hotdog.mp3"}, {}},
    {"t1ask3.png",
     {{{924, 393}, {1137, 393}}},
     false,
     {"iPad/TUFlashCard/mp3/jello.mp3", "t1animalgo.wav"},
     {"t1animalgo.wav"}},
    {"t1ask1.png",
     {{{630, 614.4f}, {798, 614.4f}}},
     false,
     {"iPad/TUFlashCard/mp3/hamburger.mp3", "t1animalgo.wav"},
     {}},
    {"t1ask5.png", {{{1202, 614.4f}, {1372, 614.4f}}}, false, {"iPad/TUFlashCard/mp3/bread.mp3"}, {}},
    {"t1ask6.png",
     {{{1522, 478}, {1671, 480}}},
     true,
     {"iPad/TUFlashCard/mp3/chocalate.mp3", "t1animalgo.wav"},
     {}},
}};
// A picture missing from this list counts as belonging to the other one. Exactly one plate of a
// pair may be in it: with t1ask4.png liked, the other plate must show a picture not named here.
const std::array<std::string, 3> kListA{"t1ask2.png", "t1ask4.png", "t1ask6.png"};

const SeenNode& mazeLayer(const SeenNode& tree) {
    return tree.children.front();
}

// The lion: the untagged figure of the walk's depth.
const SeenNode* lion(const SeenNode& tree) {
    // Class, tag and depth must all match, and the first match wins. Callers use the result
    // unchecked, so the maze has to be on show.
    for (const SeenNode& c : mazeLayer(tree).children)
        if (c.cls == "Sprite" && c.tag == -1 && c.z == 10)
            return &c;
    return nullptr;
}

const SeenNode* backButton(const SeenNode& tree) {
    for (const SeenNode& c : mazeLayer(tree).children)
        if (c.cls == "Menu" && c.tag == 1)
            return &c;
    return nullptr;
}

// The plates' menus, left to right.
std::vector<const SeenNode*> plateMenus(const SeenNode& tree) {
    // The pointers lead into the tree passed in, so the list is built again after frames have run.
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : mazeLayer(tree).children)
        if (c.cls == "Menu" && !c.children.empty() && c.children.front().frame.rfind(kPlatePictures, 0) == 0)
            out.push_back(&c);
    // The order in the tree need not be the order on screen; sorting by x makes index 0 the left
    // plate, as in Question::plates.
    std::sort(out.begin(), out.end(), [](const SeenNode* a, const SeenNode* b) { return a->x < b->x; });
    return out;
}

std::string pictureName(const std::string& file) {
    // With no slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
    return file.substr(file.rfind('/') + 1);
}

// The step the route takes from (x, y) after meeting the figure `met` (-1: none yet).
engine::Vec2 expectedStep(int met, float x, float y) {
    // A step is 2 points along one axis, never a diagonal. Each leg goes right to a turning x,
    // then up or down to a height, then right again; the position before the step decides which.
    const engine::Vec2 right{2, 0}, up{0, 2}, down{0, -2};
    switch (met) {
        case -1:
            // From x = 238 the step is still right; at 240 the lion goes down while y is above
            // 250, then right again.
            return x < 240 ? right : (y > 250 ? down : right);
        case 0:
            return x < 550 ? right : (y < 700 ? up : right);
        case 1:
            return x < 1100 ? right : (y < 650 ? up : right);
        case 2:
            return x < 850 ? right : (y > 315 ? down : right);
        case 3:
            return x < 1400 ? right : (y > 350 ? down : right);
        case 4:
            // The last leg has no height to stop at: the climb at x = 1750 ends only with the
            // meeting.
            return x < 1750 ? right : up;
        default:
            // Only real movement is compared with this, so any step after an unlisted figure
            // fails.
            return {0, 0};
    }
}

// Order and repeats are kept, so comparing the list also catches a sound played twice or out of
// turn.
std::vector<std::string> playedSince(const RunnerSession& s, size_t mark) {
    std::vector<std::string> out;
    for (const TraceEvent* e : s.eventsSince(mark))
        if (e->ev() == "effect" && e->str("op") == "play")
            out.push_back(e->str("file"));
    return out;
}

class MazeNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the body can rely on the
        // maze being open.
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCave("MazeLayer")) << s.traceText();
    }
    // Steps frame by frame, checking each step of the walk, until the lion meets its next figure;
    // answers the meeting's log time, or -1.
    double walkToNextMeeting(int met, double limit) {
        const double until = s.now() + limit;
        const SeenNode* l = lion(s.tree());
        engine::Vec2 at{l->x, l->y};
        while (s.now() < until) {
            // The mark limits the search to this one frame's events, so an older meeting cannot
            // end the walk.
            size_t mark = s.send("frames 1");
            for (const TraceEvent* e : s.eventsSince(mark))
                if (e->ev() == "log" && e->str("text") == "currentTag:" + std::to_string(met + 1))
                    return e->t();
            const SeenNode* now = lion(s.tree());
            const engine::Vec2 step{now->x - at.x, now->y - at.y};
            // A frame without movement passes, since the lion may stand before it sets off.
            if (step.x != 0 || step.y != 0) {
                const engine::Vec2 want = expectedStep(met, at.x, at.y);
                EXPECT_TRUE(step.x == want.x && step.y == want.y)
                    << "from (" << at.x << ", " << at.y << ") after figure " << met << ": stepped (" << step.x
                    << ", " << step.y << ")";
            }
            const float layerX = mazeLayer(s.tree()).x;
            if (now->x < kCameraStopsAt) {
                // The layer stays at 0 until the lion reaches 640, then moves left with its
                // whole-number x: at 700 the offset is 640 - 700 = -60.
                EXPECT_FLOAT_EQ(layerX, 640 - std::max(static_cast<int>(now->x), 640))
                    << "lion at " << now->x;
            }
            // The button is a child of the moving layer, so its own x must grow as the layer
            // shifts: at -60 it stands at 130 to show at 70.
            EXPECT_FLOAT_EQ(backButton(s.tree())->x + layerX, kBackButtonScreenX) << "lion at " << now->x;
            at = {now->x, now->y};
        }
        return -1;
    }
    // Taps the plate showing the picture; answers the index of its first event.
    size_t tapPlate(const std::string& picture) {
        for (const SeenNode* menu : plateMenus(s.tree()))
            if (pictureName(menu->children.front().frame) == picture) {
                const engine::Vec2 at = menu->children.front().centre();
                return s.send("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
            }
        ADD_FAILURE() << "no plate shows " << picture;
        // The end of the trace, so the caller finds no sounds after it.
        return s.events().size();
    }

    RunnerSession s{{"--seed", "11"}};
};

}  // namespace

TEST_F(MazeNumbers, TheLionWaitsForThePanelThenWalksItsRouteAsksFiveQuestionsAndWinsAtPomby) {
    const double entered = s.events("scene", "layer", "MazeLayer").back()->t();
    // A copy, so the position from before the wait remains for the comparison.
    const SeenNode before = *lion(s.tree());
    // Longer than the 8.5 s to the music, so its start falls inside the wait while the panel is
    // still up.
    s.wait(9.0);
    const SeenNode* still = lion(s.tree());
    EXPECT_EQ(still->x, before.x);
    EXPECT_EQ(still->y, before.y);
    auto music = s.events("music", "file", kMazeMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music.front()->flag("loop"));
    EXPECT_NEAR(music.front()->t() - entered, 8.5, kWithinAFrame);

    s.tap(s.tree().showing(kPanelPicture)->centre());
    for (int question = 0; question < kQuestions; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        const Question& q = kQuestionsInOrder[static_cast<size_t>(question)];
        // Question 0 follows figure -1, so the number of the figure waited for equals the
        // question's.
        const double met = walkToNextMeeting(question - 1, 40);
        ASSERT_GT(met, 0) << s.traceText();
        const SeenNode standing = *lion(s.tree());
        // Looking once per frame keeps the measured delay within kWithinAFrame; the limit only
        // leaves room above the expected 2 s.
        ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return plateMenus(t).size() == 2; }, 2.5, kFrame));
        EXPECT_NEAR(s.now() - met, 2.0, kWithinAFrame) << "the plates come 2 s after the meeting";

        auto menus = plateMenus(s.tree());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(menus[i]->x, q.plates[i].x, 0.01);
            EXPECT_NEAR(menus[i]->y, q.plates[i].y, 0.01);
            EXPECT_EQ(menus[i]->z, 100);
        }
        const SeenNode& liked = menus[q.likedOnTheLeft ? 0 : 1]->children.front();
        const SeenNode& other = menus[q.likedOnTheLeft ? 1 : 0]->children.front();
        EXPECT_EQ(pictureName(liked.frame), q.liked);
        // The liked plate's tag carries the question's number, 103 for the third, while the other
        // plate's is the same in each question.
        EXPECT_EQ(liked.tag, 101 + question);
        EXPECT_EQ(other.tag, 100);
        const bool likedInA = std::find(kListA.begin(), kListA.end(), q.liked) != kListA.end();
        const bool otherInA =
            std::find(kListA.begin(), kListA.end(), pictureName(other.frame)) != kListA.end();
        EXPECT_NE(likedInA, otherInA) << "the other plate comes from the other list";
        // Taken from the dump, not from a table, so the test does not depend on which picture is
        // drawn.
        const std::string otherPicture = pictureName(other.frame);

        s.wait(2.6);
        for (const SeenNode* m : plateMenus(s.tree())) EXPECT_NEAR(m->children.front().sx, 2.0, 0.001);
        // The wrong plate goes first because it leaves the question open; the right one clears
        // both plates.
        size_t mark = tapPlate(otherPicture);
        std::vector<std::string> wrong = q.wrongSounds;
        wrong.push_back("t1clickwrong.wav");
        EXPECT_EQ(playedSince(s, mark), wrong);
        EXPECT_EQ(plateMenus(s.tree()).size(), 2u) << "the question stays open";
        s.wait(1.0);
        EXPECT_EQ(lion(s.tree())->x, standing.x) << "the lion stands while asked";
        EXPECT_EQ(lion(s.tree())->y, standing.y);

        mark = tapPlate(q.liked);
        std::vector<std::string> right = q.rightSounds;
        right.push_back("t1clickright.wav");
        EXPECT_EQ(playedSince(s, mark), right);
        EXPECT_TRUE(plateMenus(s.tree()).empty());
        const double answered = s.eventsSince(mark).front()->t();
        // Either axis counts, as a leg may begin with an upward or downward step.
        ASSERT_TRUE(s.waitUntil(
            [&](const SeenNode& t) { return lion(t)->x != standing.x || lion(t)->y != standing.y; }, 3,
            kFrame));
        EXPECT_NEAR(s.now() - answered, 2.5, kWithinAFrame) << "the walk goes on 2.5 s after";
    }

    const double pomby = walkToNextMeeting(4, 40);
    ASSERT_GT(pomby, 0) << s.traceText();
    auto mascotBursts = [&] {
        size_t n = 0;
        for (const SeenNode& c : mazeLayer(s.tree()).children)
            if (c.frame == kMascotParticles) {
                ++n;
                EXPECT_EQ(c.z, 8);
                EXPECT_FLOAT_EQ(c.x, 1750) << "at Pomby";
                EXPECT_FLOAT_EQ(c.y, 560);
            }
        return n;
    };
    // The meeting's own frame shows the first burst; each later one raises the count as it starts.
    std::vector<double> burstsAt;
    size_t shown = 0;
    double reset = -1;
    // Runs past the reset at 3.3 s, and long enough for an unwanted fourth burst at 3 s to show in
    // the count.
    while (s.now() < pomby + 3.5) {
        const size_t n = mascotBursts();
        // Only a rise is noted. A burst that ends lowers the count, so counts of 1, 0, 1 give two
        // starts.
        if (n > shown)
            burstsAt.push_back(s.now());
        shown = n;
        // Only the first frame at 0 is kept; during the finale the layer is still shifted left
        // until then.
        if (reset < 0 && mazeLayer(s.tree()).x == 0)
            reset = s.now();
        s.send("frames 1");
    }
    ASSERT_EQ(burstsAt.size(), 3u);
    for (size_t i = 0; i < burstsAt.size(); ++i)
        EXPECT_NEAR(burstsAt[i] - pomby, static_cast<double>(i), kWithinAFrame) << "burst " << i;
    EXPECT_NEAR(reset - pomby, 3.3, kWithinAFrame) << "the layer is back at (0, 0) for the win";
    auto winSound = s.events("effect", "file", kWinSound);
    ASSERT_EQ(winSound.size(), 1u);
    EXPECT_NEAR(winSound.front()->t() - pomby, 3.3, kWithinAFrame);
    const SeenNode* backdrop = s.tree().first([](const SeenNode& n) { return n.tag == 101 && n.z == 1101; });
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->x, 640);
    EXPECT_FLOAT_EQ(backdrop->sx, 1.3f);
    ASSERT_TRUE(
        s.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 4, kFrame));
    EXPECT_NEAR(s.now() - winSound.front()->t(), 3.5, kWithinAFrame);
    const SeenNode* replay = s.tree().showing(kReplayPicture);
    EXPECT_NEAR(replay->centre().x, 232, 0.01);
    EXPECT_NEAR(replay->centre().y, 707.52, 0.01);

    // Replay goes through the loader without an analytics event and opens a fresh maze.
    const size_t mark = s.events().size();
    // The mark is taken before the tap, so all that the replay causes is searched.
    s.tap(replay->centre());
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kPanelPicture) != nullptr; }, 2));
    bool loaded = false, analytics = false;
    for (const TraceEvent* e : s.eventsSince(mark)) {
        // Only a loader scene event without a fade field counts.
        loaded = loaded || (e->ev() == "scene" && e->str("scene") == "LoadingLayer" && !e->has("fade"));
        analytics = analytics || (e->ev() == "host" && e->str("call") == "sendMSG_UmengEvent");
    }
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(analytics);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
