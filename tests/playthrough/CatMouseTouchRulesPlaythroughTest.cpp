// Touch rules of the cat and mouse games checked through the real runner, opened from the main screen
// and aimed from the dumps: a finger put down on the blackened cat is refused for as long as it
// stays down, while a new finger drags the cat again; a tap where two hanging acorns overlap takes the
// one that hangs first, whichever is drawn on top; and the game's back button still leads home from
// under the win screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCatPicture = "main/4.png";
constexpr const char* kMousePicture = "main/1.png";
constexpr const char* kCatFramePrefix = "s36cat";
constexpr const char* kHandFrame = "s36catHand.png";
constexpr const char* kBombPicture = "iPad/Tuffle/CatLayer/images/boom.png";
constexpr const char* kBlackCatPicture = "iPad/Tuffle/CatLayer/images/blackCat.png";
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";
constexpr const char* kHomePicture = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";

// The cat is set this far right of a bomb's middle, so that the bomb comes down on its lower left.
constexpr float kUnderTheBomb = 20;
constexpr float kFingerStep = 40;
constexpr double kBombLimitSeconds = 30;
// The blackness lasts 2 s; its blinks are shorter than the quiet spell looked for after it.
constexpr double kBlackLimitSeconds = 4;
constexpr double kQuietSeconds = 0.5;
constexpr float kSlide = 150;
// The wobble of a tapped acorn shows within this.
constexpr double kWobbleLook = 0.1;
constexpr double kButtonsLimitSeconds = 8;

std::string point(engine::Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

const SeenNode* layerOf(const SeenNode& tree, const std::string& cls) {
    return tree.byClass(cls);
}

const SeenNode* theCat(const SeenNode& tree) {
    const SeenNode* layer = layerOf(tree, "CatLayer");
    if (!layer)
        return nullptr;
    for (const SeenNode& child : layer->children)
        if (child.frame.rfind(kCatFramePrefix, 0) == 0 && child.frame != kHandFrame)
            return &child;
    return nullptr;
}

bool catIsBlack(const SeenNode& tree) {
    const SeenNode* cat = theCat(tree);
    if (!cat)
        return false;
    return std::any_of(cat->children.begin(), cat->children.end(),
                       [](const SeenNode& n) { return n.frame == kBlackCatPicture && n.shown; });
}

const SeenNode* lowestBomb(const SeenNode& tree) {
    const SeenNode* layer = layerOf(tree, "CatLayer");
    const SeenNode* lowest = nullptr;
    if (!layer)
        return nullptr;
    for (const SeenNode& child : layer->children)
        if (child.frame == kBombPicture && child.shown && (!lowest || child.y < lowest->y))
            lowest = &child;
    return lowest;
}

// The hanging acorns, in the order the layer holds them.
std::vector<const SeenNode*> hangingAcorns(const SeenNode& tree) {
    return tree.all(
        [](const SeenNode& n) { return n.cls == "mmSprite" && n.frame == kAcornFrame && n.shown; });
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

float rotationOf(const SeenNode& tree, int tag) {
    for (const SeenNode* acorn : hangingAcorns(tree))
        if (acorn->tag == tag)
            return acorn->rot;
    return NAN;
}

}  // namespace

TEST(CatTouchRules, AFingerPutDownOnTheBlackCatIsRefusedUntilItLiftsAndANewFingerDragsAgain) {
    // With this seed no second bomb comes near the cat soon after the first.
    RunnerSession s({"--seed", "7"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kCatPicture, "CatLayer")) << s.traceText();

    // One finger slides the cat under the first bomb the screen shows and holds it there.
    const SeenNode* cat = theCat(s.tree());
    ASSERT_NE(cat, nullptr);
    engine::Vec2 finger = cat->centre();
    s.send("down " + point(finger));
    // Held without a slide the cat would walk the hint; a first slide of no length ends that.
    s.send("move " + point(finger));
    double until = s.now() + kBombLimitSeconds;
    while (!catIsBlack(s.tree()) && s.now() < until) {
        if (const SeenNode* bomb = lowestBomb(s.tree())) {
            float want = bomb->x + kUnderTheBomb;
            finger.x += std::clamp(want - finger.x, -kFingerStep, kFingerStep);
        }
        s.send("move " + point(finger));
    }
    ASSERT_TRUE(catIsBlack(s.tree())) << "no bomb came down on the cat";
    s.send("up " + point(finger));

    // A new finger on the black cat is refused: neither now nor after the blackness does it drag.
    cat = theCat(s.tree());
    ASSERT_NE(cat, nullptr);
    const float catX = cat->x;
    engine::Vec2 refused = cat->centre();
    s.send("down " + point(refused));
    // The blackness blinks; it is over once the cat has stayed itself for longer than a blink.
    double quietSince = s.now();
    double limit = s.now() + kBlackLimitSeconds;
    while (s.now() - quietSince < kQuietSeconds && s.now() < limit) {
        s.send("frames 1");
        if (catIsBlack(s.tree()))
            quietSince = s.now();
    }
    ASSERT_GE(s.now() - quietSince, kQuietSeconds) << "the cat stayed black";
    for (int step = 1; step <= 4; ++step) {
        s.send("move " + point({refused.x - kSlide * static_cast<float>(step) / 4, refused.y}));
        ASSERT_NE(theCat(s.tree()), nullptr);
        EXPECT_FLOAT_EQ(theCat(s.tree())->x, catX) << "the refused finger moved the cat";
    }
    s.send("up " + point({refused.x - kSlide, refused.y}));

    // A finger put down once the cat is itself again drags it.
    s.send("down " + point(theCat(s.tree())->centre()));
    s.send("move " + point({refused.x - kSlide, refused.y}));
    EXPECT_FLOAT_EQ(theCat(s.tree())->x, refused.x - kSlide);
    s.send("up " + point({refused.x - kSlide, refused.y}));
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

TEST(MouseTouchRules, ATapWhereTwoAcornsOverlapTakesTheOneThatHangsFirst) {
    RunnerSession s({"--seed", "1"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kMousePicture, "MouseLayer")) << s.traceText();

    // A pair whose pictures overlap, the later one (drawn on top) hanging after the earlier one.
    auto acorns = hangingAcorns(s.tree());
    const SeenNode* first = nullptr;
    const SeenNode* second = nullptr;
    for (size_t i = 0; i < acorns.size() && !first; ++i)
        for (size_t j = i + 1; j < acorns.size() && !first; ++j)
            if (overlap(acorns[i]->box, acorns[j]->box)) {
                first = acorns[i];
                second = acorns[j];
            }
    ASSERT_NE(first, nullptr) << "no two acorns overlap in this layout";
    const int firstTag = first->tag;
    const int secondTag = second->tag;
    const float firstRot = first->rot;
    const float secondRot = second->rot;
    engine::Rect a = first->box;
    engine::Rect b = second->box;
    engine::Vec2 both{(std::max(a.getMinX(), b.getMinX()) + std::min(a.getMaxX(), b.getMaxX())) / 2,
                      (std::max(a.getMinY(), b.getMinY()) + std::min(a.getMaxY(), b.getMaxY())) / 2};

    for (const SeenNode* acorn : acorns) {
        if (acorn == first)
            break;
        ASSERT_FALSE(acorn->box.containsPoint(both)) << "an acorn hanging earlier covers the spot too";
    }

    s.tap(both);
    s.wait(kWobbleLook);
    EXPECT_NE(rotationOf(s.tree(), firstTag), firstRot) << "the acorn that hangs first wobbles";
    EXPECT_EQ(rotationOf(s.tree(), secondTag), secondRot) << "the one drawn above it stays still";
    // The same spot again: the first is out of play, so now the other one reacts.
    s.tap(both);
    s.wait(kWobbleLook);
    EXPECT_NE(rotationOf(s.tree(), secondTag), secondRot);
    EXPECT_EQ(s.finish(), 0);
}

TEST(MouseTouchRules, TheBackButtonStillLeadsHomeFromUnderTheWinScreen) {
    RunnerSession s({"--seed", "2"});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kMousePicture, "MouseLayer")) << s.traceText();
    // Every acorn tapped once where it hangs (tapped ones drop or fade, so each is aimed from the first
    // screen).
    std::vector<engine::Vec2> hung;
    for (const SeenNode* acorn : hangingAcorns(s.tree())) hung.push_back(acorn->centre());
    for (engine::Vec2 at : hung) s.tap(at);
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kHomePicture) != nullptr; },
                            kButtonsLimitSeconds))
        << s.traceText();

    // The part of the back button that the win screen's main-screen button leaves free.
    const SeenNode* back = s.tree().showing(kBackPicture);
    const SeenNode* home = s.tree().showing(kHomePicture);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(home, nullptr);
    engine::Vec2 free{(back->box.getMinX() + std::min(back->box.getMaxX(), home->box.getMinX())) / 2,
                      back->box.getMidY()};
    ASSERT_FALSE(home->box.containsPoint(free));
    size_t mark = s.send("tap " + point(free));
    s.wait(1);
    auto after = s.eventsSince(mark);
    auto first = [&](const std::function<bool(const TraceEvent&)>& match) {
        return std::find_if(after.begin(), after.end(), [&](const TraceEvent* e) { return match(*e); });
    };
    auto stopAll = first([](const TraceEvent& e) { return e.ev() == "effect" && e.str("op") == "stopAll"; });
    auto click =
        first([](const TraceEvent& e) { return e.ev() == "effect" && e.str("file") == kClickSound; });
    auto fade = first([](const TraceEvent& e) { return e.ev() == "scene" && e.str("layer") == "MainLayer"; });
    ASSERT_NE(stopAll, after.end()) << "the game had recorded effects, so all of them stop";
    ASSERT_NE(click, after.end());
    ASSERT_NE(fade, after.end()) << s.traceText();
    EXPECT_LT(stopAll - after.begin(), click - after.begin());
    EXPECT_DOUBLE_EQ((*fade)->num("fade"), 0.3);
    EXPECT_EQ(s.runningLayer(), "MainLayer");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
