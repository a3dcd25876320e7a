// The start-up and the main screen checked through the real runner, as an outside tester checks
// them: what the host is told before and after the intro movie, every piece of the screen where it
// stands, the title's and the hint's times, the carousel's slots and thresholds, the ground items on
// their tracks frame by frame, and what each tap opens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr double kFrame = 1.0 / 60;
// Trace stamps have three decimals; a step may show from its frame or the next.
constexpr double kWithinAFrame = kFrame + 0.002;
// Dumped numbers have three decimals.
constexpr float kDumped = 0.002f;

constexpr const char* kClick = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
constexpr const char* kTitleMusic = "iPad/Tuffle/audio/liontalk.mp3";
constexpr const char* kMainMusic = "iPad/UnitMenuLayer/audio/main_music.mp3";
constexpr const char* kBackButton = "iPad/PublicLayer/image/uiback.png";
constexpr int kAnimalTagBase = 200;
constexpr int kSwayingTag = 300;
constexpr int kCharacterTag = 888;
constexpr int kCaveTag = 15333;
constexpr int kVeilTag = 1599800;

std::vector<std::string> launchArgs() {
    return {"--seed", "7", "--clock", "1766550000"};
}

const SeenNode* screen(const RunnerSession& s) {
    return s.tree().byClass("MainLayer");
}

const SeenNode* animal(const RunnerSession& s, int index) {
    const SeenNode* layer = screen(s);
    return layer ? layer->childByTag(kAnimalTagBase + (index + 8) % 8) : nullptr;
}

// The index standing in the front slot, or −1.
int front(const RunnerSession& s) {
    for (int i = 0; i < 8; ++i)
        if (const SeenNode* a = animal(s, i); a && a->x == 700 && a->y == 234 && a->sx == 1)
            return i;
    return -1;
}

const SeenNode* hand(const RunnerSession& s) {
    return screen(s) ? screen(s)->showing("main/hand.png") : nullptr;
}

double musicStart(const RunnerSession& s, const std::string& file) {
    for (const auto* e : s.events("music", "file", file))
        if (e->str("op") == "play")
            return e->t();
    return -1;
}

struct Slot {
    float x, y, scale, rot;
};

void expectAt(const SeenNode* n, const Slot& slot, const std::string& what) {
    ASSERT_NE(n, nullptr) << what;
    EXPECT_NEAR(n->x, slot.x, kDumped) << what;
    EXPECT_NEAR(n->y, slot.y, kDumped) << what;
    EXPECT_NEAR(n->sx, slot.scale, kDumped) << what;
    EXPECT_NEAR(n->sy, slot.scale, kDumped) << what;
    EXPECT_NEAR(n->rot, slot.rot, kDumped) << what;
}

// From launch through the movie; answers the time the main screen started.
double arrive(RunnerSession& s) {
    s.send("movie-end");
    return s.now();
}

// From launch to the idle screen with the title gone.
void arriveIdle(RunnerSession& s) {
    arrive(s);
    s.wait(7.2);
}

// A downward finger turns towards the next index, an upward one towards the previous.
void turn(RunnerSession& s, int towards) {
    if (towards > 0)
        s.drag({900, 500}, {900, 300}, 0.1);
    else
        s.drag({900, 300}, {900, 500}, 0.1);
    s.wait(0.5);
}

// A touch that ends where it began, its point read from the screen between down and up.
void tapAimed(RunnerSession& s, const std::function<engine::Vec2(const RunnerSession&)>& aim) {
    engine::Vec2 p = aim(s);
    s.send("down " + std::to_string(p.x) + " " + std::to_string(p.y));
    p = aim(s);
    s.send("up " + std::to_string(p.x) + " " + std::to_string(p.y));
}

TEST(MainScreenNumbers, TheMovieIsAskedForOnceAndItsEndShowsTheScreenOnce) {
    RunnerSession s(launchArgs());
    EXPECT_EQ(screen(s), nullptr) << "nothing runs while the movie plays";
    s.send("background");
    s.wait(1);
    s.send("foreground");
    s.send("surface-lost");
    s.wait(0.5);
    EXPECT_EQ(screen(s), nullptr);
    EXPECT_EQ(s.events("host", "call", "sendMSG_PlayVedio").size(), 1u);

    // Going away stops the frames, the music and every effect, in that order; coming back resumes
    // the music only.
    std::vector<std::string> lifecycle;
    for (const auto& e : s.events())
        if (e.ev() == "music" || e.ev() == "effect")
            lifecycle.push_back(e.ev() + " " + e.str("op"));
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"music pause", "effect stopAll", "music resume"}));

    const double shown = arrive(s);
    EXPECT_EQ(s.events("native", "entry", "nativePlayMovieEnd").size(), 1u);
    ASSERT_NE(screen(s), nullptr);
    EXPECT_EQ(s.events("scene", "layer", "MainLayer").size(), 1u);
    EXPECT_NE(s.tree().showing("main/title.png"), nullptr);

    s.send("movie-end");
    s.wait(1);
    EXPECT_EQ(s.events("scene").size(), 1u) << "a second movie end builds nothing";
    EXPECT_EQ(s.events("host", "call", "sendMSG_PlayVedio").size(), 1u);
    EXPECT_NEAR(musicStart(s, kTitleMusic) - shown, 0.5, kWithinAFrame);
}

struct Piece {
    const char* frame;
    int tag;
    int z;
    float x, y;
    engine::Vec2 anchor;
    Slot look;
    bool hiddenByTitle;
};

TEST(MainScreenNumbers, EveryPieceStandsInPlaceAndTheHiddenOnesShowAtSixSeconds) {
    RunnerSession s(launchArgs());
    const double shown = arrive(s);
    const SeenNode* layer = screen(s);
    ASSERT_NE(layer, nullptr);

    const Piece pieces[] = {
        {"main/hand.png", -1, 100, 982, 252, {0.5f, 0.5f}, {982, 252, -1, 40}, true},
        {"main/bg.png", -1, 0, 0, 0, {0, 0}, {0, 0, 1, 0}, false},
        {"main/grass.png", -1, 15, 1280, 0, {1, 0}, {1280, 0, 1, 0}, false},
        {"main/grassItem0.png", -1, 16, 1160, 168, {0.5f, 0.5f}, {1160, 168, 1, 0}, false},
        {"main/grassItem0.png", -1, 16, 1024, 326, {0.5f, 0.5f}, {1024, 326, 1, 0}, false},
        {"main/grassItem1.png", -1, 16, 742, 68, {0.5f, 0.5f}, {742, 68, 1, 0}, false},
        {"main/feng.png", kSwayingTag, 16, 0, 0, {0, 0}, {0, 0, 1, -13}, true},
        {"TM_R123", kCharacterTag, 12, 400, 252, {0.5f, 0.5f}, {400, 252, 1.5f, 0}, false},
        // The carousel around the lion in front.
        {"main/1.png", 200, 17, 323, -140, {0.5f, 0.22f}, {323, -140, 0.7f, -10}, true},
        {"main/2.png", 201, 17, 700, 234, {0.5f, 0.22f}, {700, 234, 1, 0}, true},
        {"main/3.png", 202, 17, 1185, 430, {0.5f, 0.22f}, {1185, 430, 0.4f, 10}, true},
        {"main/4.png", 203, 17, 1500, 506, {0.5f, 0.22f}, {1500, 506, 0.65f, 0}, true},
        {"main/5.png", 204, 17, 1500, 506, {0.5f, 0.22f}, {1500, 506, 0.65f, 0}, true},
        {"main/6.png", 205, 17, 1500, 506, {0.5f, 0.22f}, {1500, 506, 0.65f, 0}, true},
        {"main/7.png", 206, 17, 1500, 506, {0.5f, 0.22f}, {1500, 506, 0.65f, 0}, true},
        {"main/8.png", 207, 17, 1500, 506, {0.5f, 0.22f}, {1500, 506, 0.65f, 0}, true},
    };
    auto find = [&](const Piece& p) -> const SeenNode* {
        for (const SeenNode& c : layer->children)
            if (c.frame == p.frame && c.x == p.x && c.y == p.y)
                return &c;
        return nullptr;
    };
    for (const Piece& p : pieces) {
        const std::string what =
            std::string(p.frame) + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
        const SeenNode* n = find(p);
        ASSERT_NE(n, nullptr) << what;
        EXPECT_EQ(n->tag, p.tag) << what;
        EXPECT_EQ(n->z, p.z) << what;
        EXPECT_EQ(n->anchor.x, p.anchor.x) << what;
        EXPECT_EQ(n->anchor.y, p.anchor.y) << what;
        expectAt(n, p.look, what);
        EXPECT_EQ(n->visible, !p.hiddenByTitle) << what;
    }

    // The cave: a menu at z 18 holding the item with its glow inside, hidden with the title.
    const SeenNode* menu = layer->first([](const SeenNode& n) { return n.cls == "Menu" && n.z == 18; });
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->visible);
    const SeenNode* cave = menu->childByTag(kCaveTag);
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(cave->frame, "main/dong.png");
    EXPECT_EQ(cave->x, 1109);
    EXPECT_EQ(cave->y, 110);
    const SeenNode* glow = cave->first([](const SeenNode& n) { return n.frame == "dongshanguang"; });
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->x, 157);
    EXPECT_EQ(glow->y, 0);
    const SeenNode* board = layer->byClass("ZVMoreIconLayer");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->z, 100);
    EXPECT_FALSE(board->visible);

    // The white veil with the small title in its middle.
    const SeenNode* veil = layer->childByTag(kVeilTag);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->z, kVeilTag);
    EXPECT_EQ(veil->opacity, 200);
    EXPECT_EQ(veil->box.size.width, 1280);
    EXPECT_EQ(veil->box.size.height, 768);
    const SeenNode* title = veil->showing("main/title.png");
    ASSERT_NE(title, nullptr);
    expectAt(title, {640, 384, 0.1f, 0}, "title");

    // Hidden until six seconds into the title, then all at once.
    s.wait(6 - kFrame - (s.now() - shown));
    EXPECT_FALSE(animal(s, 1)->visible);
    s.send("frames 1");
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(animal(s, i)->visible) << i;
    EXPECT_TRUE(screen(s)->childByTag(kSwayingTag)->visible);
    EXPECT_TRUE(screen(s)->first([](const SeenNode& n) { return n.cls == "Menu" && n.z == 18; })->visible);
    EXPECT_TRUE(screen(s)->byClass("ZVMoreIconLayer")->visible);
    EXPECT_FALSE(hand(s)->visible);
}

TEST(MainScreenNumbers, TheTitleAndTheHintKeepTheirTimesAndTouchesWaitForTheTitle) {
    RunnerSession s(launchArgs());
    const double shown = arrive(s);
    s.wait(2);
    s.drag({900, 500}, {900, 200}, 0.2);
    s.tap(animal(s, 1)->centre());
    s.tap({1109, 110});
    s.wait(6.9 - (s.now() - shown));
    EXPECT_EQ(front(s), 1) << "the title ignores swipes";
    EXPECT_EQ(s.effectPlays(kClick), 0u);
    EXPECT_EQ(s.events("scene").size(), 1u);

    // The veil turns four times while shrinking and is gone at seven seconds, with the main music.
    ASSERT_TRUE(
        s.waitUntil([](const SeenNode& t) { return t.showing("main/title.png") == nullptr; }, 1, kFrame));
    EXPECT_NEAR(s.now() - shown, 7, kWithinAFrame);
    EXPECT_NEAR(musicStart(s, kMainMusic) - shown, 7, kWithinAFrame);
    const auto mainMusic = s.events("music", "file", kMainMusic);
    ASSERT_FALSE(mainMusic.empty());
    EXPECT_TRUE(mainMusic.front()->flag("loop"));
    const auto titleMusic = s.events("music", "file", kTitleMusic);
    ASSERT_FALSE(titleMusic.empty());
    EXPECT_FALSE(titleMusic.front()->flag("loop"));

    // Five seconds later the hand shows at its start and slides down-left for a second; then the
    // carousel turns one step towards the next index, as a downward swipe does.
    ASSERT_TRUE(s.waitUntil([&](const SeenNode&) { return hand(s)->visible; }, 6, kFrame));
    EXPECT_NEAR(s.now() - shown, 12, kWithinAFrame);
    expectAt(hand(s), {982, 252, -1, 40}, "hand at its start");
    ASSERT_TRUE(s.waitUntil([&](const SeenNode&) { return front(s) != 1; }, 2, kFrame));
    expectAt(hand(s), {780, 132, -1, 40}, "hand at its end");
    EXPECT_NEAR(s.now() - shown, 13, kWithinAFrame);
    ASSERT_TRUE(s.waitUntil([&](const SeenNode&) { return front(s) == 2; }, 1, kFrame));
    EXPECT_NEAR(s.now() - shown, 13.3, kWithinAFrame);
    expectAt(animal(s, 3), {1185, 410, 0.4f, 10}, "entering from below");

    // Every five seconds again, until the child's own swipe ends the hints.
    ASSERT_TRUE(s.waitUntil([&](const SeenNode&) { return front(s) == 3; }, 6, kFrame));
    EXPECT_NEAR(s.now() - shown, 18.3, kWithinAFrame);
    s.wait(0.2);
    turn(s, -1);
    EXPECT_EQ(front(s), 2);
    EXPECT_FALSE(hand(s)->visible);
    s.wait(11);
    EXPECT_EQ(front(s), 2) << "no hint after the first swipe";
    EXPECT_FALSE(hand(s)->visible);
}

TEST(MainScreenNumbers, SwipesTurnThroughTheSlotsOnlyBeyondEightyPoints) {
    RunnerSession s(launchArgs());
    arriveIdle(s);
    struct Move {
        int dy;
        int frontAfter;
    };
    // A downward move past 80 points brings the next index forward, an upward one the previous.
    const Move moves[] = {{80, 1}, {-80, 1}, {-81, 2}, {81, 1}, {81, 0}, {81, 7}, {-81, 0}, {-200, 1}};
    for (const Move& m : moves) {
        SCOPED_TRACE("move of " + std::to_string(m.dy));
        s.send("down 900 400");
        s.send("move 900 " + std::to_string(400 + m.dy));
        s.wait(0.45);
        s.send("up 900 " + std::to_string(400 + m.dy));
        EXPECT_EQ(front(s), m.frontAfter);
    }

    // One step downward from the lion: every animal's end slot, and the new front rocking from
    // 0.4 s on.
    s.send("down 900 400");
    const double start = s.now();
    s.send("move 900 300");
    s.wait(0.3 - kFrame);
    expectAt(animal(s, 0), {150, -400, 0.7f, -20}, "gone low");
    expectAt(animal(s, 1), {323, -140, 0.7f, -10}, "lower left");
    expectAt(animal(s, 2), {700, 234, 1, 0}, "front");
    expectAt(animal(s, 3), {1185, 410, 0.4f, 10}, "upper right from below");
    expectAt(animal(s, 4), {1500, 506, 0.65f, 0}, "parked");
    s.send("up 900 300");
    ASSERT_TRUE(s.waitUntil([&](const SeenNode&) { return animal(s, 2)->rot > 0; }, 1, kFrame));
    EXPECT_NEAR(s.now() - start, 0.4 + kFrame, kWithinAFrame);
    s.wait(1 - kFrame);
    EXPECT_NEAR(animal(s, 2)->rot, 10, 0.2f);

    // One step upward: back to the lion, the dog up right at 430 and the cat gone high.
    turn(s, -1);
    expectAt(animal(s, 1), {700, 234, 1, animal(s, 1)->rot}, "front again");
    expectAt(animal(s, 2), {1185, 430, 0.4f, 10}, "upper right");
    expectAt(animal(s, 3), {1500, 516, 0.4f, 20}, "gone high");
    expectAt(animal(s, 0), {323, -140, 0.7f, -10}, "lower left from below");

    // A touch begun during a turn is ignored, even a tap on the animal coming to the front.
    s.drag({900, 500}, {900, 300}, 0.05);
    s.tap({700, 300});
    s.wait(0.6);
    EXPECT_EQ(s.effectPlays(kClick), 0u);
    EXPECT_EQ(front(s), 2);
}

TEST(MainScreenNumbers, ATapTravelsAtMostFortyNinePoints) {
    for (int dy : {49, -49, 50, -50}) {
        SCOPED_TRACE("tap travelling " + std::to_string(dy));
        RunnerSession s(launchArgs());
        arriveIdle(s);
        s.send("down 700 300");
        s.send("up 700 " + std::to_string(300 + dy));
        s.wait(0.1);
        EXPECT_EQ(s.effectPlays(kClick), std::abs(dy) <= 49 ? 1u : 0u);
        EXPECT_EQ(s.events("scene", "scene", "LoadingLayer").size(), std::abs(dy) <= 49 ? 1u : 0u);
    }
}

// The ground as the tester expects it: each band's track of five key points.
struct KeyPoint {
    int x, y;
    float scale, rot;
};
struct Band {
    int z, speed;
    const char* pictures;
    engine::Vec2 anchor;
    std::array<KeyPoint, 5> k;
    int rightLimit, rightReentry, leftLimit, leftReentry;
};
const Band kNear{10,
                 9,
                 "main/item1_",
                 {0.5f, 0},
                 {{{1118, 436, 0.65f, -2},
                   {890, 368, 0.8f, -9},
                   {670, 300, 0.9f, -15},
                   {410, 180, 0.8f, -25},
                   {182, 78, 0.65f, -35}}},
                 2074,
                 -296,
                 -774,
                 1596};
const Band kMiddle{5,
                   4,
                   "main/item2_",
                   {0.5f, 0},
                   {{{1118, 448, 0.7f, -2},
                     {890, 428, 0.95f, -9},
                     {640, 370, 1.0f, -15},
                     {410, 249, 0.95f, -25},
                     {182, 88, 0.92f, -35}}},
                   1960,
                   -148,
                   -670,
                   1438};
const Band kFar{1,
                2,
                "main/item3_",
                {0.5f, 0.5f},
                {{{1032, 737, 0.92f, -7},
                  {831, 697, 0.95f, -15},
                  {515, 657, 1.0f, -20},
                  {222, 543, 0.9f, -30},
                  {55, 440, 0.7f, -40}}},
                1631,
                -178,
                -578,
                1231};

// Below its last key point a near item sinks this many times steeper than the last segment.
constexpr double kNearSinkSteepness = 1.7;

Slot onTrack(const Band& band, int x) {
    const auto& k = band.k;
    size_t a = x >= k[1].x ? 0 : x >= k[2].x ? 1 : x >= k[3].x ? 2 : 3;
    const KeyPoint& A = k[a];
    const KeyPoint& B = k[a + 1];
    const float t = static_cast<float>(x - B.x) / static_cast<float>(A.x - B.x);
    const float drop = static_cast<float>(B.y - A.y) * t;
    Slot s{static_cast<float>(x), 0, B.scale - (B.scale - A.scale) * t, B.rot - (B.rot - A.rot) * t};
    if (x > k[0].x && &band != &kFar) {
        s.y = static_cast<float>(k[0].y);
        s.scale = k[0].scale;
    } else if (&band == &kNear && x < k[4].x) {
        s.y = static_cast<float>(static_cast<int>(B.y - static_cast<double>(drop) * kNearSinkSteepness));
    } else {
        s.y = static_cast<float>(static_cast<int>(static_cast<float>(B.y) - drop));
    }
    return s;
}

std::vector<const SeenNode*> bandItems(const RunnerSession& s, const Band& band) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : screen(s)->children)
        if (c.cls == "ItemSprite" && c.z == band.z)
            out.push_back(&c);
    return out;
}

TEST(MainScreenNumbers, GroundItemsRideTheirTracksEveryFrameOfATurnAndReenterOnTheOtherSide) {
    RunnerSession s(launchArgs());
    arriveIdle(s);
    const std::array<const Band*, 3> bands{&kNear, &kMiddle, &kFar};
    // Each band's items by track position, in list order, as the screen first shows them.
    const std::array<std::vector<int>, 3> initial{
        {{1596, 1118, 640, 172, -306}, {1460, 960, 330, -170}, {1231, 831, 222, -178}}};
    std::array<std::vector<int>, 3> xs = initial;
    std::vector<char> nearVariants;

    auto checkAll = [&](const std::string& when) {
        for (size_t b = 0; b < bands.size(); ++b) {
            const Band& band = *bands[b];
            auto items = bandItems(s, band);
            ASSERT_EQ(items.size(), xs[b].size()) << when << " band z " << band.z;
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string what =
                    when + " band z " + std::to_string(band.z) + " item " + std::to_string(i);
                expectAt(items[i], onTrack(band, xs[b][i]), what);
                EXPECT_EQ(items[i]->anchor.x, band.anchor.x) << what;
                EXPECT_EQ(items[i]->anchor.y, band.anchor.y) << what;
                EXPECT_EQ(items[i]->frame.rfind(band.pictures, 0), 0u) << what;
            }
        }
    };
    checkAll("at rest");
    // The fixed pictures of the initial items.
    {
        auto near = bandItems(s, kNear);
        EXPECT_EQ(near[1]->frame, "main/item1_0.png");
        EXPECT_EQ(near[2]->frame, "main/item1_1.png");
        EXPECT_EQ(near[3]->frame, "main/item1_2.png");
        for (const Band* band : {&kMiddle, &kFar}) {
            auto items = bandItems(s, *band);
            EXPECT_EQ(items[1]->frame, std::string(band->pictures) + "0.png");
            EXPECT_EQ(items[2]->frame, std::string(band->pictures) + "1.png");
        }
    }

    const std::string turns = std::string(10, 'L') + std::string(20, 'R');
    for (size_t n = 0; n < turns.size() && !HasFailure(); ++n) {
        const bool right = turns[n] == 'R';
        s.send("down 900 400");
        s.send(right ? "move 900 481" : "move 900 319");
        // The turn lasts 24 frames; the swipe's own frame is the first.
        for (int frame = 1; frame <= 24 && !HasFailure(); ++frame) {
            if (frame > 1)
                s.send("frames 1");
            for (size_t b = 0; b < bands.size(); ++b) {
                const Band& band = *bands[b];
                for (int& x : xs[b]) x += right ? band.speed : -band.speed;
                for (size_t i = 0; i < xs[b].size(); ++i) {
                    const int x = xs[b][i];
                    if (x >= band.rightLimit || x <= band.leftLimit) {
                        xs[b].erase(xs[b].begin() + static_cast<long>(i));
                        xs[b].push_back(x >= band.rightLimit ? band.rightReentry : band.leftReentry);
                        if (b == 0)
                            nearVariants.push_back(bandItems(s, kNear).back()->frame.at(11));
                        break;
                    }
                }
            }
            checkAll("turn " + std::to_string(n) + " frame " + std::to_string(frame));
        }
        s.send("up 900 400");
        s.send("frames 3");
        checkAll("after turn " + std::to_string(n));
    }
    ASSERT_GE(nearVariants.size(), 6u);
    EXPECT_NE(nearVariants.front(), '0') << "the first replacement follows picture 0";
    for (size_t i = 1; i < nearVariants.size(); ++i)
        EXPECT_NE(nearVariants[i], nearVariants[i - 1]) << "replacement " << i;
}

TEST(MainScreenNumbers, EachAnimalInFrontOpensItsGameAndIsInFrontAgainOnTheWayHome) {
    struct Game {
        int index;
        const char* event;
        const char* layer;
    };
    // In the order a downward swipe brings them forward from the lion.
    const Game games[] = {{1, "liongame", "TuffleLionlayer"}, {2, "doggame", "DogLayer"},
                          {3, "catgame", "CatLayer"},         {4, "wormgame", "TuffleWormlayer"},
                          {5, "elegame", "ElephantLayer"},    {6, "crocgame", "CrocodileLayer"},
                          {7, "alpacagame", "AlpacaLayer"},   {0, "mousegame", "MouseLayer"}};
    RunnerSession s(launchArgs());
    arriveIdle(s);
    MainScreenRoute route(s);
    for (const Game& g : games) {
        SCOPED_TRACE(g.layer);
        ASSERT_EQ(front(s), g.index);
        const size_t mark = s.send("down 700 300");
        s.send("up 700 300");
        const double tapped = s.now();
        ASSERT_TRUE(route.waitForLayer(g.layer));
        size_t clicks = 0;
        double loaderShown = -1, event = -1;
        size_t events = 0;
        for (const auto* e : s.eventsSince(mark)) {
            if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == kClick)
                ++clicks;
            if (e->ev() == "scene" && e->str("scene") == "LoadingLayer" && loaderShown < 0)
                loaderShown = e->t();
            if (e->ev() == "host" && e->str("call") == "sendMSG_UmengEvent") {
                ++events;
                EXPECT_EQ(e->str("arg"), g.event);
                event = e->t();
            }
        }
        EXPECT_EQ(clicks, 1u);
        EXPECT_EQ(events, 1u);
        EXPECT_NEAR(loaderShown - tapped, kFrame, kWithinAFrame);
        EXPECT_NEAR(event - loaderShown, 0.6, kWithinAFrame);

        const size_t home = s.events().size();
        ASSERT_TRUE(route.leaveByBackButton(kBackButton));
        s.wait(0.4);
        EXPECT_EQ(front(s), g.index);
        EXPECT_EQ(s.tree().showing("main/title.png"), nullptr);
        size_t mainMusic = 0;
        for (const auto* e : s.eventsSince(home))
            if (e->ev() == "music" && e->str("op") == "play" && e->str("file") == kMainMusic &&
                e->flag("loop"))
                ++mainMusic;
        EXPECT_EQ(mainMusic, 1u);
        turn(s, 1);
    }
    s.wait(6);
    EXPECT_FALSE(hand(s)->visible) << "no hint on a later visit";
}

// The castle square as the screen shows it at the touch: 150 points a side, its lower left 20
// points left of and 80 above the swaying picture's centre.
engine::Vec2 inCastleSquare(const RunnerSession& s, float dx, float dy) {
    const engine::Rect box = screen(s)->childByTag(kSwayingTag)->box;
    return {box.getMidX() - 20 + dx, box.getMidY() + 80 + dy};
}

TEST(MainScreenNumbers, TheCastleSquareOpensTheQuizOnlyInsideIt) {
    struct Point {
        float dx, dy;
        bool opens;
    };
    const Point points[] = {{0.5f, 0.5f, true}, {149.5f, 149.5f, true}, {-0.5f, 75, false},
                            {75, -0.5f, false}, {150.5f, 75, false},    {75, 150.5f, false}};
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.dx) + "," + std::to_string(p.dy));
        RunnerSession s(launchArgs());
        arriveIdle(s);
        tapAimed(s, [&](const RunnerSession& r) { return inCastleSquare(r, p.dx, p.dy); });
        s.wait(0.7);
        EXPECT_EQ(s.effectPlays(kClick), p.opens ? 1u : 0u);
        EXPECT_EQ(s.runningLayer(), p.opens ? "ZVCastleLayer" : "MainLayer");
        EXPECT_TRUE(s.events("host", "call", "sendMSG_UmengEvent").empty());
    }
}

TEST(MainScreenNumbers, TheCaveTheCharacterAndTheBackKey) {
    RunnerSession s(launchArgs());
    arriveIdle(s);
    // The character asks the host for its advertisement.
    s.tap(screen(s)->childByTag(kCharacterTag)->centre());
    EXPECT_EQ(s.events("host", "call", "sendMSG_showAD").size(), 1u);
    EXPECT_EQ(s.effectPlays(kClick), 0u);

    // The back key asks the host to confirm; a cancel leaves the screen as it was.
    s.send("back");
    EXPECT_EQ(s.events("host", "call", "sendMSG_ColoseAPPDialog").size(), 1u);
    s.send("quit-cancel");
    s.wait(0.5);
    EXPECT_EQ(front(s), 1);
    turn(s, 1);
    EXPECT_EQ(front(s), 2);

    // The cave grows while pressed and opens the maze even in the middle of a turn.
    s.drag({900, 500}, {900, 300}, 0.05);
    s.send("down 1109 110");
    s.wait(0.15);
    const SeenNode* cave = screen(s)->first([](const SeenNode& n) { return n.tag == kCaveTag; });
    ASSERT_NE(cave, nullptr);
    EXPECT_NEAR(cave->sx, 1.2f, kDumped);
    const size_t mark = s.send("up 1109 110");
    MainScreenRoute route(s);
    ASSERT_TRUE(route.waitForLayer("MazeLayer"));
    EXPECT_EQ(s.effectPlays(kClick), 1u);
    double loader = -1, maze = -1;
    for (const auto* e : s.eventsSince(mark))
        if (e->ev() == "scene")
            (e->str("scene") == "LoadingLayer" ? loader : maze) = e->t();
    EXPECT_NEAR(maze - loader, 0.6, kWithinAFrame);
    EXPECT_TRUE(s.events("host", "call", "sendMSG_UmengEvent").empty());

    // Home from the maze, the animal the turn brought forward is in front; a confirmed quit ends.
    ASSERT_TRUE(route.leaveByBackButton("iPad/PublicLayer/image/niou_0002.png"));
    s.wait(0.4);
    EXPECT_EQ(front(s), 3);
    s.send("back");
    s.send("quit-confirm");
    EXPECT_EQ(s.events("exit").size(), 1u);
    EXPECT_EQ(s.finish(), 0);
}

}  // namespace
