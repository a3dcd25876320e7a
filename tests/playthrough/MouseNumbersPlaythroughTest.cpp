// The mouse game's numbers checked through the real runner, as an outside tester checks them:
// opened from the main screen, the layout read from the dump, every acorn tapped where the screen
// shows it, and each wobble, fade, path, fall, sound and delay read back frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kMousePicture = "main/1.png";
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kWordFrame = "s38word1.png";
constexpr const char* kWordSound = "iPad/Tuffle/MouseLayer/audio/s38acorn.mp3";
constexpr const char* kMouseTouchSound = "iPad/Tuffle/MouseLayer/audio/s38mouse_koushao.wav";
constexpr const char* kArrivalSounds = "iPad/Tuffle/MouseLayer/audio/s38in";
constexpr const char* kDropSounds = "iPad/Tuffle/MouseLayer/audio/s38drop";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr int kFirstAcornTag = 10086;
constexpr double kFrame = 1.0 / 60;
// Times are read between trace stamps of three decimals, and a step that begins inside a frame may
// be shown from that frame or the next: a delay reads within a frame of its length.
constexpr double kWithinAFrame = kFrame + 0.002;
// The wobble (0.36 s) and the pause after it: the acorn's fate shows 0.56 s after the touch.
constexpr double kJudged = 0.56;
// Long enough for a good acorn's path and the mouse's happy animation played twice.
constexpr double kPerAcorn = 4.8;

struct Place {
    float x, y;
};
constexpr std::array<Place, 10> kAcornPlaces{{{223, 718},
                                              {171, 641},
                                              {941, 746},
                                              {887, 676},
                                              {277, 710},
                                              {437, 720},
                                              {655, 715},
                                              {770, 667},
                                              {531, 672},
                                              {390, 631}}};

struct Scenery {
    const char* frame;
    float x, y;
    int z;
};
constexpr std::array<Scenery, 7> kScenery{{{"s38bg1.png", 640, 384, 1},
                                           {"s38bg2.png", 335, 564.4f, 1},
                                           {"s38bg3.png", 482, 426.6f, 1},
                                           {"s38bg4.png", 633.2f, 73.9f, 2},
                                           {"s38bg5.png", 441.1f, 307.6f, 2},
                                           {"s38bg6.png", 632.8f, 50.2f, 4},
                                           {"s38bg7.png", 512, 663, 5}}};

// The travelling acorn's legs: where each ends, when (after the faded acorn goes) and its tilt then.
struct Leg {
    float x, y;
    double at;
    float rot;
};
constexpr std::array<Leg, 3> kLegs{{{296, 530, 0.1, -50}, {399, 418, 0.4, 0}, {332, 276, 0.8, -65}}};

const SeenNode& layerOf(const SeenNode& tree) {
    return *tree.byClass("MouseLayer");
}

const SeenNode* acorn(const SeenNode& tree, int tag) {
    for (const SeenNode& c : layerOf(tree).children)
        if (c.cls == "mmSprite" && c.tag == tag)
            return &c;
    return nullptr;
}

// The plain acorns: those on their way to the mouse and those on the pile.
std::vector<const SeenNode*> travellers(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : layerOf(tree).children)
        if (c.cls == "Sprite" && c.frame == kAcornFrame)
            out.push_back(&c);
    return out;
}

const SeenNode* mouseOf(const SeenNode& tree) {
    for (const SeenNode& c : layerOf(tree).children)
        if (c.frame.rfind("s38mouse", 0) == 0)
            return &c;
    return nullptr;
}

int mouseFrame(const SeenNode& tree) {
    const std::string& f = mouseOf(tree)->frame;
    return std::stoi(f.substr(std::string("s38mouse").size()));
}

std::vector<const TraceEvent*> playsFrom(const std::vector<const TraceEvent*>& events,
                                         const std::string& prefix) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file").rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

class MouseNumbers : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        opened = s.events().size();
        auto told = route.openAnimalGame(kMousePicture, "MouseLayer", "mousegame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
    }

    RunnerSession s{{"--seed", std::to_string(GetParam())}};
    size_t opened = 0;
    double built = 0;
};

}  // namespace

TEST_P(MouseNumbers, LaysOutTenAcornsHintsOnceAndHandlesEachTappedAcornOnTime) {
    const SeenNode& layer = layerOf(s.tree());
    for (const Scenery& want : kScenery) {
        const SeenNode* n = layer.showing(want.frame);
        ASSERT_NE(n, nullptr) << want.frame;
        EXPECT_FLOAT_EQ(n->x, want.x) << want.frame;
        EXPECT_FLOAT_EQ(n->y, want.y) << want.frame;
        EXPECT_EQ(n->z, want.z) << want.frame;
    }
    EXPECT_NEAR(layer.showing("s38bg1.png")->box.size.width, 1280, 0.01) << "stretched across the screen";
    std::array<float, 10> tilt{};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("acorn " + std::to_string(i));
        const SeenNode* a = acorn(s.tree(), kFirstAcornTag + i);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->frame, kAcornFrame);
        EXPECT_EQ(a->z, 5);
        EXPECT_FLOAT_EQ(a->x, kAcornPlaces[i].x);
        EXPECT_FLOAT_EQ(a->y, kAcornPlaces[i].y);
        EXPECT_FLOAT_EQ(a->sx, a->sy);
        // (80 + r mod 40) / 100 * 1.2, and four fifths of that where it came above 1.3; the dump
        // shows three decimals.
        auto onGrid = [&](float step, float low, float high) {
            const float k = std::round(a->sx / step);
            return std::fabs(a->sx - k * step) < 0.0006f && k * step >= low - 0.0001f &&
                   k * step <= high + 0.0001f;
        };
        const bool plain = onGrid(0.012f, 0.96f, 1.296f);
        const bool cut = onGrid(0.0096f, 1.0464f, 1.1424f);
        EXPECT_TRUE(plain || cut) << a->sx;
        EXPECT_FLOAT_EQ(a->rot, std::round(a->rot));
        EXPECT_GE(a->rot, -25);
        EXPECT_LE(a->rot, 24);
        tilt[i] = a->rot;
    }
    const SeenNode* mouse = mouseOf(s.tree());
    ASSERT_NE(mouse, nullptr);
    EXPECT_FLOAT_EQ(mouse->x, 790);
    EXPECT_FLOAT_EQ(mouse->y, 177);
    EXPECT_EQ(mouse->z, 5);
    EXPECT_FLOAT_EQ(mouse->sx, 1.2f);

    // Left alone: the mouse waits through frames 1 to 5, and 5 s after the build one acorn is
    // tapped by itself.
    auto idle = s.watchUntil(built + 5.0 + 0.1);
    std::vector<int> waiting;
    for (const Shot& shot : idle)
        if (shot.t < built + 2)
            waiting.push_back(mouseFrame(shot.tree));
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    ASSERT_GE(waiting.size(), 10u);
    for (size_t i = 1; i < waiting.size(); ++i)
        EXPECT_EQ(waiting[i], waiting[i - 1] % 5 + 1) << "frames 1-5 in turn";
    int hinted = -1;
    double hintedAt = -1;
    for (const Shot& shot : idle)
        for (int i = 0; i < 10 && hinted < 0; ++i) {
            const SeenNode* a = acorn(shot.tree, kFirstAcornTag + i);
            if (a && a->rot != tilt[i]) {
                hinted = i;
                hintedAt = shot.t;
            }
        }
    ASSERT_GE(hinted, 0) << "the hint taps an acorn";
    EXPECT_NEAR(hintedAt - built, 5.0, kWithinAFrame);
    s.wait(2.5);
    const bool hintedGood = acorn(s.tree(), kFirstAcornTag + hinted) == nullptr;

    // Every other acorn tapped in turn, each judged by what it does.
    int good = hintedGood ? 1 : 0, bad = hintedGood ? 0 : 1;
    size_t words = s.effectPlays(kWordSound);
    double lastTap = 0;
    bool lastGood = false;
    for (int i = 0; i < 10; ++i) {
        if (i == hinted)
            continue;
        SCOPED_TRACE("acorn " + std::to_string(i));
        const SeenNode* a = acorn(s.tree(), kFirstAcornTag + i);
        ASSERT_NE(a, nullptr);
        const SeenNode before = *a;
        const size_t mark = s.events().size();
        const double tapped = s.now();
        lastTap = tapped;
        s.tap(before.centre());
        auto shots = s.watchUntil(tapped + kPerAcorn);
        const std::string tiltText = std::to_string(before.rot);

        // The wobble: 20 degrees one way and the other, twice in 0.36 s, then back and still.
        float most = before.rot, least = before.rot;
        for (const Shot& shot : shots)
            if (shot.t < tapped + 0.36 - kFrame)
                if (const SeenNode* n = acorn(shot.tree, before.tag)) {
                    most = std::max(most, n->rot);
                    least = std::min(least, n->rot);
                }
        // A turn of 20 degrees takes 0.06 s, so the frames come within a frame's turn of its ends.
        EXPECT_NEAR(most, before.rot + 20, 6);
        EXPECT_NEAR(least, before.rot - 20, 6);
        EXPECT_FLOAT_EQ(acorn(shots[static_cast<size_t>(0.45 / kFrame)].tree, before.tag)->rot, before.rot)
            << "back to its tilt after the wobble";

        auto events = s.eventsSince(mark);
        const bool isGood = acorn(shots.back().tree, before.tag) == nullptr;
        if (isGood) {
            ++good;
            // It fades in 0.2 s and goes; a plain acorn starts down the path from (353, 607).
            double goneAt = -1;
            std::optional<Shot> startShot;
            for (const Shot& shot : shots)
                if (goneAt < 0 && !acorn(shot.tree, before.tag)) {
                    goneAt = shot.t;
                    startShot = shot;
                }
            EXPECT_NEAR(goneAt - tapped, kJudged + 0.2, kWithinAFrame);
            const size_t onPile = travellers(startShot->tree).size();
            ASSERT_GE(onPile, 1u);
            // Each leg ends where the acorn tilts: at the leg's end, at the leg's time.
            size_t from = 0;
            for (const Leg& leg : kLegs) {
                const Shot* at = nullptr;
                for (; from < shots.size() && !at; ++from)
                    if (shots[from].t > goneAt && travellers(shots[from].tree).size() == onPile &&
                        travellers(shots[from].tree).back()->rot == leg.rot)
                        at = &shots[from];
                ASSERT_NE(at, nullptr) << "no tilt to " << leg.rot;
                const SeenNode* t = travellers(at->tree).back();
                EXPECT_FLOAT_EQ(t->x, leg.x);
                EXPECT_FLOAT_EQ(t->y, leg.y);
                EXPECT_NEAR(at->t - goneAt, leg.at, kWithinAFrame);
            }
            const SeenNode* start = travellers(startShot->tree).back();
            EXPECT_FLOAT_EQ(start->x, 353);
            EXPECT_FLOAT_EQ(start->y, 607);
            EXPECT_FLOAT_EQ(start->rot, 0);
            auto arrival = playsFrom(events, kArrivalSounds);
            ASSERT_EQ(arrival.size(), 1u);
            EXPECT_NEAR(arrival.front()->t() - goneAt, 1.5, kWithinAFrame) << "the path takes 1.5 s";
            const SeenNode* pile = travellers(shots.back().tree).back();
            const float wantX = good <= 3 ? 645.0f - 5 * good : 645,
                        wantY = good <= 3 ? 95.0f : 80.0f + 5 * good;
            EXPECT_FLOAT_EQ(pile->x, wantX);
            EXPECT_FLOAT_EQ(pile->y, wantY);
            EXPECT_FLOAT_EQ(pile->rot, -65);
            EXPECT_EQ(pile->z, 3);
            // The mouse's happy frames 6 to 16, twice when six good acorns are handled, then the
            // waiting frames again.
            std::vector<int> seen;
            for (const Shot& shot : shots)
                if (shot.t > arrival.front()->t() - 0.001)
                    seen.push_back(mouseFrame(shot.tree));
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            seen.erase(seen.begin(), std::find(seen.begin(), seen.end(), 6));
            std::vector<int> want;
            for (int round = 0; round < (good == 6 ? 2 : 1); ++round)
                for (int f = 6; f <= 16; ++f) want.push_back(f);
            want.push_back(1);
            ASSERT_GE(seen.size(), want.size());
            seen.resize(want.size());
            EXPECT_EQ(seen, want);
            // The first three good acorns show and say the word 2 s after they are judged.
            auto word = playsFrom(events, kWordSound);
            EXPECT_EQ(word.size(), good <= 3 ? 1u : 0u);
            words += word.size();
            if (!word.empty()) {
                EXPECT_NEAR(word.front()->t() - tapped, kJudged + 2.0, kWithinAFrame);
            }
        } else {
            ++bad;
            // It falls straight down in 1.0 s to a height its tag decides, sounds and stays.
            auto drop = playsFrom(events, kDropSounds);
            ASSERT_EQ(drop.size(), 1u);
            EXPECT_NEAR(drop.front()->t() - tapped, kJudged + 1.0, kWithinAFrame);
            const SeenNode* fallen = acorn(shots.back().tree, before.tag);
            EXPECT_FLOAT_EQ(fallen->x, before.x);
            EXPECT_FLOAT_EQ(fallen->rot, before.rot) << tiltText;
            const float low = before.tag == 10091 ? 80 : before.tag == 10092 ? 180 : 110;
            const float span = before.tag == 10091 ? 10 : before.tag == 10092 ? 20 : 50;
            EXPECT_GE(fallen->y, low);
            EXPECT_LT(fallen->y, low + span);
            EXPECT_FLOAT_EQ(fallen->y, std::round(fallen->y));
            EXPECT_TRUE(playsFrom(events, kArrivalSounds).empty());
        }
        lastGood = isGood;
    }
    EXPECT_GE(bad, 2) << "at least two bad acorns";
    EXPECT_LE(bad, 4) << "at most four bad acorns";
    EXPECT_EQ(words, static_cast<size_t>(std::min(good, 3))) << "the word for the first three good acorns";
    auto all = layerOf(s.tree()).all([](const SeenNode& n) { return n.frame == kWordFrame; });
    for (const SeenNode* w : all) {
        EXPECT_FLOAT_EQ(w->x, 563);
        EXPECT_FLOAT_EQ(w->y, 355);
        EXPECT_EQ(w->z, 10);
        EXPECT_EQ(w->opacity, 0) << "faded, and left in place";
    }

    // Every acorn tapped: the mouse takes no touch, and the win comes 2 s (good) or 1.5 s (bad)
    // after the last acorn's handling.
    const SeenNode* m = mouseOf(s.tree());
    ASSERT_NE(m, nullptr);
    const size_t mark = s.events().size();
    s.tap(m->centre());
    EXPECT_TRUE(playsFrom(s.eventsSince(mark), kMouseTouchSound).empty());
    auto win = playsFrom(s.eventsSince(opened), kWinSound);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win.front()->t() - lastTap, lastGood ? kJudged + 0.2 + 2.0 : kJudged + 1.0 + 1.5,
                kWithinAFrame);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MouseNumbers, ::testing::Values(1, 5, 6),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
