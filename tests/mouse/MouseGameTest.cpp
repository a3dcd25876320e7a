/*
 * Plays the acorn game through simulated taps and stepped frames, then reads back nodes, sounds
 * and log lines. The fixture opens the game, and its helpers look nodes up afresh by tag, z-order
 * or frame name, since acorns leave the layer during play. Good and bad acorns are drawn by
 * chance, so tests pick them by their flag. Times are mostly compared within one and a half
 * frames, because changes show only at frame boundaries. The placing rules are also called
 * directly with edge values, and a last fixture plays with an atlas that lacks the acorn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GamePlay.h"
#include "Tuffle/MouseLayer/MouseLayer.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

using namespace engine;
using tuffles::testing::GamePlay;

namespace {

constexpr double kFrame = 1.0 / 60;
// Acorn i has tag 10086 + i, so the ten use 10086 to 10095; the tag also decides how far a bad one
// falls.
constexpr int kFirstAcornTag = 10086;
constexpr int kAcornCount = 10;
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kWordFrame = "s38word1.png";
constexpr const char* kWordSound = "iPad/Tuffle/MouseLayer/audio/s38acorn.mp3";
constexpr const char* kMouseTouchSound = "iPad/Tuffle/MouseLayer/audio/s38mouse_koushao.wav";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kAtlas = "iPad/Tuffle/MouseLayer/images/mouse_pics.plist";
const Vec2 kMousePlace{790, 177};
// The wobble (0.36 s) and the pause after it.
constexpr double kHandled = 0.56;

// Only the start of the file names, for counting with playsStartingWith whichever of the sounds is
// played.
constexpr const char* kArrivalSounds = "iPad/Tuffle/MouseLayer/audio/s38in";
constexpr const char* kDropSounds = "iPad/Tuffle/MouseLayer/audio/s38drop";

class MousePlay : public GamePlay {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the helpers can rely on game()
        // being there.
        ASSERT_NE(openAnimalGame(GameId::Mouse, "MouseLayer"), nullptr) << h.traceText();
    }

    Layer* layer() const { return dynamic_cast<Layer*>(game()); }
    // Null once a good acorn has faded and gone, so callers that run after a tap must check it.
    mmSprite* acorn(int index) const {
        return dynamic_cast<mmSprite*>(game()->getChildByTag(kFirstAcornTag + index));
    }
    Sprite* mouse() const {
        auto found = spritesShowing("s38mouse");
        return found.empty() ? nullptr : found.front();
    }
    // The prefix "s38mouse" has 8 characters and stoi stops at the dot, so "s38mouse6.png" gives
    // 6. Numbers 1 to 5 belong to the waiting loop, 6 and above to the happy animation.
    int mouseFrameNumber() const { return std::stoi(mouse()->displayName().substr(8)); }
    // The acorn travelling to the pile or lying on it (plain sprites at z-order 3).
    std::vector<Node*> travellers() const {
        // Hanging acorns show the same frame but at z-order 5, so the z-order tells them apart.
        return h.findAll([](Node* n) { return n->getZOrder() == 3 && n->displayName() == kAcornFrame; });
    }
    // Skips acorns that have gone and answers -1 when none of the wanted kind is left.
    int firstWith(bool good) const {
        for (int i = 0; i < kAcornCount; ++i)
            if (acorn(i) && acorn(i)->isGood == good)
                return i;
        return -1;
    }
    void tapAcorn(int index) {
        Vec2 at = acorn(index)->getPosition();
        h.tap(at.x, at.y);
    }
};

}  // namespace

TEST_F(MousePlay, BuildsTheSceneryTenAcornsAndTheWaitingMouse) {
    struct Scenery {
        const char* frame;
        Vec2 place;
        int z;
    };
    const Scenery scenery[] = {{"s38bg1.png", {640, 384}, 1},       {"s38bg2.png", {335, 564.4f}, 1},
                               {"s38bg3.png", {482, 426.6f}, 1},    {"s38bg4.png", {633.2f, 73.9f}, 2},
                               {"s38bg5.png", {441.1f, 307.6f}, 2}, {"s38bg6.png", {632.8f, 50.2f}, 4},
                               {"s38bg7.png", {512, 663}, 5}};
    for (const Scenery& e : scenery) {
        auto found = h.findAll([&](Node* n) { return n->displayName() == e.frame; });
        ASSERT_EQ(found.size(), 1u) << e.frame;
        EXPECT_EQ(found[0]->getPosition(), e.place) << e.frame;
        EXPECT_EQ(found[0]->getZOrder(), e.z) << e.frame;
    }
    Node* back = h.findAll([](Node* n) { return n->displayName() == "s38bg1.png"; })[0];
    // The width on screen is checked instead of the scale, so the result does not depend on the
    // picture's own size.
    EXPECT_FLOAT_EQ(back->getScaleX() * back->getContentSize().width, 1280);

    const Vec2 places[] = {{223, 718}, {171, 641}, {941, 746}, {887, 676}, {277, 710},
                           {437, 720}, {655, 715}, {770, 667}, {531, 672}, {390, 631}};
    for (int i = 0; i < kAcornCount; ++i) {
        ASSERT_NE(acorn(i), nullptr) << i;
        EXPECT_EQ(acorn(i)->getPosition(), places[i]);
        EXPECT_EQ(acorn(i)->getZOrder(), 5);
        EXPECT_EQ(acorn(i)->displayName(), kAcornFrame);
    }
    ASSERT_NE(mouse(), nullptr);
    EXPECT_EQ(mouse()->getPosition(), kMousePlace);
    EXPECT_EQ(mouse()->getZOrder(), 5);
    EXPECT_FLOAT_EQ(mouse()->getScale(), 1.2f);
    std::set<int> waiting;
    // Twelve looks 0.1 s apart cover 1.2 s; the set drops repeats, and a happy frame among them
    // would fail the comparison.
    for (int f = 0; f < 12; ++f) {
        waiting.insert(mouseFrameNumber());
        h.advance(0.1);
    }
    EXPECT_EQ(waiting, (std::set<int>{1, 2, 3, 4, 5})) << "the waiting loop";
}

TEST(MouseRules, ScaleTiltPileAndDropHeightsAtTheirEdges) {
    struct ScaleCase {
        unsigned r;
        float scale;
    };
    // The values fit 1.2 * (0.8 + r / 100), with a further factor of 0.8 from 29 on: 28 gives 1.2
    // * 1.08 = 1.296, 29 gives 1.2 * 1.09 * 0.8 = 1.0464, and 40 wraps round to 0.
    const ScaleCase scales[] = {{0, 0.96f}, {28, 1.296f}, {29, 1.0464f}, {39, 1.1424f}, {40, 0.96f}};
    for (const ScaleCase& c : scales) EXPECT_NEAR(MouseLayer::acornScale(c.r), c.scale, 1e-5) << c.r;
    struct TiltCase {
        unsigned r;
        float degrees;
    };
    // The tilt is r % 50 - 25. The largest unsigned value leaves 45 and so tilts by 20; taken as a
    // signed -1 it would give -26, outside the range.
    const TiltCase tilts[] = {{0, -25}, {25, 0}, {49, 24}, {50, -25}, {4294967295u, -25 + 4294967295u % 50}};
    for (const TiltCase& c : tilts) EXPECT_EQ(MouseLayer::acornRotation(c.r), c.degrees) << c.r;
    struct PileCase {
        int n;
        Vec2 place;
    };
    // The first three lie 5 apart towards the left at one height; the fourth is 5 higher, and the
    // eighth 20 above the fourth.
    const PileCase piles[] = {
        {1, {640, 95}}, {2, {635, 95}}, {3, {630, 95}}, {4, {645, 100}}, {8, {645, 120}}};
    for (const PileCase& c : piles) EXPECT_EQ(MouseLayer::pilePlace(c.n), c.place) << c.n;
    struct DropCase {
        int tag;
        unsigned r;
        float y;
    };
    // Tag 10091 falls to 80 + r % 10, 10092 to 180 + r % 20 and the others to 110 + r % 50: 19
    // gives 89, 39 gives 199, and 50 wraps to 110.
    const DropCase drops[] = {{10091, 0, 80},   {10091, 19, 89},  {10092, 0, 180}, {10092, 39, 199},
                              {10086, 49, 159}, {10095, 50, 110}, {10090, 7, 117}};
    for (const DropCase& c : drops) EXPECT_EQ(MouseLayer::dropHeight(c.tag, c.r), c.y) << c.tag << " " << c.r;
}

// Every layout has two to four bad acorns; when the first eight drew none, the last two are bad.
TEST_F(MousePlay, LayoutsHaveTwoToFourBadAcornsAndTheLastTwoMakeUpTheFewest) {
    // Holds the results of all 40 different draws; exact float comparison works because the
    // layer's scales come from the same function.
    const std::set<float> allowedScales = [] {
        std::set<float> s;
        for (unsigned r = 0; r < 40; ++r) s.insert(MouseLayer::acornScale(r));
        return s;
    }();
    // Counts the layouts that reach the rule for the last two, so the test cannot pass without
    // having met it.
    int forcedLayouts = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        // Seeding before each layout makes it repeatable, so a failure can be traced from the seed
        // in its message.
        Random::instance().seed(seed);
        auto built = MouseLayer::create();
        ASSERT_NE(built, nullptr);
        int bad = 0;
        bool firstEightGood = true;
        for (int i = 0; i < kAcornCount; ++i) {
            auto* a = dynamic_cast<mmSprite*>(built->getChildByTag(kFirstAcornTag + i));
            ASSERT_NE(a, nullptr);
            if (!a->isGood) {
                ++bad;
                if (i < 8)
                    firstEightGood = false;
            }
            EXPECT_TRUE(allowedScales.count(a->getScale())) << a->getScale();
            float r = a->getRotation();
            // Tilts are whole degrees because they come from an integer remainder.
            EXPECT_EQ(r, std::floor(r));
            EXPECT_GE(r, -25);
            EXPECT_LE(r, 24);
        }
        EXPECT_GE(bad, 2) << "seed " << seed;
        EXPECT_LE(bad, 4) << "seed " << seed;
        if (firstEightGood) {
            ++forcedLayouts;
            EXPECT_FALSE(dynamic_cast<mmSprite*>(built->getChildByTag(kFirstAcornTag + 8))->isGood);
            EXPECT_FALSE(dynamic_cast<mmSprite*>(built->getChildByTag(kFirstAcornTag + 9))->isGood);
        }
    }
    EXPECT_GT(forcedLayouts, 0) << "no layout drew eight good acorns first";
}

TEST_F(MousePlay, AGoodAcornWobblesFadesAndTravelsTheFourLegsToThePile) {
    int good = firstWith(true);
    ASSERT_GE(good, 0);
    mmSprite* a = acorn(good);
    float tilt = a->getRotation();
    tapAcorn(good);
    // The touch is reckoned from two frames before tap() returns, and the later times are measured
    // from there.
    double tapped = h.now() - 2 * kFrame;
    float most = tilt, least = tilt;
    // Looks after each frame until 0.4 s, a little beyond the 0.36 s wobble, so that the final
    // tilt can be checked too.
    while (h.now() < tapped + 0.4) {
        most = std::max(most, a->getRotation());
        least = std::min(least, a->getRotation());
        h.frame();
    }
    // Frames fall between the turning points, so the extremes show within a frame's turn.
    EXPECT_NEAR(most, tilt + 20, 40 * kFrame / 0.06 + 0.01);
    // A swing turns 40 degrees in 0.06 s, which is about 11.1 degrees a frame, so a turning point
    // can be missed by that much.
    EXPECT_NEAR(least, tilt - 20, 40 * kFrame / 0.06 + 0.01);
    EXPECT_EQ(a->getRotation(), tilt) << "two wobbles end where it hung";
    EXPECT_EQ(a->getOpacity(), 255);
    // Advances to a moment counted from the tap, 0.66 s, halfway through the 0.2 s fade that
    // follows the handling.
    h.advance(tapped + kHandled + 0.1 - h.now());
    EXPECT_LT(a->getOpacity(), 255) << "fading";
    ASSERT_TRUE(waitFor([&] { return !travellers().empty(); }, 0.2));
    EXPECT_NEAR(h.now() - tapped, kHandled + 0.2, 1.5 * kFrame);
    EXPECT_EQ(acorn(good), nullptr) << "the faded acorn is gone";
    Node* t = travellers()[0];
    EXPECT_FLOAT_EQ(t->getScale(), 1);
    // The traveller appeared within the frame just stepped, so its journey is timed from the start
    // of that frame.
    double start = h.now() - kFrame;

    struct Leg {
        double end;
        Vec2 to;
        float tiltAfter;
    };
    // The ends are counted from the start of the journey, not per leg: the legs last 0.1, 0.3 and
    // 0.4 s, and the last one 0.7 s up to 1.5 s.
    const Leg legs[] = {{0.1, {296, 530}, -50}, {0.4, {399, 418}, 0}, {0.8, {332, 276}, -65}};
    for (const Leg& leg : legs) {
        ASSERT_TRUE(waitFor([&] { return t->getPosition() == leg.to; }, 1));
        EXPECT_NEAR(h.now() - start, leg.end, 1.5 * kFrame) << leg.to.x;
        EXPECT_EQ(t->getRotation(), leg.tiltAfter) << leg.to.x;
    }
    // Counted before the last leg, so the one new sound must come with the landing.
    size_t arrivals = playsStartingWith(kArrivalSounds);
    ASSERT_TRUE(waitFor([&] { return t->getPosition() == MouseLayer::pilePlace(1); }, 1));
    EXPECT_NEAR(h.now() - start, 1.5, 1.5 * kFrame);
    EXPECT_EQ(t->getRotation(), -65);
    EXPECT_EQ(playsStartingWith(kArrivalSounds), arrivals + 1);
    // The mouse's new picture is looked for one frame after the landing.
    h.frame();
    EXPECT_GE(mouseFrameNumber(), 6) << "the mouse is happy";
    h.advance(1.2);
    EXPECT_LE(mouseFrameNumber(), 5) << "and waits again after 1.1 s";
}

TEST_F(MousePlay, ABadAcornDropsStraightDownToItsTagsHeightAndStays) {
    int bad = firstWith(false);
    ASSERT_GE(bad, 0);
    mmSprite* a = acorn(bad);
    Vec2 from = a->getPosition();
    size_t drops = playsStartingWith(kDropSounds);
    tapAcorn(bad);
    // This is about 1.06 s after the tap, with the one-second fall half done: lower than before,
    // but no sound yet.
    h.advance(kHandled + 0.5);
    EXPECT_EQ(a->getPositionX(), from.x);
    EXPECT_LT(a->getPositionY(), from.y);
    EXPECT_EQ(playsStartingWith(kDropSounds), drops);
    // Now about 1.61 s after the tap, just past the landing at 1.56 s.
    h.advance(0.55);
    EXPECT_EQ(playsStartingWith(kDropSounds), drops + 1);
    float y = a->getPositionY();
    int tag = a->getTag();
    // The same ranges as in dropHeight: 80 to 89, 180 to 199, and 110 to 159 for the other tags.
    float low = tag == 10091 ? 80 : tag == 10092 ? 180 : 110;
    float high = tag == 10091 ? 89 : tag == 10092 ? 199 : 159;
    EXPECT_GE(y, low);
    EXPECT_LE(y, high);
    EXPECT_EQ(y, std::floor(y));
    h.advance(3);
    // Comparing pointers shows that it is the same node, not a new one under the same tag.
    EXPECT_EQ(acorn(bad), a) << "the fallen acorn stays";
    EXPECT_EQ(a->getPositionY(), y);
    EXPECT_TRUE(travellers().empty());
}

TEST_F(MousePlay, TheSameSpotTappedTwiceHandlesTheAcornOnce) {
    int index = firstWith(true);
    tapAcorn(index);
    h.advance(0.1);
    // The wobble only turns the acorn, so the second tap hits it at the same place while its
    // handling is still running.
    tapAcorn(index);
    h.advance(3);
    EXPECT_EQ(travellers().size(), 1u);
    EXPECT_EQ(playsStartingWith(kArrivalSounds), 1u);
    for (int i = 0; i < kAcornCount; ++i) {
        if (i != index) {
            EXPECT_NE(acorn(i), nullptr) << i;
        }
    }
}

TEST_F(MousePlay, OnlyTheFirstThreeGoodAcornsShowTheWordTwoSecondsAfterTheirHandling) {
    std::vector<double> handledAt;
    // A layout has at most four bad acorns, so at least six are good and the loop finds its four.
    for (int i = 0; i < kAcornCount && handledAt.size() < 4; ++i) {
        if (!acorn(i)->isGood)
            continue;
        tapAcorn(i);
        handledAt.push_back(h.now() - 2 * kFrame + kHandled);
        // Shorter than the 0.56 s handling, so the handlings overlap and each word has to be
        // matched to its own acorn.
        h.advance(0.3);
    }
    ASSERT_EQ(handledAt.size(), 4u);
    // A fourth word would be due about 2.56 s after the fourth tap, so it would have shown by now.
    h.advance(3);
    auto words = playTimes(kWordSound);
    ASSERT_EQ(words.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(words[k] - handledAt[k], 2.0, 1.5 * kFrame) << k;
    auto pictures = h.findAll([](Node* n) { return n->displayName() == kWordFrame; });
    ASSERT_EQ(pictures.size(), 3u);
    for (Node* p : pictures) {
        EXPECT_EQ(p->getPosition(), Vec2(563, 355));
        EXPECT_EQ(p->getZOrder(), 10);
    }
}

TEST_F(MousePlay, TouchingTheMouseRestartsItsHappinessWithoutCancellingTheHint) {
    h.tap(kMousePlace.x, kMousePlace.y);
    EXPECT_EQ(plays(kMouseTouchSound), 1u);
    EXPECT_GE(mouseFrameNumber(), 6);
    // Stops just after the hint is due, while its acorn still wobbles; a hanging acorn runs no
    // actions, so running ones mark a handled acorn.
    h.advance(openedAt + 5.1 - h.now());
    int moving = 0;
    for (int i = 0; i < kAcornCount; ++i)
        if (acorn(i) && acorn(i)->getNumberOfRunningActions() > 0)
            ++moving;
    EXPECT_EQ(moving, 1) << "the hint taps one acorn";
    // Leads to 15.1 s after opening, when a hint repeated every 5 s would be caught wobbling
    // again.
    h.advance(10);
    moving = 0;
    for (int i = 0; i < kAcornCount; ++i)
        if (acorn(i) && acorn(i)->getNumberOfRunningActions() > 0)
            ++moving;
    EXPECT_EQ(moving, 0) << "and only once";
}

TEST_F(MousePlay, ATappedAcornCancelsTheHint) {
    // A bad acorn is taken because it stays on the layer after its fall and can still be counted.
    int index = firstWith(false);
    tapAcorn(index);
    h.advance(10);
    int handled = 0;
    // Acorns hang at 631 or higher and fall to 199 or lower, so 600 separates the two; one that is
    // gone was good and handled. A hint would raise the count to 2.
    for (int i = 0; i < kAcornCount; ++i)
        if (!acorn(i) || acorn(i)->getPosition().y < 600)
            ++handled;
    EXPECT_EQ(handled, 1);
}

TEST_F(MousePlay, WithSixGoodAcornsHandledTheHappyAnimationPlaysTwice) {
    int good = 0;
    for (int i = 0; i < kAcornCount && good < 6; ++i) {
        if (!acorn(i)->isGood)
            continue;
        tapAcorn(i);
        ++good;
        // The handling, fade and journey take about 2.26 s, so each acorn has landed before the
        // next tap.
        h.advance(2.5);
    }
    ASSERT_EQ(good, 6);
    h.frame();
    // At least two bad acorns still hang, so the mouse reacts; the tap restarts its animation,
    // which is then timed from here.
    h.tap(kMousePlace.x, kMousePlace.y);
    double started = h.now();
    ASSERT_TRUE(waitFor([&] { return mouseFrameNumber() <= 5; }, 3));
    // Two rounds of 1.1 s. The start is read after the tap has returned, hence the wider
    // tolerance.
    EXPECT_NEAR(h.now() - started, 2.2, 2.5 * kFrame);
}

// The last acorn tapped while others are still on their way: the win countdown starts at the first
// handling that ends once every acorn has been tapped, 2 s for a good one, 1.5 s for a bad one.
TEST_F(MousePlay, TheWinComesOnceAfterTheFirstHandlingThatEndsWithEveryAcornTapped) {
    for (int i = 0; i < kAcornCount; ++i) {
        tapAcorn(i);
    }
    // Good acorns end their handling 0.76 s after the tap, bad ones 1.56 s after it; the last tap
    // came last, so the first handling to end after it is the earliest of those still running.
    ASSERT_TRUE(waitFor([&] { return !layer()->isTouchEnabled(); }, 2));
    // Touches being switched off marks the end of the handling that starts the countdown.
    double ended = h.now();
    // A traveller appears only when a good acorn's handling ends, so its presence tells which of
    // the two countdowns applies.
    bool endedGood = !travellers().empty();
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 3));
    EXPECT_NEAR(h.now() - ended, endedGood ? 2.0 : 1.5, 1.5 * kFrame);
    // Long enough for the remaining handlings to end as well; none of them may bring a second win.
    h.advance(4);
    EXPECT_EQ(plays(kWinSound), 1u);
    EXPECT_EQ(h.findAll([](Node* n) { return n->className() == "SKWinLayer"; }).size(), 1u);
}

TEST_F(MousePlay, OnceEveryAcornIsTappedTheMouseNoLongerReacts) {
    for (int i = 0; i < kAcornCount; ++i) {
        tapAcorn(i);
        h.advance(0.1);
    }
    // The mouse is tapped about 0.3 s after the last acorn, before the win screen can come.
    h.advance(0.2);
    h.tap(kMousePlace.x, kMousePlace.y);
    EXPECT_EQ(plays(kMouseTouchSound), 0u);
}

// An atlas without the acorn frame: the acorns are left out (and logged), the rest of the game
// stands and the hint finds nothing to tap.
class MouseWithoutAcorns : public MousePlay {
  protected:
    void SetUp() override {
        // Read before the search paths change, so this is the full atlas that the copy is made
        // from.
        auto atlas = loadPlist(kAtlas);
        ASSERT_TRUE(atlas);
        PlistValue frames = PlistValue::dict();
        const PlistValue* all = atlas->find("frames");
        for (size_t i = 0; i < all->size(); ++i)
            if (all->keys()[i] != kAcornFrame)
                frames.set(all->keys()[i], all->values()[i]);
        PlistValue stripped = *atlas;
        // Replaces only the frame list; the atlas's other entries stay as they were.
        stripped.set("frames", frames);
        fixture.write(kAtlas, writePlist(stripped));
        // The fixture folder comes first, so its atlas is found before the full one, while other
        // files still come from the test assets. This has to be done before the game is opened.
        FileUtils::instance().setSearchPaths({fixture.path(), tuffles::testing::testAssetDir()});
        MousePlay::SetUp();
    }
    void TearDown() override {
        // The acorn frame is the only thing that may be reported missing; another name fails the
        // test.
        for (const auto* e : h.events("missing")) EXPECT_EQ(e->str("file"), kAcornFrame) << e->line;
    }
    tuffles::testing::TempDir fixture;
};

TEST_F(MouseWithoutAcorns, LeavesEveryAcornOutLogsItAndTheHintDoesNothing) {
    for (int i = 0; i < kAcornCount; ++i) EXPECT_EQ(acorn(i), nullptr);
    // One line for each acorn left out, followed by as many failed creations below.
    EXPECT_EQ(h.count("log", "text", "Invalid spriteFrameName: s38acron.png"), 10u) << h.traceText();
    EXPECT_EQ(
        h.count("log", "text",
                "Assert failed in createWithSpriteFrameName (Classes/Tuffle/MouseLayer/MouseLayer, line 23)"),
        10u);
    ASSERT_NE(mouse(), nullptr);
    // Goes past the time of the hint, which has to cope with an empty choice.
    h.advance(6);
    EXPECT_NE(game(), nullptr);
    h.tap(kMousePlace.x, kMousePlace.y);
    EXPECT_EQ(plays(kMouseTouchSound), 0u) << "with nothing hanging the mouse does not react";
}
