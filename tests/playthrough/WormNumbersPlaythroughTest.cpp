// The worm game's numbers checked through the real runner, as an outside tester checks them: opened
// from the main screen, the layout read from the dump, each drop aimed from what the screen shows,
// and every sound, picture and delay read back from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kWormPicture = "main/5.png";
// Frames of sweets and of bottles both carry their colour right after these prefixes, which is how
// a sweet is matched to its bottle.
constexpr const char* kSweetFrames = "s42sweet";
constexpr const char* kBottleFrames = "s42bottle";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kWrongSound = "iPad/Tuffle/worm/mp3/s42backMusic.mp3";
constexpr const char* kOhSound = "iPad/Tuffle/worm/mp3/s42ohmusic.mp3";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/cakepop.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
// One step of the runner's clock, about 16.7 ms; with 2 ms for rounding, the slack below comes to
// about 18.7 ms.
constexpr double kFrame = 1.0 / 60;
// Delays are read between trace times, which are in milliseconds and stamp a touch at the frame
// before it and a frame's own steps at its end: a delay reads within a frame of its length.
constexpr double kWithinAFrame = kFrame + 0.002;

struct Place {
    float x, y;
};
// The twelve shelf places, in the order of the sweets' drawing order (z-order 11 upwards).
constexpr std::array<Place, 12> kPlaces{{{230.4f, 499.2f},
                                         {377.6f, 499.2f},
                                         {300.8f, 472.32f},
                                         {441.6f, 472.32f},
                                         {838.4f, 499.2f},
                                         {966.4f, 499.2f},
                                         {902.4f, 472.32f},
                                         {1030.4f, 472.32f},
                                         {544.0f, 345.6f},
                                         {672.0f, 345.6f},
                                         {608.0f, 318.72f},
                                         {736.0f, 318.72f}}};
// A shadow lies this far below its sweet: the first place, at y 499.2, has its shadow at 476.16.
constexpr float kShadowDrop = 23.04f;

// The bottles from left to right, with the sound each one makes when it takes a sweet.
constexpr std::array<const char*, 3> kBottleSoundsLeftToRight{"iPad/Tuffle/worm/mp3/s42bottleMusicThree.mp3",
                                                              "iPad/Tuffle/worm/mp3/s42bottleMusicTwo.mp3",
                                                              "iPad/Tuffle/worm/mp3/s42bottleMusicOne.mp3"};

// Takes the letters that follow the prefix and stops at the first other character, so a frame
// "s42sweetred2.png" would give "red". The frame must start with the prefix: that isn't checked
// here, and a frame shorter than the prefix makes substr throw.
std::string colourOf(const std::string& frame, const std::string& prefix) {
    std::string rest = frame.substr(prefix.size());
    size_t end = 0;
    while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end]))) ++end;
    return rest.substr(0, end);
}

// The root's first child is taken to be the game; a later win layer is looked for beside it, not
// in it. The tree must have at least one child.
const SeenNode& gameLayer(const SeenNode& tree) {
    return tree.children.front();
}

// Looks at direct children only and needs both tag and class to match, as tags alone aren't
// unique: the back menu and the left bottle both have tag 1. The pointers lead into the given tree
// and are good only while it stands.
std::vector<const SeenNode*> layerChildren(const SeenNode& tree, int tag, const std::string& cls) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : gameLayer(tree).children)
        if (c.tag == tag && c.cls == cls)
            out.push_back(&c);
    return out;
}

// Picks the sweets by the start of their frame name, in the order the tree lists them. A sweet
// that a bottle took is expected to be gone from this list, so it runs empty at the end of a game.
std::vector<const SeenNode*> sweets(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : gameLayer(tree).children)
        if (c.frame.rfind(kSweetFrames, 0) == 0)
            out.push_back(&c);
    return out;
}

// Bottles left to right.
std::vector<const SeenNode*> bottles(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : gameLayer(tree).children)
        if (c.frame.rfind(kBottleFrames, 0) == 0)
            out.push_back(&c);
    // Position, not tree order, pairs a bottle with its sound in kBottleSoundsLeftToRight, so the
    // order has to come from x.
    std::sort(out.begin(), out.end(), [](const SeenNode* a, const SeenNode* b) { return a->x < b->x; });
    return out;
}

// Found by tag, since its frame changes when it is unhappy. Gives null when the layer has no such
// sprite.
const SeenNode* worm(const SeenNode& tree) {
    auto found = layerChildren(tree, 4, "Sprite");
    return found.empty() ? nullptr : found.front();
}

// Keeps the order of the events passed in, so with a trace in time order front() is the first play
// of the file and back() the latest.
std::vector<const TraceEvent*> plays(const std::vector<const TraceEvent*>& events, const std::string& file) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
            out.push_back(e);
    return out;
}

// Gives each test a runner session of its own with the worm game already open, plus the stepping
// and dropping that the tests share.
class WormNumbers : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the set-up, and the test body is then not run, so the tests can
    // rely on the game layer being there.
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openAnimal(kWormPicture, "TuffleWormlayer")) << s.traceText();
        s.wait(0.1);
    }
    // Steps frame by frame until the condition holds; answers the time it first held, or -1.
    double frameUntil(const std::function<bool(const SeenNode&)>& condition, double limit) {
        // The limit counts in the session's time. The condition is checked only after a step, so
        // one that holds already is answered a frame late; a caller who cares must check it first.
        // The -1 on running out lies far from the expected delays, so the comparisons that follow
        // fail too.
        const double until = s.now() + limit;
        while (s.now() < until) {
            s.send("frames 1");
            if (condition(s.tree()))
                return s.now();
        }
        return -1;
    }
    // Picks the sweet up at the centre stored in the node, so the node must still tell where the
    // sweet stands now.
    void drop(const SeenNode& sweet, engine::Vec2 to) { s.drag(sweet.centre(), to, 0.2); }
    // Answers the first sweet of the colour still on the layer, or null when none is left. Asking
    // again after a bottle took one gives the next.
    const SeenNode* sweetOfColour(const std::string& colour) {
        for (const SeenNode* n : sweets(s.tree()))
            if (colourOf(n->frame, kSweetFrames) == colour)
                return n;
        return nullptr;
    }

    RunnerSession s{{"--seed", "5"}};
};

}  // namespace

TEST_F(WormNumbers, ShelvesShadowsBottlesAndWormStandWhereTheGameLaysThemOut) {
    const SeenNode& tree = s.tree();
    auto background = layerChildren(tree, 0, "Sprite");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->z, -1);
    EXPECT_EQ(background[0]->frame, "iPad/Tuffle/worm/image/s42bg.png");
    EXPECT_FLOAT_EQ(background[0]->box.size.width, 1280);
    EXPECT_FLOAT_EQ(background[0]->box.size.height, 768);

    for (size_t i = 0; i < kPlaces.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        // Drawing order names the place: place 0 has z 11 and place 11 has z 22. A sweet's shadow
        // carries the tag z + 40, so the shadows run from 51 to 62.
        const int z = static_cast<int>(i) + 11;
        const SeenNode* sweet = nullptr;
        for (const SeenNode* n : sweets(tree))
            if (n->z == z)
                sweet = n;
        ASSERT_NE(sweet, nullptr);
        EXPECT_NEAR(sweet->x, kPlaces[i].x, 0.01);
        EXPECT_NEAR(sweet->y, kPlaces[i].y, 0.01);
        auto shadow = layerChildren(tree, z + 40, "Sprite");
        ASSERT_EQ(shadow.size(), 1u);
        EXPECT_EQ(shadow[0]->z, 1);
        EXPECT_NEAR(shadow[0]->x, kPlaces[i].x, 0.01);
        EXPECT_NEAR(shadow[0]->y, kPlaces[i].y - kShadowDrop, 0.01);
    }
    const SeenNode* theWorm = worm(tree);
    ASSERT_NE(theWorm, nullptr);
    EXPECT_EQ(theWorm->z, 1);
    EXPECT_FLOAT_EQ(theWorm->x, 123);
    EXPECT_FLOAT_EQ(theWorm->y, 175);
    auto line = bottles(tree);
    // Must stop the test on failure, as the loop below indexes three bottles.
    ASSERT_EQ(line.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line[i]->tag, i + 1);
        EXPECT_EQ(line[i]->z, 1000);
        // Gives 384, 704 and 1024.
        EXPECT_FLOAT_EQ(line[i]->x, 384.0f + 320.0f * i);
    }
    auto back = layerChildren(tree, 1, "Menu");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->z, 999);
    EXPECT_FLOAT_EQ(back[0]->x, 64);
    EXPECT_NEAR(back[0]->y, 691.2, 0.01);
}

// The left bottle takes a sweet only from its own middle downwards, 90 % of its width from its left
// edge; the sweet's place decides, judged where the finger lets it go.
TEST_F(WormNumbers, TheLeftBottleTakesItsSweetsFromItsMiddleDownAndNinetyPercentOfItsWidth) {
    const SeenNode* left = bottles(s.tree()).front();
    const std::string colour = colourOf(left->frame, kBottleFrames);
    const float x = left->x, y = left->y, w = left->box.size.width, h = left->box.size.height;
    // The node's x is the bottle's middle, so half the width back from it is the left edge.
    const float leftEdge = x - w / 2;
    struct Drop {
        engine::Vec2 at;
        bool taken;
    };
    const std::array<Drop, 5> drops{{{{x, y + 1}, false},
                                     {{leftEdge - 1, y - h / 4}, false},
                                     {{leftEdge + 0.9f * w + 1, y - h / 4}, false},
                                     {{leftEdge + 0.9f * w - 1, 1}, true},
                                     {{leftEdge + 1, y - 1}, true}}};
    for (const Drop& d : drops) {
        SCOPED_TRACE(std::to_string(d.at.x) + ", " + std::to_string(d.at.y));
        // Looked up afresh in each round, because a taken sweet is no longer there to be dragged.
        const SeenNode* sweet = sweetOfColour(colour);
        ASSERT_NE(sweet, nullptr);
        // A copy, since the place and frame are needed after the drop, when the tree is read
        // again.
        const SeenNode before = *sweet;
        size_t mark = s.events().size();
        drop(before, d.at);
        // Outlasts both the half-second flight home and the 0.6 s in which touches are ignored, so
        // the next drop starts from rest.
        s.wait(0.7);
        auto events = s.eventsSince(mark);
        EXPECT_EQ(plays(events, kBottleSoundsLeftToRight[0]).size(), d.taken ? 1u : 0u);
        // The sweet is recognised by its frame, which works only while no other node shows the
        // same one.
        const SeenNode* after = s.tree().showing(before.frame);
        if (d.taken) {
            EXPECT_EQ(after, nullptr) << "the sweet went into the bottle";
        } else {
            ASSERT_NE(after, nullptr);
            EXPECT_NEAR(after->x, before.x, 0.01) << "back to its place";
            EXPECT_NEAR(after->y, before.y, 0.01);
            EXPECT_EQ(after->z, before.z);
        }
    }
}

TEST_F(WormNumbers, ASweetThatMissesFliesBackInHalfASecondAndTouchesWaitSixTenths) {
    const SeenNode sweet = *sweets(s.tree()).front();
    const SeenNode other = *sweets(s.tree()).back();
    // This point is far above the shelves, the bottles and the worm, so the drop counts as a plain
    // miss.
    s.drag(sweet.centre(), {640, 650}, 0.2);
    // Set one frame back because the release counts from the frame before it; without this the
    // flight would read a frame short.
    const double dropped = s.now() - kFrame;
    EXPECT_TRUE(layerChildren(s.tree(), sweet.z + 40, "Sprite").empty()) << "its shadow went with it";
    // A sweet picked 0.1 s later stays where it is.
    s.wait(0.1);
    s.send("down " + std::to_string(other.x) + " " + std::to_string(other.y));
    s.send("move " + std::to_string(other.x + 60) + " " + std::to_string(other.y));
    // Checked while the finger is still down: after the release, a sweet that had been picked up
    // could be on its way back and blur the answer.
    EXPECT_NEAR(s.tree().showing(other.frame)->x, other.x, 0.01);
    s.send("up " + std::to_string(other.x + 60) + " " + std::to_string(other.y));

    // Both x and y must match, as one of them alone could agree while the sweet is still flying.
    const double home = frameUntil(
        [&](const SeenNode& t) {
            const SeenNode* n = t.showing(sweet.frame);
            return n && std::abs(n->x - sweet.x) < 0.01f && std::abs(n->y - sweet.y) < 0.01f;
        },
        1);
    EXPECT_NEAR(home - dropped, 0.5, kWithinAFrame);
    auto shadow = layerChildren(s.tree(), sweet.z + 40, "Sprite");
    ASSERT_EQ(shadow.size(), 1u) << "its shadow is back with it";
    EXPECT_NEAR(shadow[0]->y, sweet.y - kShadowDrop, 0.01);
    EXPECT_EQ(s.tree().showing(sweet.frame)->z, sweet.z);
    // Home is reached about 0.5 s after the drop, so this brings the time to about 0.7 s, just
    // past the 0.6 s wait.
    s.wait(0.2);
    s.drag(other.centre(), {other.x + 60, other.y}, 0.1);
    s.send("frames 1");
    // A picked sweet was carried 60 units and needs half a second to return, so one frame later it
    // is still well off its place; an ignored one would not have moved.
    EXPECT_GT(std::abs(s.tree().showing(other.frame)->x - other.x), 1.0f) << "picked again after 0.6 s";
}

TEST_F(WormNumbers, AWrongBottleSendsTheSweetBackWithTheUnhappyWormForNineTenths) {
    // Takes a sweet that belongs to the left bottle, whatever its colour, so that the middle
    // bottle is sure to be a wrong one.
    const SeenNode* red = sweetOfColour(colourOf(bottles(s.tree()).front()->frame, kBottleFrames));
    ASSERT_NE(red, nullptr);
    const SeenNode sweet = *red;
    const SeenNode middle = *bottles(s.tree())[1];
    drop(sweet, middle.centre());
    ASSERT_EQ(s.effectPlays(kWrongSound), 1u);
    EXPECT_EQ(plays(s.eventsSince(0), kBottleSoundsLeftToRight[1]).size(), 0u);
    // The drop is timed by the wrong sound in the trace, not by the session's clock, which has
    // moved on since.
    const double dropped = plays(s.eventsSince(0), kWrongSound).front()->t();
    auto unhappy = [](const SeenNode& t) {
        return worm(t) && worm(t)->frame.rfind("s42cakepopWrong", 0) == 0;
    };
    // The picture may have changed during the drag already, and frameUntil looks only after a
    // step, so the present tree is checked first.
    EXPECT_TRUE(unhappy(s.tree()) || frameUntil(unhappy, 2 * kFrame) > 0);
    const double normal = frameUntil(
        [](const SeenNode& t) { return worm(t) && worm(t)->frame.rfind("s42cakepopWrong", 0) != 0; }, 1.5);
    EXPECT_NEAR(normal - dropped, 0.9, kWithinAFrame);

    // Let go on the worm: the sweet comes back and the worm says "oh" instead.
    s.wait(0.2);
    // The number of events so far serves as a mark: eventsSince then leaves out the wrong sound of
    // the first drop, which would otherwise spoil the count of zero below.
    size_t before = s.events().size();
    drop(sweet, worm(s.tree())->centre());
    auto events = s.eventsSince(before);
    EXPECT_EQ(plays(events, kOhSound).size(), 1u);
    EXPECT_EQ(plays(events, kWrongSound).size(), 0u);
    s.wait(0.7);
    EXPECT_NEAR(s.tree().showing(sweet.frame)->x, sweet.x, 0.01);

    // Touching the worm again stops the "oh" it said last.
    const int lastOh = static_cast<int>(plays(s.eventsSince(0), kOhSound).back()->num("id"));
    before = s.events().size();
    s.tap(worm(s.tree())->centre());
    bool stopped = false;
    for (const TraceEvent* e : s.eventsSince(before))
        stopped = stopped || (e->ev() == "effect" && e->str("op") == "stop" && e->num("id") == lastOh);
    EXPECT_TRUE(stopped) << s.traceText();
}

TEST_F(WormNumbers, EachBottlesFirstSweetShowsTheWordAndTheTwelfthWinsThreeSecondsLater) {
    int words = 0;
    int lastBottleSound = -1;
    double lastDrop = 0;
    // Copies, because the bottles are measured once and used over twelve drops, with the tree read
    // again in between.
    std::vector<SeenNode> line;
    for (const SeenNode* b : bottles(s.tree())) line.push_back(*b);
    ASSERT_EQ(line.size(), 3u);
    for (size_t bottleIndex = 0; bottleIndex < line.size(); ++bottleIndex) {
        const SeenNode& b = line[bottleIndex];
        const std::string colour = colourOf(b.frame, kBottleFrames);
        // A quarter of the height below the middle and at half the width, well within the area
        // where a bottle takes a sweet.
        const engine::Vec2 into{b.x, b.y - b.box.size.height / 4};
        for (int k = 0; k < 4; ++k) {
            const SeenNode* sweet = sweetOfColour(colour);
            ASSERT_NE(sweet, nullptr) << colour << " " << k;
            size_t before = s.events().size();
            drop(*sweet, into);
            auto events = s.eventsSince(before);
            auto sound = plays(events, kBottleSoundsLeftToRight[bottleIndex]);
            ASSERT_EQ(sound.size(), 1u) << colour << " " << k << "\n" << s.traceText();
            // Overwritten at each drop, so after the loops these hold the twelfth sweet's sound
            // and time, which the win is measured against.
            lastBottleSound = static_cast<int>(sound.front()->num("id"));
            lastDrop = sound.front()->t();
            EXPECT_EQ(plays(events, kWordSound).size(), k == 0 ? 1u : 0u);
            if (k == 0) {
                ++words;
                auto word = layerChildren(s.tree(), 99, "Sprite");
                // Faded words stay on the layer with opacity 0, so the count grows by one per
                // bottle: 1, 2, 3. The newest is read from the back of the list.
                ASSERT_EQ(word.size(), static_cast<size_t>(words)) << "the faded words stay";
                const SeenNode& shown = *word.back();
                EXPECT_EQ(shown.z, 500);
                EXPECT_FLOAT_EQ(shown.x, 372);
                EXPECT_FLOAT_EQ(shown.y, 365);
                EXPECT_EQ(shown.frame, "iPad/Tuffle/worm/image/s42word1.png");
                // Two frames short of a second, to look just before the fading may begin; the next
                // wait adds those frames back, which makes 1.5 s in all.
                s.wait(1.0 - 2 * kFrame);
                EXPECT_EQ(layerChildren(s.tree(), 99, "Sprite").back()->opacity, 255) << "a second in full";
                s.wait(0.5 + 2 * kFrame);
                EXPECT_EQ(layerChildren(s.tree(), 99, "Sprite").back()->opacity, 0) << "faded by 1.5 s";
            } else {
                // Shorter than the 0.6 s pause after a miss: the next sweet must be pickable this
                // soon after one was taken.
                s.wait(0.25);
            }
        }
    }
    EXPECT_EQ(s.effectPlays(kWordSound), 3u);
    EXPECT_TRUE(sweets(s.tree()).empty());

    const double winShown =
        frameUntil([](const SeenNode& t) { return t.byClass("SKWinLayer") != nullptr; }, 4);
    // Measured from the trace time of the twelfth sound, so the pause after the last drop doesn't
    // count against the three seconds.
    EXPECT_NEAR(winShown - lastDrop, 3.0, kWithinAFrame);
    const SeenNode* win = nullptr;
    for (const SeenNode& c : s.tree().children)
        if (c.cls == "SKWinLayer")
            win = &c;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->z, 999);
    auto winSound = plays(s.eventsSince(0), kWinSound);
    ASSERT_EQ(winSound.size(), 1u);
    // The replay picture stands for the win's buttons, and their delay is counted from the win
    // sound, not from the layer's appearance.
    const double buttons =
        frameUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 4);
    EXPECT_NEAR(buttons - winSound.front()->t(), 3.5, kWithinAFrame);
    s.wait(0.1);
    const SeenNode* replay = s.tree().showing(kReplayPicture);
    EXPECT_NEAR(replay->centre().x, 232, 0.01);
    EXPECT_NEAR(replay->centre().y, 707.52, 0.01);
    // Keeps the last stop event with the twelfth sound's id. The stop is due 3.0 s after the win
    // sound and the buttons at 3.5 s, so it is in the trace by now.
    const TraceEvent* cut = nullptr;
    for (const TraceEvent* e : s.eventsSince(0))
        if (e->ev() == "effect" && e->str("op") == "stop" && e->num("id") == lastBottleSound)
            cut = e;
    ASSERT_NE(cut, nullptr) << "the last bottle sound is cut";
    EXPECT_NEAR(cut->t() - winSound.front()->t(), 3.0, kWithinAFrame);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
