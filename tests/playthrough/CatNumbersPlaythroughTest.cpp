// The cat game's numbers checked through the real runner, as an outside tester checks them: opened
// from the main screen, the screen dumped every frame, and every drop, fall, catch, sound and delay
// read back from the dumps and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCatPicture = "main/4.png";
constexpr const char* kFoodFrame = "s36food.png";
constexpr const char* kBombPicture = "iPad/Tuffle/CatLayer/images/boom.png";
constexpr const char* kBlackCatPicture = "iPad/Tuffle/CatLayer/images/blackCat.png";
constexpr const char* kHandFrame = "s36catHand.png";
constexpr const char* kWordFrame = "s36word1.png";
constexpr const char* kMusic = "iPad/Tuffle/CatLayer/audio/bread_music.mp3";
constexpr const char* kDisappearSound = "iPad/Tuffle/CatLayer/audio/s36disappear.wav";
constexpr const char* kWordSound = "iPad/Tuffle/CatLayer/audio/s36hamburger.mp3";
constexpr const char* kCatchSound = "s36get1.mp3";
constexpr const char* kHappySound = "iPad/Tuffle/CatLayer/audio/s36success.wav";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr int kBombTag = 777;
constexpr int kHandTag = 1999;
constexpr int kBlackTag = 2000;
constexpr float kCatStartX = 736;
constexpr float kCatY = 171;
constexpr float kDropTop = 800;
constexpr float kDropBottom = 190;
constexpr double kFrame = 1.0 / 60;
// Times are read between trace stamps of three decimals, and a step that begins inside a frame may
// be shown from that frame or the next: a delay reads within a frame of its length.
constexpr double kWithinAFrame = kFrame + 0.002;

// Where the k-th caught piece lies on the tray, in the cat's space, and its tilt: the pack's
// position list halved and moved 10 towards the middle.
struct TrayPlace {
    float x, y, rot;
};
constexpr std::array<TrayPlace, 10> kTray{{{38, 205, -12},
                                           {58, 205, 8},
                                           {78, 205, -4},
                                           {98, 205, 15},
                                           {118, 205, 0},
                                           {48, 220, 10},
                                           {68, 220, -8},
                                           {88, 220, 5},
                                           {108, 220, -15},
                                           {128, 220, 3}}};

const SeenNode* catOf(const SeenNode& tree) {
    const SeenNode* layer = tree.byClass("CatLayer");
    if (!layer)
        return nullptr;
    for (const SeenNode& c : layer->children)
        if (c.z == 3 && c.frame.rfind("s36cat", 0) == 0)
            return &c;
    return nullptr;
}

std::vector<const SeenNode*> falling(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    if (const SeenNode* layer = tree.byClass("CatLayer"))
        for (const SeenNode& c : layer->children)
            if (c.frame == kFoodFrame || c.frame == kBombPicture)
                out.push_back(&c);
    return out;
}

std::vector<const SeenNode*> tray(const SeenNode& cat) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : cat.children)
        if (c.frame == kFoodFrame)
            out.push_back(&c);
    return out;
}

std::vector<const TraceEvent*> plays(const std::vector<const TraceEvent*>& events, const std::string& file) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
            out.push_back(e);
    return out;
}

// One falling piece as the dumps showed it, from its first frame to its last.
struct Piece {
    bool bomb = false;
    float x = 0;
    int tag = 0, z = 0;
    double seen = 0;     // first frame it showed
    float firstY = 0;    // where it showed then
    double bottom = -1;  // first frame at the bottom
    double gone = -1;    // first frame without it
    float lastY = 0;
    bool caught() const { return gone > 0 && lastY > kDropBottom + 0.5f; }
};

class CatNumbers : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        opened = s.events().size();
        auto told = route.openAnimalGame(kCatPicture, "CatLayer", "catgame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
    }

    // Follows the pieces of the latest dump into `pieces`.
    void follow() {
        std::map<std::pair<bool, float>, const SeenNode*> now;
        for (const SeenNode* n : falling(s.tree())) now[{n->frame == kBombPicture, n->x}] = n;
        for (auto& [key, index] : live) {
            Piece& p = pieces[index];
            auto found = now.find(key);
            if (found == now.end()) {
                p.gone = s.now();
                continue;
            }
            p.lastY = found->second->y;
            if (p.bottom < 0 && p.lastY <= kDropBottom)
                p.bottom = s.now();
        }
        std::erase_if(live, [&](const auto& entry) { return pieces[entry.second].gone > 0; });
        for (auto& [key, n] : now) {
            if (live.count(key))
                continue;
            Piece p;
            p.bomb = key.first;
            p.x = n->x;
            p.tag = n->tag;
            p.z = n->z;
            p.seen = s.now();
            p.firstY = p.lastY = n->y;
            live[key] = pieces.size();
            pieces.push_back(p);
        }
    }

    RunnerSession s{{"--seed", std::to_string(GetParam())}};
    size_t opened = 0;
    double built = 0;
    std::vector<Piece> pieces;
    std::map<std::pair<bool, float>, size_t> live;
};

class CatLeftAlone : public CatNumbers {};
class CatPlayed : public CatNumbers {};

}  // namespace

TEST_P(CatLeftAlone, BuildsItsSceneAndMusicThenDropsFiftyPiecesOnTheirTimetableWalksOnceAndWins) {
    const SeenNode* layer = s.tree().byClass("CatLayer");
    ASSERT_NE(layer, nullptr);
    struct Scenery {
        const char* frame;
        int z;
        float sx, sy;
    };
    for (const Scenery& want : {Scenery{"s36bg2.png", 1, 1.5f, 1}, Scenery{"s36bg3.png", 2, 1.3f, 1.3f}}) {
        const SeenNode* n = layer->showing(want.frame);
        ASSERT_NE(n, nullptr) << want.frame;
        EXPECT_EQ(n->z, want.z);
        EXPECT_FLOAT_EQ(n->x, 640);
        EXPECT_FLOAT_EQ(n->y, 384);
        EXPECT_FLOAT_EQ(n->sx, want.sx);
        EXPECT_FLOAT_EQ(n->sy, want.sy);
    }
    const SeenNode* cat = catOf(s.tree());
    ASSERT_NE(cat, nullptr);
    EXPECT_FLOAT_EQ(cat->x, kCatStartX);
    EXPECT_FLOAT_EQ(cat->y, kCatY);
    EXPECT_EQ(cat->frame, "s36cat1.png");
    const SeenNode* hand = cat->childByTag(kHandTag);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->frame, kHandFrame);
    EXPECT_EQ(hand->z, 2);
    EXPECT_FLOAT_EQ(hand->x, 125);
    EXPECT_FLOAT_EQ(hand->y, 24);
    EXPECT_FLOAT_EQ(hand->sx, 0.7f);
    EXPECT_FALSE(hand->visible);
    const SeenNode* black = cat->childByTag(kBlackTag);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->frame, kBlackCatPicture);
    EXPECT_EQ(black->z, 0);
    EXPECT_FLOAT_EQ(black->anchor.x, 0);
    EXPECT_FLOAT_EQ(black->anchor.y, 0);
    EXPECT_FALSE(black->visible);
    const SeenNode* back = layer->childByTag(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cls, "Menu");
    EXPECT_EQ(back->z, 999);

    // The music: whatever played is stopped when the game is built, its tune preloaded, and played
    // in a loop once the game is on the stage.
    std::vector<std::string> music;
    for (const TraceEvent* e : s.eventsSince(opened))
        if (e->ev() == "music")
            music.push_back(e->str("op") + (e->has("file") ? " " + e->str("file") : "") +
                            (e->has("loop") && e->flag("loop") ? " loop" : ""));
    EXPECT_EQ(music, (std::vector<std::string>{"stop", std::string("preload ") + kMusic, "stop",
                                               std::string("play ") + kMusic + " loop"}));

    // Left alone, frame by frame, until the win screen shows.
    std::vector<std::pair<double, float>> catX;
    double handShown = -1;
    double winShown = -1;
    const double limit = s.now() + 100;
    while (s.now() < limit) {
        s.send("frames 1");
        if (s.tree().byClass("SKWinLayer")) {
            winShown = s.now();
            break;
        }
        follow();
        const SeenNode* c = catOf(s.tree());
        ASSERT_NE(c, nullptr);
        catX.push_back({s.now(), c->x});
        if (handShown < 0 && c->childByTag(kHandTag)->visible)
            handShown = s.now();
    }
    ASSERT_GT(winShown, 0) << "no win within 100 s";

    // The timetable: the first piece 0.2 s after the build, then 1.6 s apart while one to nine
    // pieces of food have fallen (a 1.5 s wait on a 0.2 s timer), 1.2 s from the tenth on.
    ASSERT_FALSE(pieces.empty());
    EXPECT_NEAR(pieces[0].seen - built, 0.2, kWithinAFrame);
    int food = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i) + (p.bomb ? " (bomb)" : ""));
        if (i < 5) {
            EXPECT_FALSE(p.bomb) << "the first five are food";
        }
        if (!p.bomb)
            ++food;
        EXPECT_EQ(p.tag, p.bomb ? kBombTag : -1);
        EXPECT_EQ(p.z, 3);
        EXPECT_GE(p.x, 100);
        EXPECT_LT(p.x, 900);
        EXPECT_LE(p.firstY, kDropTop);
        EXPECT_GT(p.firstY, kDropTop - 15) << "shown from the top";
        if (i + 1 < pieces.size()) {
            EXPECT_NEAR(pieces[i + 1].seen - p.seen, food >= 10 ? 1.2 : 1.6, kWithinAFrame);
        }
        if (!p.caught() && p.gone > 0) {
            const double fall = food > 25 ? 1.0 : 3 - 0.08 * food;
            ASSERT_GT(p.bottom, 0);
            EXPECT_NEAR(p.bottom - p.seen, fall, kWithinAFrame) << "falls faster as more food has fallen";
            EXPECT_NEAR(p.gone - p.bottom, 0.2, kWithinAFrame) << "fades at the bottom, then goes";
        }
    }
    EXPECT_EQ(food, 50) << "the game ends after fifty pieces of food";
    size_t missed = std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.caught(); });
    EXPECT_EQ(plays(s.eventsSince(opened), kDisappearSound).size(), missed)
        << "each piece that falls by sounds";

    // The hint: 5 s after the build the hand shows and the cat walks 100 points left in 1 s, then to
    // 60 points right of where it stood in 1 s, and stays there with the hand shown.
    EXPECT_NEAR(handShown - built, 5.0, kWithinAFrame);
    auto xAt = [&](double t) {
        for (auto& [when, x] : catX)
            if (when >= t - 0.001)
                return x;
        return catX.back().second;
    };
    EXPECT_FLOAT_EQ(xAt(built + 5.0 - kFrame), kCatStartX);
    EXPECT_NEAR(xAt(built + 6.0), kCatStartX - 100, 3);
    const float settled = kCatStartX + 60;
    EXPECT_FLOAT_EQ(xAt(built + 7.0 + kWithinAFrame), settled);
    EXPECT_FLOAT_EQ(catX.back().second, settled) << "the hint walks once";
    EXPECT_TRUE(catOf(s.tree())->childByTag(kHandTag)->visible) << "the hand stays";

    // Standing still, the cat catches a piece of food whose box meets the 110-point catch line 37
    // points left of its middle, and a bomb that meets the 192-point zone from its left edge; a
    // bomb makes it black for 2 s, and nothing is caught meanwhile.
    std::vector<double> bombsCaught;
    for (const Piece& p : pieces)
        if (p.bomb && p.caught())
            bombsCaught.push_back(p.gone);
    auto blackDuring = [&](double from, double to) {
        return std::any_of(bombsCaught.begin(), bombsCaught.end(),
                           [=](double b) { return to >= b - 0.001 && from < b + 2.0 + kWithinAFrame; });
    };
    const SeenNode* standing = catOf(s.tree());
    ASSERT_NE(standing, nullptr);
    const float zoneLeft = standing->box.getMinX();
    int foodCaught = 0;
    for (const Piece& p : pieces) {
        if (p.seen < built + 7.0)
            continue;
        SCOPED_TRACE(std::string(p.bomb ? "bomb" : "food") + " at x " + std::to_string(p.x));
        const float halfWidth = p.bomb ? 40 : 35;
        const bool under = p.bomb ? p.x + halfWidth >= zoneLeft && p.x - halfWidth <= zoneLeft + 192
                                  : std::fabs(p.x - (settled - 37)) < 55 + halfWidth;
        if (!under) {
            EXPECT_FALSE(p.caught());
        } else if (p.caught() && !p.bomb) {
            EXPECT_FALSE(blackDuring(p.gone - kFrame, p.gone - kFrame)) << "caught by a black cat";
        } else if (!p.caught() && !p.bomb) {
            EXPECT_TRUE(blackDuring(p.bottom - 0.6, p.bottom)) << "passed a cat that could catch";
        }
    }
    for (const Piece& p : pieces) foodCaught += p.caught() && !p.bomb;

    // Caught food lies on the tray at the places of the list, the first three show and say the word.
    const SeenNode* end = catOf(s.tree());
    ASSERT_NE(end, nullptr);
    auto onTray = tray(*end);
    ASSERT_EQ(onTray.size(), static_cast<size_t>(foodCaught));
    for (size_t k = 0; k < onTray.size(); ++k) {
        const TrayPlace& place = kTray[k % kTray.size()];
        EXPECT_FLOAT_EQ(onTray[k]->x, place.x) << k;
        EXPECT_FLOAT_EQ(onTray[k]->y, place.y) << k;
        EXPECT_FLOAT_EQ(onTray[k]->rot, place.rot) << k;
    }
    auto events = s.eventsSince(opened);
    EXPECT_EQ(plays(events, kCatchSound).size(), static_cast<size_t>(foodCaught));
    EXPECT_EQ(plays(events, kWordSound).size(), std::min<size_t>(3, foodCaught));
    auto words = s.tree().byClass("CatLayer")->all([](const SeenNode& n) { return n.frame == kWordFrame; });
    EXPECT_EQ(words.size(), std::min<size_t>(3, foodCaught));
    for (const SeenNode* w : words) {
        EXPECT_FLOAT_EQ(w->x, 500);
        EXPECT_FLOAT_EQ(w->y, 518);
        EXPECT_EQ(w->z, 10);
        EXPECT_EQ(w->opacity, 0) << "faded, and left in place";
    }

    // The end: 2.5 s after the fiftieth piece of food the cat celebrates, 3.0 s later the win screen.
    double lastFood = 0;
    for (const Piece& p : pieces)
        if (!p.bomb)
            lastFood = p.seen;
    EXPECT_LE(pieces.back().seen, lastFood + 0.001) << "nothing drops after the fiftieth piece of food";
    auto happy = plays(events, kHappySound);
    ASSERT_EQ(happy.size(), 1u);
    EXPECT_NEAR(happy.front()->t() - lastFood, 2.5, kWithinAFrame);
    EXPECT_NEAR(winShown - happy.front()->t(), 3.0, kWithinAFrame);
    auto win = plays(s.eventsSince(opened), kWinSound);
    ASSERT_EQ(win.size(), 1u);
    const double buttons = [&] {
        const double until = s.now() + 4;
        while (s.now() < until && !s.tree().showing(kReplayPicture)) s.send("frames 1");
        return s.now();
    }();
    EXPECT_NEAR(buttons - win.front()->t(), 3.5, kWithinAFrame);
    const int happyId = static_cast<int>(happy.front()->num("id"));
    bool cut = false;
    for (const TraceEvent* e : s.eventsSince(opened))
        if (e->ev() == "effect" && e->str("op") == "stop" && e->num("id") == happyId)
            cut = std::fabs(e->t() - win.front()->t() - 3.0) < kWithinAFrame;
    EXPECT_TRUE(cut) << "the celebration sound, recorded last, is cut 3 s after the win screen";
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

TEST_P(CatPlayed,
       DragsSidewaysRefusesABlackCatsTouchesAndCelebratesTwoAndAHalfSecondsAfterTheFifteenthCatch) {
    // A finger on the cat starts its walk; the cat follows the finger's x only; lifting the finger
    // stops the walk.
    const SeenNode* cat = catOf(s.tree());
    ASSERT_NE(cat, nullptr);
    engine::Vec2 finger = cat->centre();
    s.send("down " + std::to_string(finger.x) + " " + std::to_string(finger.y));
    s.wait(0.3);
    EXPECT_NE(catOf(s.tree())->frame, "s36cat1.png") << "the cat walks while held";
    finger = {500, 400};
    s.send("move 500 400");
    EXPECT_FLOAT_EQ(catOf(s.tree())->x, 500);
    EXPECT_FLOAT_EQ(catOf(s.tree())->y, kCatY);
    s.send("up 500 400");
    const std::string stoppedOn = catOf(s.tree())->frame;
    s.wait(0.5);
    EXPECT_EQ(catOf(s.tree())->frame, stoppedOn) << "the walk stops with the finger";

    // The child plays on: the cat's middle is slid under the lowest piece of food; bombs are
    // dodged, and the first one that blackens the cat is met with a fresh touch that must be refused.
    cat = catOf(s.tree());
    finger = cat->centre();
    s.send("down " + std::to_string(finger.x) + " " + std::to_string(finger.y));
    bool refusedWhileBlack = false, triedWhileBlack = false;
    double fifteenth = -1;
    const double limit = s.now() + 90;
    while (s.now() < limit && fifteenth < 0) {
        cat = catOf(s.tree());
        ASSERT_NE(cat, nullptr);
        if (tray(*cat).size() >= 15) {
            fifteenth = s.now();
            break;
        }
        const bool black = cat->childByTag(kBlackTag)->visible;
        if (black && !triedWhileBlack) {
            triedWhileBlack = true;
            const float stuck = cat->x;
            s.send("up " + std::to_string(finger.x) + " " + std::to_string(finger.y));
            s.send("down " + std::to_string(stuck) + " " + std::to_string(kCatY));
            s.wait(2.1);
            s.send("move " + std::to_string(stuck + 80) + " " + std::to_string(kCatY));
            refusedWhileBlack = catOf(s.tree())->x == stuck;
            s.send("up " + std::to_string(stuck + 80) + " " + std::to_string(kCatY));
            finger = catOf(s.tree())->centre();
            s.send("down " + std::to_string(finger.x) + " " + std::to_string(finger.y));
            continue;
        }
        float target = cat->x;
        const SeenNode* lowest = nullptr;
        for (const SeenNode* p : falling(s.tree()))
            if (p->frame == kFoodFrame && p->opacity == 255 && p->box.getMinY() > cat->box.getMaxY() - 30 &&
                (!lowest || p->y < lowest->y))
                lowest = p;
        if (lowest)
            target = lowest->x;
        for (const SeenNode* p : falling(s.tree()))
            if (p->frame == kBombPicture && p->y < 480 && p->y > kDropBottom + 40 &&
                std::fabs(p->x - target) < cat->box.size.width / 2 + 60)
                target = p->x < 640 ? p->x + 320 : p->x - 320;
        target = std::clamp(target, cat->box.size.width / 2, 1280 - cat->box.size.width / 2);
        finger.x = cat->x + std::clamp(target - cat->x, -40.0f, 40.0f);
        s.send("move " + std::to_string(finger.x) + " " + std::to_string(finger.y));
    }
    ASSERT_GT(fifteenth, 0) << "fifteen catches within the time";
    if (triedWhileBlack) {
        EXPECT_TRUE(refusedWhileBlack) << "a touch begun on a black cat is refused";
    }

    // No piece drops after the fifteenth catch; 2.5 s later the cat celebrates and takes no touches.
    double happy = -1;
    while (s.now() < fifteenth + 3.5 && happy < 0) {
        s.send("frames 1");
        for (const SeenNode* p : falling(s.tree()))
            EXPECT_LT(p->y, kDropTop - 1) << "a drop after the 15th catch";
        auto sound = plays(s.eventsSince(opened), kHappySound);
        if (!sound.empty())
            happy = sound.front()->t();
    }
    ASSERT_GT(happy, 0);
    EXPECT_NEAR(happy - fifteenth, 2.5, kWithinAFrame);
    const float standing = catOf(s.tree())->x;
    s.send("move " + std::to_string(finger.x + 200) + " " + std::to_string(finger.y));
    EXPECT_FLOAT_EQ(catOf(s.tree())->x, standing) << "touches are off from the celebration on";
    s.send("up " + std::to_string(finger.x + 200) + " " + std::to_string(finger.y));
    // The celebration shows its frames from the frame after it starts; after its 2.0 s the cat
    // keeps its last frame through the half-second pause.
    std::vector<std::string> frames;
    while (s.now() < happy + 2.3) {
        frames.push_back(catOf(s.tree())->frame);
        s.send("frames 1");
    }
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    frames.erase(frames.begin(), std::find(frames.begin(), frames.end(), "s36cat9.png"));
    const std::vector<std::string> round{"s36cat9.png", "s36cat10.png", "s36cat11.png", "s36cat12.png",
                                         "s36cat1.png"};
    std::vector<std::string> four;
    for (int i = 0; i < 4; ++i) four.insert(four.end(), round.begin(), round.end());
    EXPECT_EQ(frames, four) << "four rounds of the happy frames in 2.0 s";
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.byClass("SKWinLayer") != nullptr; }, 2, kFrame));
    auto win = plays(s.eventsSince(opened), kWinSound);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win.front()->t() - happy, 3.0, kWithinAFrame);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CatLeftAlone, ::testing::Values(1, 6),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
INSTANTIATE_TEST_SUITE_P(Seeds, CatPlayed, ::testing::Values(3, 8),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
