// The elephant game's numbers checked through the real runner, as an outside tester checks them:
// opened from the main screen, the layout read from the dump, the fish and the hot dog touched where
// the screen shows them, the elephant's round read back frame by frame with its sounds and bubbles,
// and the pops, the rounds and the win screen's buttons timed from the trace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kElephantPicture = "main/6.png";
constexpr const char* kBackground = "iPad/Tuffle/ElephantLayer/images/s40bg.png";
constexpr const char* kWaveStrip = "iPad/Tuffle/ElephantLayer/images/s40wave.png";
constexpr const char* kParticle = "iPad/Tuffle/ElephantLayer/images/whitebob.plist";
constexpr const char* kSuck = "iPad/Tuffle/ElephantLayer/audio/ele_xishui.mp3";
constexpr const char* kBlow = "iPad/Tuffle/ElephantLayer/audio/ele_tubaobao.mp3";
constexpr const char* kTouched = "iPad/Tuffle/ElephantLayer/audio/ele_touchin.wav";
constexpr const char* kPopSounds = "iPad/Tuffle/ElephantLayer/audio/ele_bubbletouch";
constexpr const char* kSwimmerSound = "iPad/Tuffle/ElephantLayer/audio/ele_fish.wav";
constexpr const char* kWordSound = "iPad/Tuffle/ElephantLayer/audio/s40jello.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kMainButton = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kBubbleFrame = "s40buble.png";
constexpr const char* kWordFrame = "s40word1.png";
// These are child tags in the layer. Of the two wave strips only the first carries a tag; the
// second reads as -1, so it can't be looked up this way.
constexpr int kFish = 20, kHotDog = 21, kElephant = 22, kStripOne = 1186;
constexpr double kFrame = 1.0 / 60;
// One frame plus 2 ms for rounding: the trace and the dumps are compared at frame steps, so a
// moment can be seen up to a frame away from its exact time.
constexpr double kWithinAFrame = kFrame + 0.002;

struct Point {
    float x, y;
};
const Point kTrunk{613, 391};

// A bubble's flight: its first point and where it comes to rest, each x spread by up to 19 points
// where it says so.
struct Flight {
    // A bubble with a second point passes exactly through the first and has the spread on the
    // second. One without a second point rests at the first, which then carries the spread. The
    // wait, in seconds, comes before the flight.
    int tag;
    double wait;
    Point first;
    bool firstSpreads;
    bool hasSecond;
    Point second;
};
// Nine of the ten bubbles of a round. The tenth, tag 7786, ends off the screen, so it has no row
// here and is checked by itself.
constexpr std::array<Flight, 9> kResting{{{7777, 0, {652, 442}, false, true, {302, 626}},
                                          {7778, 0, {582, 442}, false, true, {919, 640}},
                                          {7779, 0.3, {539, 658}, true, false, {}},
                                          {7780, 0, {649, 473}, false, true, {165, 558}},
                                          {7781, 0, {556, 506}, false, true, {693, 675}},
                                          {7782, 0.3, {448, 580}, true, false, {}},
                                          {7783, 0.3, {787, 574}, true, false, {}},
                                          {7784, 0, {279, 530}, true, false, {}},
                                          {7785, 0, {628, 558}, true, false, {}}}};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Keeps trace order and matches the start of the file name, so a full path finds one sound and
// kPopSounds finds all its numbered variants. The pointers aren't owned. The win test still reads
// one after running more frames, so it relies on events staying in place as the trace grows.
std::vector<const TraceEvent*> plays(const std::vector<const TraceEvent*>& events,
                                     const std::string& prefix) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file").rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

// Drops the seven letters of "s40elep" and lets stoi stop at the dot, so "s40elep12.png" gives 12.
// It gives 0 when the layer has no elephant; a name without a digit there would throw.
int elephantFrame(const SeenNode& layer) {
    const SeenNode* ele = layer.childByTag(kElephant);
    return ele ? std::stoi(ele->frame.substr(std::string("s40elep").size())) : 0;
}

// Each test gets its own session, already in the elephant game. The seed is fixed, yet the checks
// allow the whole range of each random spread.
class ElephantNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        auto told = route.openAnimalGame(kElephantPicture, "ElephantLayer", "elegame");
        ASSERT_TRUE(told) << s.traceText();
        // The zero point for the swim times. A failed assertion in SetUp keeps the test body from
        // running, so the tests can use it without a check.
        built = *told;
    }
    // Looks the layer up in the current tree at each call. A tap or a frame replaces that tree, so
    // copy a node, or fetch it again, when it is needed after one. The layer must exist, as there
    // is no null check.
    const SeenNode& layer() const { return *s.tree().byClass("ElephantLayer"); }
    const SeenNode* tagged(int tag) const { return layer().childByTag(tag); }
    std::vector<const SeenNode*> bubbles() const {
        std::vector<const SeenNode*> out;
        for (const SeenNode& c : layer().children)
            if (c.frame == kBubbleFrame)
                out.push_back(&c);
        return out;
    }
    // Steps one frame before each check, so the condition is never tried on the starting state and
    // runs once a frame, which lets it keep state between calls. Returns the session time of the
    // first frame that meets it, or -1 when the limit in seconds runs out.
    double frameUntil(const std::function<bool()>& condition, double limit) {
        for (int frame = 0; frame < static_cast<int>(limit / kFrame) + 1; ++frame) {
            s.send("frames 1");
            if (condition())
                return s.now();
        }
        return -1;
    }
    // A swimmer touched where neither the elephant nor wave strip 1 is: a touch on either would
    // start the elephant's round as well.
    void touchSwimmer(int tag) {
        const SeenNode* n = tagged(tag);
        const engine::Rect& strip = tagged(kStripOne)->box;
        const engine::Rect& ele = tagged(kElephant)->box;
        // Goes down the middle of the swimmer in steps of one point, keeping 2 points off both
        // edges, and taps the first spot outside both boxes.
        for (float y = n->box.getMaxY() - 2; y > n->box.getMinY() + 2; y -= 1) {
            const engine::Vec2 point{n->box.getMidX(), y};
            if (!strip.containsPoint(point) && !ele.containsPoint(point)) {
                s.tap(point);
                return;
            }
        }
        // FAIL leaves only this helper. The test goes on, and its next checks on the swimmer fail
        // too.
        FAIL() << "no free spot on swimmer " << tag;
    }
    void waitTill(double t) {
        // A time already past, or less than half a frame ahead, is skipped, so no zero or negative
        // wait is sent.
        if (t > s.now() + kFrame / 2)
            s.wait(t - s.now());
    }
    // Counts from the start of the trace, so the number runs on across rounds: 9, 18 and 27 at
    // their ends.
    size_t pops() const { return plays(s.eventsSince(0), kPopSounds).size(); }

    RunnerSession s{{"--seed", "8"}};
    double built = 0;
};

}  // namespace

TEST_F(ElephantNumbers, TheSceneryStandsInPlaceAndTheSwimmersTurnOnlyWhenResting) {
    const SeenNode* background = layer().showing(kBackground);
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->x, 640);
    EXPECT_FLOAT_EQ(background->y, 386);
    EXPECT_FLOAT_EQ(background->sx, 1.25f);
    EXPECT_FLOAT_EQ(background->sy, 1);
    EXPECT_EQ(background->z, 1);
    const SeenNode* ele = tagged(kElephant);
    ASSERT_NE(ele, nullptr);
    EXPECT_EQ(ele->frame, "s40elep1.png");
    EXPECT_FLOAT_EQ(ele->x, 513);
    EXPECT_FLOAT_EQ(ele->y, 293);
    EXPECT_EQ(ele->z, 2);
    // The strips, fish and hot dog have moved one frame since the build.
    auto strips = layer().all([](const SeenNode& n) { return n.frame == kWaveStrip; });
    ASSERT_EQ(strips.size(), 2u);
    const Point stripAt[] = {{512, 52}, {1536, 52}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(strips[i]->tag, i == 0 ? kStripOne : -1);
        // The slack has to cover one frame of movement.
        EXPECT_NEAR(strips[i]->x, stripAt[i].x, 2);
        EXPECT_NEAR(strips[i]->y, stripAt[i].y, 1);
        EXPECT_FLOAT_EQ(strips[i]->sx, 2);
        EXPECT_FLOAT_EQ(strips[i]->sy, 2);
        EXPECT_EQ(strips[i]->z, 3);
    }
    const struct {
        int tag;
        Point start, firstSwim;
        double seconds;
        const char* frames;
    } swimmers[] = {{kFish, {878, 20}, {750, 40}, 2, "s40fish"},
                    {kHotDog, {114, 52}, {414, 78}, 3, "s40hotdog"}};
    for (const auto& w : swimmers) {
        const SeenNode* n = tagged(w.tag);
        ASSERT_NE(n, nullptr);
        // At an even speed the fish moves 128 points in 120 frames, about 1.1 a frame, and the hot
        // dog 300 in 180, about 1.7, so 2 points of slack cover the first frame.
        EXPECT_NEAR(n->x, w.start.x, 2);
        EXPECT_NEAR(n->y, w.start.y, 1);
        EXPECT_EQ(n->z, 2);
    }

    // Both swimmers change frames every twelfth of a second, reach the ends of their first swims
    // at 2 s and 3 s, and take no touch while swimming.
    std::map<int, std::vector<double>> frameChanges;
    std::map<int, double> arrived;
    std::map<int, std::string> lastFrame;
    bool touchedWhileSwimming = false;
    while (s.now() < built + 3.2) {
        // One second in, the hot dog is a third of the way through its 3 s swim. The touch takes
        // the place of that turn's single frame, and the missing swimmer sound is checked after
        // the loop.
        if (!touchedWhileSwimming && s.now() > built + 1) {
            touchSwimmer(kHotDog);
            touchedWhileSwimming = true;
        } else {
            s.send("frames 1");
        }
        for (const auto& w : swimmers) {
            const SeenNode* n = tagged(w.tag);
            // The first sight of a swimmer is no change, hence the test for an empty last frame.
            // Recording stops at the touch, so about one second is measured: some twelve changes,
            // of which at least ten are required below.
            if (n->frame != lastFrame[w.tag] && !lastFrame[w.tag].empty() && !touchedWhileSwimming)
                frameChanges[w.tag].push_back(s.now());
            lastFrame[w.tag] = n->frame;
            EXPECT_TRUE(n->frame == std::string(w.frames) + "1.png" ||
                        n->frame == std::string(w.frames) + "2.png");
            // Only the exact end point counts, and only the first time it is seen, so resting
            // there later doesn't move the arrival time.
            if (!arrived.count(w.tag) && n->x == w.firstSwim.x && n->y == w.firstSwim.y)
                arrived[w.tag] = s.now();
        }
    }
    for (const auto& w : swimmers) {
        SCOPED_TRACE(w.frames);
        ASSERT_TRUE(arrived.count(w.tag));
        EXPECT_NEAR(arrived[w.tag] - built, w.seconds, kWithinAFrame);
        const auto& changes = frameChanges[w.tag];
        ASSERT_GE(changes.size(), 10u);
        // A twelfth of a second is exactly five frames, so the gaps need only rounding slack.
        for (size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 1.0 / 12, 0.003);
    }
    EXPECT_TRUE(s.events("effect", "file", kSwimmerSound).empty()) << "no turn during the first swim";

    // Once resting, each touch turns the swimmer round and sends it, in 0.5 s, to a spot that
    // depends on the way it now faces; touches during that swim are ignored.
    struct Target {
        // The sign of xSpread gives the side. The flipped hot dog, {394, -19, 58}, may rest at x
        // 375 to 394, the unflipped one at 434 to 453. The y always spreads upwards by up to 19,
        // so 58 allows 58 to 77.
        float x, xSpread, y;
    };
    const struct {
        int tag;
        Target flipped, unflipped;
        double from;
    } turns[] = {{kHotDog, {394, -19, 58}, {434, 19, 68}, 3.2},
                 // The fish waits until wave strip 1 has drifted off it.
                 {kFish, {770, 19, 60}, {711, 19, 60}, 6.5}};
    for (const auto& turn : turns) {
        waitTill(built + turn.from);
        // Each touch turns the swimmer, so four touches try each facing twice.
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("swimmer " + std::to_string(turn.tag) + " touch " + std::to_string(k));
            const bool wasFlipped = tagged(turn.tag)->flipX;
            // The number of events so far serves as a bookmark: eventsSince(mark) then holds only
            // what this touch caused.
            const size_t mark = s.events().size();
            const double touched = s.now();
            touchSwimmer(turn.tag);
            EXPECT_EQ(plays(s.eventsSince(mark), kSwimmerSound).size(), 1u);
            EXPECT_NE(tagged(turn.tag)->flipX, wasFlipped);
            // Sent while the first touch's swim is still running. The count since the mark staying
            // at one shows that it was ignored.
            touchSwimmer(turn.tag);
            EXPECT_EQ(plays(s.eventsSince(mark), kSwimmerSound).size(), 1u) << "ignored while swimming";
            const SeenNode* n = tagged(turn.tag);
            // The swimmer is read after its turn, because the target goes with the new facing.
            const Target& want = n->flipX ? turn.flipped : turn.unflipped;
            // At rest: two frames in the same spot, inside the target area.
            SeenNode before = *tagged(turn.tag);
            double still = -1;
            // The condition notes the time of each frame in which the swimmer moved, so when it is
            // first found still, that note holds the moment of arrival, one frame before
            // frameUntil's own result. If it never moved or missed the area within a second, the
            // result is -1 and the assertion below fails.
            const double rest = frameUntil(
                                    [&] {
                                        const SeenNode* m = tagged(turn.tag);
                                        const bool same = m->x == before.x && m->y == before.y;
                                        if (!same)
                                            still = s.now();
                                        before = *m;
                                        // The product test puts the offset on the same side as the
                                        // spread's sign. For x 380 against 394 with -19, the
                                        // offset is -14 and the product positive, so it passes;
                                        // 400 would fail although it is near enough.
                                        return same && std::fabs(m->x - want.x) <= std::fabs(want.xSpread) &&
                                               (m->x - want.x) * want.xSpread >= 0 && m->y >= want.y &&
                                               m->y <= want.y + 19 && m->x == std::round(m->x) &&
                                               m->y == std::round(m->y);
                                    },
                                    1) > 0
                                    ? still
                                    : -1;
            ASSERT_GT(rest, 0) << "rests at (" << tagged(turn.tag)->x << ", " << tagged(turn.tag)->y << ")";
            // Two frames of slack, since the start and the stop are each seen only to a frame.
            EXPECT_NEAR(rest - touched, 0.5, 2 * kFrame + 0.002);
            s.wait(0.1);
        }
    }
    // Proves that touchSwimmer kept every touch off the elephant and wave strip 1.
    EXPECT_TRUE(s.events("effect", "file", kSuck).empty()) << "no round started";
    EXPECT_TRUE(bubbles().empty());
}

TEST_F(ElephantNumbers, ARoundSucksTwiceBlowsThreeWavesAndTheBubblesFlyAtTheirSpeed) {
    s.tap({100, 600});
    EXPECT_TRUE(s.events("effect", "file", kSuck).empty()) << "nothing reactive there";
    const double touched = s.now();
    s.tap({513, 293});
    // The closing animation starts at 11.3333 s and lasts 18 times 0.1 s, to 13.1333 s, so 13.2 s
    // takes in the whole of it.
    auto shots = s.watchUntil(touched + 13.2);

    // The elephant's frames and when each shows, from the touch.
    std::vector<std::pair<double, int>> want;
    double t = 0;
    // Notes when each frame starts and moves t on. Four twelfths, six halves and two quarters
    // bring the first wave to 3.8333 s; its six quarters end at 5.3333 s, just when the first blow
    // is expected. With the 0.75 s pause, waves are 2.25 s apart.
    auto play = [&](const std::vector<int>& frames, double each) {
        for (int f : frames) {
            want.push_back({t, f});
            t += each;
        }
    };
    play({1, 2, 3, 4}, 1.0 / 12);
    play({5, 6, 7, 5, 6, 7}, 0.5);
    play({8, 9}, 0.25);
    for (int wave = 0; wave < 3; ++wave) {
        play({10, 11, 12, 13, 14, 15}, 0.25);
        t += 0.75;
    }
    // Sets the time afresh, because the elephant rests 1.5 s after the last blow, not the 0.75 s
    // that the loop added.
    t = 9.8333 + 1.5;
    play({16, 17, 18, 19, 20, 19, 18, 17, 16, 16, 17, 18, 19, 20, 19, 18, 17, 16}, 0.1);
    std::vector<std::pair<double, int>> seen;
    for (const Shot& shot : shots) {
        const int f = elephantFrame(*shot.tree.byClass("ElephantLayer"));
        if (seen.empty() || seen.back().second != f)
            seen.push_back({shot.t - touched, f});
    }
    // Frame 16 twice in a row (the end of the first idle turn and the start of the second) shows as
    // one change.
    std::vector<std::pair<double, int>> wantSeen;
    for (const auto& w : want)
        if (wantSeen.empty() || wantSeen.back().second != w.second)
            wantSeen.push_back(w);
    ASSERT_EQ(seen.size(), wantSeen.size());
    // Starts at 1 because the elephant already shows frame 1 when touched, so the first entry is
    // no change and has no time of its own to check.
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(seen[i].second, wantSeen[i].second);
        EXPECT_NEAR(seen[i].first, wantSeen[i].first, kWithinAFrame);
    }

    auto events = s.eventsSince(0);
    auto sucks = plays(events, kSuck);
    ASSERT_EQ(sucks.size(), 2u);
    // Each suck comes with a start of frame 5: at 0.3333 s, and again after three half-second
    // frames at 1.8333 s.
    EXPECT_NEAR(sucks[0]->t() - touched, 1.0 / 3, kWithinAFrame);
    EXPECT_NEAR(sucks[1]->t() - touched, 1.0 / 3 + 1.5, kWithinAFrame);
    auto blows = plays(events, kBlow);
    ASSERT_EQ(blows.size(), 3u);
    const double waveAt[] = {5.3333, 7.5833, 9.8333};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(blows[i]->t() - touched, waveAt[i], kWithinAFrame);
    auto idle = plays(events, kTouched);
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_NEAR(idle[0]->t() - touched, 9.8333 + 1.5, kWithinAFrame);

    // Each wave's bubbles are born at the trunk as a dot: 3, 4 and 3, tagged in turn.
    const std::vector<int> waveTags[] = {{7777, 7778, 7779}, {7780, 7781, 7782, 7783}, {7784, 7785, 7786}};
    for (size_t w = 0; w < 3; ++w) {
        const Shot* born = nullptr;
        for (const Shot& shot : shots)
            if (!born && shot.t >= blows[w]->t() - 0.001)
                born = &shot;
        ASSERT_NE(born, nullptr);
        std::vector<int> tags;
        for (const SeenNode& c : born->tree.byClass("ElephantLayer")->children)
            if (c.frame == kBubbleFrame && c.sx == 0) {
                tags.push_back(c.tag);
                EXPECT_FLOAT_EQ(c.x, kTrunk.x);
                EXPECT_FLOAT_EQ(c.y, kTrunk.y);
                EXPECT_EQ(c.z, 3);
            }
        EXPECT_EQ(tags, waveTags[w]);
    }

    // Each bubble rests where its flight ends, after the flight's length at 250 points a second,
    // grown to 0.80-1.19; the last of the third wave is off the screen by then.
    for (const Flight& f : kResting) {
        SCOPED_TRACE("bubble " + std::to_string(f.tag));
        const size_t wave = f.tag <= 7779 ? 0 : f.tag <= 7783 ? 1 : 2;
        // The resting place is read from the last picture, by which time all nine flights are
        // over, and then looked for in the earlier pictures to find the arrival.
        const SeenNode* last = shots.back().tree.byClass("ElephantLayer")->childByTag(f.tag);
        ASSERT_NE(last, nullptr);
        const Point rest{last->x, last->y};
        const Point end = f.hasSecond ? f.second : f.first;
        EXPECT_GE(rest.x, end.x);
        EXPECT_LE(rest.x, end.x + 19);
        EXPECT_FLOAT_EQ(rest.x, std::round(rest.x));
        EXPECT_FLOAT_EQ(rest.y, end.y);
        EXPECT_GE(last->sx, 0.80f - 0.0005f);
        EXPECT_LE(last->sx, 1.19f + 0.0005f);
        // The scale is drawn in whole hundredths.
        EXPECT_NEAR(last->sx * 100, std::round(last->sx * 100), 0.05);
        // When the first point itself is spread, the actual resting point stands in for it, so the
        // length uses the x that was really drawn.
        const Point first = f.firstSpreads ? rest : f.first;
        const double length = distance(kTrunk, first) + (f.hasSecond ? distance(first, rest) : 0);
        double restAt = -1;
        for (const Shot& shot : shots) {
            const SeenNode* b = shot.tree.byClass("ElephantLayer")->childByTag(f.tag);
            if (restAt < 0 && b && b->x == rest.x && b->y == rest.y)
                restAt = shot.t;
        }
        // At 250 points a second a point takes 0.004 s. Bubble 7777, resting at x 302, flies about
        // 64.2 points to (652, 442) and 395.4 more to (302, 626), so it should rest about 1.84 s
        // after the first blow.
        EXPECT_NEAR(restAt - blows[wave]->t(), f.wait + length * 0.004, 2 * kFrame + 0.002);
    }
    const SeenNode* far = shots.back().tree.byClass("ElephantLayer")->childByTag(7786);
    ASSERT_NE(far, nullptr);
    // This is why a round has ten bubbles but ends at nine pops.
    EXPECT_GT(far->box.getMinX(), 1280) << "out of reach";
}

TEST_F(ElephantNumbers, PopsLeaveJellosTheWordComesFirstAndTheThirdRoundBringsTheWin) {
    const double touched = s.now();
    s.tap({513, 293});
    // The last bubble to rest, 7784, arrives by about 11.28 s: the blow at 9.8333 s plus at most
    // 1.45 s of flight.
    waitTill(touched + 11.4);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t roundEnd = 9 * static_cast<size_t>(round + 1);
        // Counts pops rather than taps, because one tap may burst more than one bubble.
        while (pops() < roundEnd) {
            const SeenNode* b = nullptr;
            // Takes the first bubble that is wholly on the screen and grown to at least 0.3, which
            // passes over the one out of reach and any still tiny.
            for (const SeenNode* c : bubbles())
                if (!b && c->sx >= 0.3f && c->box.getMinX() >= 0 && c->box.getMaxX() <= 1280)
                    b = c;
            ASSERT_NE(b, nullptr) << "nine bubbles rest on the screen";
            // A copy, because the tap replaces the tree that b points into, while the place and
            // tag are needed afterwards.
            const SeenNode bubble = *b;
            const size_t before = pops();
            const size_t mark = s.events().size();
            const double at = s.now();
            s.tap(bubble.centre());
            auto heard = s.eventsSince(mark);
            const size_t now = pops();
            ASSERT_GT(now, before);
            for (const TraceEvent* pop : plays(heard, kPopSounds)) {
                const std::string number = pop->str("file").substr(std::string(kPopSounds).size());
                EXPECT_TRUE(number == "1.mp3" || number == "2.mp3" || number == "3.mp3" ||
                            number == "4.mp3" || number == "5.mp3")
                    << number;
            }
            size_t firsts = 0;
            // Goes through the numbers of the pops this tap made and counts 1, 10 and 19. From 9
            // to 10 gives one; from 3 to 5 gives none, so no word may sound.
            for (size_t p = before + 1; p <= now; ++p) firsts += (p - 1) % 9 == 0 ? 1 : 0;
            EXPECT_EQ(plays(heard, kWordSound).size(), firsts) << "the word at each round's first pop";
            if (now >= roundEnd) {
                // The round's ninth pop: the jellos go and the elephant starts the next round at once.
                if (now == roundEnd) {
                    // A jello's tag is its bubble's plus 2309, so 7777 to 7786 give exactly this
                    // range.
                    for (int tag = 10086; tag <= 10095; ++tag) EXPECT_EQ(tagged(tag), nullptr) << tag;
                }
                // Long enough for the first suck at a third of a second, too short for the second
                // at 1.8333 s, so exactly one is expected. The third round's last pop is held to
                // this as well.
                s.wait(0.5);
                auto suck = plays(s.eventsSince(mark), kSuck);
                ASSERT_EQ(suck.size(), 1u);
                EXPECT_NEAR(suck[0]->t() - at, 1.0 / 3, kWithinAFrame);
                break;
            }
            // The jello takes over the bubble's exact place, under a tag derived from the
            // bubble's.
            const SeenNode* jello = tagged(bubble.tag + 2309);
            ASSERT_NE(jello, nullptr);
            EXPECT_FLOAT_EQ(jello->x, bubble.x);
            EXPECT_FLOAT_EQ(jello->y, bubble.y);
            EXPECT_FLOAT_EQ(jello->sx, 1.2f);
            EXPECT_EQ(jello->z, 3);
            EXPECT_FLOAT_EQ(jello->rot, std::round(jello->rot));
            EXPECT_GE(jello->rot, -30);
            EXPECT_LE(jello->rot, 29);
            EXPECT_EQ(jello->frame.rfind("s40jello", 0), 0u);
            const SeenNode* burst = layer().first([&](const SeenNode& n) {
                return n.frame == kParticle && n.x == bubble.x && n.y == bubble.y;
            });
            ASSERT_NE(burst, nullptr);
            EXPECT_EQ(burst->z, 99);
            if (firsts > 0) {
                const SeenNode* word = layer().first(
                    [](const SeenNode& n) { return n.frame == kWordFrame && n.opacity == 255; });
                ASSERT_NE(word, nullptr);
                EXPECT_FLOAT_EQ(word->x, 812);
                EXPECT_FLOAT_EQ(word->y, 541);
                EXPECT_EQ(word->z, 10);
            }
        }
        // With the half second above, this is 11.5 s after the ninth pop, when the new bubbles
        // have come to rest. It is left out after the last round so that the win screen can be
        // timed from its start.
        if (round < 2)
            s.wait(11.0);
    }
    EXPECT_EQ(pops(), 27u);
    const double lastPop = plays(s.eventsSince(0), kPopSounds).back()->t();
    auto win = s.events("effect", "file", kWinSound);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win[0]->t() - lastPop, 0.5, kWithinAFrame);
    EXPECT_NE(s.tree().byClass("SKWinLayer"), nullptr);

    // The effect the game recorded last is cut 3 s after the win; the buttons come at 3.5 s; the
    // main-screen button fades to a new main screen in 0.3 s, with no click.
    const double buttons = frameUntil([&] { return s.tree().showing(kMainButton) != nullptr; }, 4);
    EXPECT_NEAR(buttons - win[0]->t(), 3.5, kWithinAFrame);
    // Each match overwrites the one before, so the last play ahead of the cut remains. The win
    // sound is passed over, as it is not the effect that gets cut.
    const TraceEvent* lastRecorded = nullptr;
    for (const TraceEvent* e : s.eventsSince(0))
        if (e->ev() == "effect" && e->str("op") == "play" && e->t() < win[0]->t() + 3 - 0.001 &&
            e->str("file") != kWinSound)
            lastRecorded = e;
    ASSERT_NE(lastRecorded, nullptr);
    const TraceEvent* cut = nullptr;
    for (const TraceEvent* e : s.eventsSince(0))
        if (!cut && e->ev() == "effect" && e->str("op") == "stop" && e->t() > win[0]->t())
            cut = e;
    ASSERT_NE(cut, nullptr);
    // The id ties the stop to one particular play, which the file name couldn't do for a sound
    // played many times.
    EXPECT_EQ(cut->num("id"), lastRecorded->num("id"));
    EXPECT_NEAR(cut->t() - win[0]->t(), 3.0, kWithinAFrame);
    // Its place, read before the first tap replaces the tree it was read from.
    const engine::Vec2 main = s.tree().showing(kMainButton)->centre();
    const size_t mark = s.events().size();
    s.tap(main);
    // The second tap falls within the fade and must not start a second change of scene; the single
    // scene event below checks this.
    s.tap(main);
    s.wait(0.5);
    auto after = s.eventsSince(mark);
    std::vector<const TraceEvent*> scenes;
    for (const TraceEvent* e : after)
        if (e->ev() == "scene")
            scenes.push_back(e);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]->str("layer"), "MainLayer");
    EXPECT_DOUBLE_EQ(scenes[0]->num("fade"), 0.3);
    EXPECT_TRUE(plays(after, "iPad/PublicLayer/audio/pubBtnClickAudio.mp3").empty());
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
