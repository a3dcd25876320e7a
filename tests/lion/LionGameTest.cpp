/*
 * Plays the lion game through the loader as a child would, then reads node positions, sprite
 * frames and the recorded sounds to see what came of it. Every test starts from a newly opened
 * game set up by LionPlay, and builtAt is the zero point for the idle demonstration's times.
 * Sweets are found by tags 11 to 18, and an eaten sweet shows itself by its tag no longer being
 * found. The waits between drags matter, because the lion is busy for a while after an eat and
 * then treats a drop differently. The parameterised suites at the end try the edges of the lion's
 * zone and of the release distance.
 */
#include <gtest/gtest.h>

#include "LionPlay.h"
#include "engine/Plist.h"

using namespace engine;
using namespace liontest;

namespace {

// The sweets' homes as the game's position list gives them.
Vec2 homeOf(int tag) {
    // The expected homes come from the same list the game ships with, so moving a sweet there
    // needs no change here. The entry's index is the tag less 11: tag 14 reads entry 3.
    auto list = loadPlist("iPad/Tuffle/lion/image/s33lionList.plist");
    const PlistValue* entry =
        list ? list->find("sweetPosition")->at(static_cast<size_t>(tag - kFirstSweet)) : nullptr;
    return entry ? Vec2(static_cast<float>(entry->intFor("s_x")), static_cast<float>(entry->intFor("s_y")))
                 : Vec2();
}

}  // namespace

TEST_F(LionPlay, BuildsTheBackgroundTheWaitingLionTheSweetsAndTheBackButton) {
    Node* layer = lion();
    ASSERT_EQ(h.scene()->getChildrenCount(), 1u);

    Node* background = layer->getChildByTag(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), -1);
    // The bounding box shows what the background really covers, whatever anchor or scale brings it
    // there: the full 1280 × 768 from the origin.
    Rect box = background->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 0.01);
    EXPECT_NEAR(box.getMinY(), 0, 0.01);
    EXPECT_NEAR(box.size.width, 1280, 0.01);
    EXPECT_NEAR(box.size.height, 768, 0.01);

    Sprite* waiting = lionSprite();
    ASSERT_NE(waiting, nullptr);
    // The back button's menu has tag 1 as well, so a plain lookup by tag depends on which child is
    // found first; lionSprite() gets round that by asking for the type.
    EXPECT_EQ(layer->getChildByTag(1), waiting) << "tag 1 must find the lion before the back button";
    EXPECT_EQ(waiting->getPosition(), Vec2(1000, 386));
    EXPECT_EQ(waiting->getZOrder(), 1);
    // rfind with start 0 can match only at the beginning, so this is a prefix test that accepts
    // whichever frame of the waiting animation is showing.
    EXPECT_EQ(lionFrame().rfind("s33lionwait", 0), 0u) << lionFrame();

    for (int tag = kFirstSweet; tag <= kLastSweet; ++tag) {
        auto* s = dynamic_cast<Sprite*>(sweet(tag));
        ASSERT_NE(s, nullptr) << tag;
        EXPECT_EQ(s->getPosition(), homeOf(tag)) << tag;
        EXPECT_EQ(s->getZOrder(), 2);
        std::string frame = s->displayFrame()->getName();
        // Either picture is accepted for a sweet, but picture and scale belong together: s33dount2
        // is shown at 0.9, s33dount1 at full size.
        if (frame == "s33dount2.png") {
            EXPECT_FLOAT_EQ(s->getScale(), 0.9f);
        } else {
            EXPECT_EQ(frame, "s33dount1.png");
            EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
        }
    }

    Menu* back = nullptr;
    for (const auto& child : layer->getChildren())
        if (auto* m = dynamic_cast<Menu*>(child.get()))
            back = m;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTag(), 1);
    EXPECT_EQ(back->getZOrder(), 999);
    // On the 1280 × 768 screen this is 0.05 of the width and 0.9 of the height.
    EXPECT_NEAR(back->getPositionX(), 64, 1e-3);
    EXPECT_NEAR(back->getPositionY(), 691.2, 1e-3);
    ASSERT_EQ(back->getChildrenCount(), 1u);
    EXPECT_EQ(back->getChildren().front()->getTag(), 1);
}

TEST_F(LionPlay, EightSweetsFedByDragsWinExactlyAtTheEighth) {
    // The loop stops before tag 18, which leaves exactly one sweet for the winning feed below.
    for (int tag = kFirstSweet; tag < kLastSweet; ++tag) {
        feedAndWait(tag);
        EXPECT_EQ(sweet(tag), nullptr) << "sweet " << tag << " was not eaten";
        EXPECT_EQ(plays(kEatSound), static_cast<size_t>(tag - kFirstSweet + 1));
        if (tag == kFirstSweet) {
            EXPECT_EQ(lionSprite()->getPosition(), Vec2(1025, 386)) << "later lions stand further right";
        }
    }
    // A win would show its screen 2.6 s after the eat, so 3 s without one proves that seven sweets
    // do not win.
    h.advance(3.0);
    EXPECT_EQ(winScreen(), nullptr) << "won after seven sweets";
    EXPECT_EQ(plays(kWinSound), 0u);

    feed(kLastSweet);
    double eighth = playTimes(kEatSound).back();
    // The win takes two delays, 0.7 s and then 1.9 s. At 0.75 s the first has just run out, so the
    // lion must already be in its winning frames while the win screen is still to come.
    h.advance(0.75);
    EXPECT_EQ(lionFrame().rfind("s33lionwin", 0), 0u) << lionFrame();
    auto shown = waitFor([&] { return winScreen() != nullptr; }, 3);
    ASSERT_TRUE(shown) << "no win screen after the eighth sweet";
    EXPECT_NEAR(*shown - eighth, 0.7 + 1.9, 2 * kFrame);
    EXPECT_EQ(plays(kEatSound), 8u);
    EXPECT_EQ(plays(kWinSound), 1u);
    EXPECT_EQ(lionFrame().rfind("s33lionwait", 0), 0u) << "the lion waits again under the win screen";
}

TEST_F(LionPlay, OnlyTheFirstThreeEatsShowAndSayTheWord) {
    for (int tag = kFirstSweet; tag <= kLastSweet; ++tag) {
        feedAndWait(tag);
        // The expected count goes 1, 2, 3 for tags 11, 12, 13 and stays at 3 up to tag 18.
        EXPECT_EQ(plays(kWordSound), static_cast<size_t>(std::min(tag - kFirstSweet + 1, 3)));
    }
    h.advance(1.0);
    auto words = h.findAll([](Node* n) { return n->getTag() == 99; });
    ASSERT_EQ(words.size(), 3u);
    for (Node* word : words) {
        EXPECT_EQ(word->getPosition(), Vec2(696, 553));
        EXPECT_EQ(word->getZOrder(), 10);
        EXPECT_EQ(word->getOpacity(), 0) << "the word fades out and stays";
    }
}

TEST_F(LionPlay, TheWordShowsForASecondThenFadesOverHalfASecond) {
    feed(kFirstSweet);
    Node* word = lion()->getChildByTag(99);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getOpacity(), 255);
    // The three looks fall at 0.95 s, 1.25 s and 1.55 s after the drop: before the fade, in the
    // middle of it and just after its end at 1.5 s.
    h.advance(0.95);
    EXPECT_EQ(word->getOpacity(), 255);
    h.advance(0.3);
    EXPECT_GT(word->getOpacity(), 0);
    EXPECT_LT(word->getOpacity(), 255);
    h.advance(0.3);
    EXPECT_EQ(word->getOpacity(), 0);
}

TEST_F(LionPlay, TheLionDemonstratesAfterFiveSecondsWhenNothingIsFed) {
    Vec2 home18 = sweet(18)->getPosition();
    // The wait is reckoned from builtAt, not from now, so time already spent in opening the game
    // does not shift the 4.9 s mark.
    h.advance(builtAt + 4.9 - h.now());
    EXPECT_EQ(sweet(18)->getPosition(), home18);
    EXPECT_EQ(plays(kEatSound), 0u);

    h.advance(0.2);
    EXPECT_NE(sweet(18)->getPosition(), home18) << "sweet 18 glides to the lion";
    // Touches are refused while the lion shows what to do.
    Vec2 home11 = sweet(11)->getPosition();
    h.down(home11.x, home11.y);
    h.frame();
    h.up(home11.x, home11.y);
    // Taking hold of sweet 11 plays counting sound 1, so silence here means the touch was refused.
    EXPECT_EQ(plays(countingSound(1)), 0u);

    // At 5.55 s the glide has ended at the lion but the eat, due at 5.6 s, has not happened, so
    // the sweet can still be found at its goal.
    h.advance(builtAt + 5.55 - h.now());
    EXPECT_EQ(sweet(18)->getPosition(), Vec2(970, 340));
    auto eat = waitFor([&] { return plays(kEatSound) == 1; }, 1);
    ASSERT_TRUE(eat) << "the demonstration did not eat";
    EXPECT_NEAR(*eat - builtAt, 5.6, 2 * kFrame);
    h.advance(0.3);
    EXPECT_EQ(sweet(18), nullptr);
    EXPECT_EQ(plays(kWordSound), 1u) << "the demonstration's eat is the first and shows the word";

    // The demonstration counts as the first sweet: seven more win.
    h.advance(0.5);
    for (int tag = kFirstSweet; tag < kLastSweet; ++tag) {
        // Looked at before every feed, so a win that comes after fewer than eight eats in all is
        // caught.
        EXPECT_EQ(winScreen(), nullptr);
        feedAndWait(tag);
    }
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 3))
        << "no win after the demonstration and seven";
    EXPECT_EQ(plays(kEatSound), 8u);
}

TEST_F(LionPlay, FeedingWithinFiveSecondsCancelsTheDemonstrationForGood) {
    feedAndWait(11);
    Vec2 home18 = sweet(18)->getPosition();
    // Fifteen seconds is three times the idle delay: a demonstration that was merely put off by
    // the feeding would show up too.
    h.advance(15);
    EXPECT_EQ(sweet(18)->getPosition(), home18);
    EXPECT_EQ(plays(kEatSound), 1u);
    EXPECT_NE(sweet(12), nullptr);
}

TEST_F(LionPlay, ASweetHeldWhenTheDemonstrationStartsSlidesHomeAndTheTouchStopsMovingIt) {
    h.advance(builtAt + 4.7 - h.now());
    Vec2 home = sweet(11)->getPosition();
    h.down(home.x, home.y);
    h.frame();
    // The press at 4.7 s and these twelve moves take 13 frames, about 0.22 s, so the sweet is off
    // its home and still held when the demonstration starts at 5 s.
    for (int i = 0; i < 12; ++i) {
        h.move(home.x + 20 * i, home.y + 10 * i);
        h.frame();
    }
    EXPECT_NE(sweet(11)->getPosition(), home);
    h.advance(builtAt + 5.05 - h.now());
    // The finger goes on moving for a third of a second. A sweet that still followed it would end
    // near (520, 600) and not at home.
    for (int i = 0; i < 20; ++i) {
        h.move(500 + i, 600);
        h.frame();
    }
    EXPECT_EQ(sweet(11)->getPosition(), home);
    h.up(500, 600);
    h.advance(1.0);
    EXPECT_EQ(sweet(11)->getPosition(), home);
    EXPECT_EQ(sweet(18), nullptr) << "the demonstration still feeds sweet 18";
}

TEST_F(LionPlay, ASweetDroppedOnTheBusyLionIsParkedAndTheNextGoesHome) {
    feed(11);
    // The short drag lets the sweet arrive while the lion is still busy with sweet 11. There is
    // one parking place, so the next sweet dropped in that time has to slide home.
    dragSweet(12, kLionMouthDrop, 0.1);
    EXPECT_EQ(sweet(12)->getPosition(), Vec2(872, 162));
    Vec2 home13 = sweet(13)->getPosition();
    dragSweet(13, kLionMouthDrop, 0.1);
    h.advance(0.25);
    EXPECT_EQ(sweet(13)->getPosition(), home13);
    EXPECT_EQ(plays(kEatSound), 1u);

    // The parked sweet waits there; fed again it is eaten and the parking place is free again.
    h.advance(1.0);
    EXPECT_EQ(sweet(12)->getPosition(), Vec2(872, 162));
    // The lion does not take a parked sweet by itself even when it is free again; it must be
    // dragged once more, starting from the parking place.
    feed(12);
    h.advance(0.3);
    EXPECT_EQ(sweet(12), nullptr);
    dragSweet(14, kLionMouthDrop, 0.1);
    EXPECT_EQ(sweet(14)->getPosition(), Vec2(872, 162));
    EXPECT_EQ(plays(kEatSound), 2u);
}

TEST_F(LionPlay, ASweetGrabbedWhileBeingSwallowedIsNotEatenTwice) {
    feed(11);
    // The swallow takes 0.2 s, during which the sweet is still a child of the layer and can be
    // touched where it lies.
    Vec2 at = sweet(11)->getPosition();
    h.down(at.x, at.y);
    h.frame();
    EXPECT_EQ(plays(countingSound(1)), 2u) << "the sweet was picked up again";
    // The touch is held until the swallow is long over, so the release on the lion's mouth comes
    // from a finger whose sweet is already gone.
    h.advance(1.0);
    h.up(kLionMouthDrop.x, kLionMouthDrop.y);
    h.advance(1.0);
    EXPECT_EQ(plays(kEatSound), 1u);
    for (int tag = 12; tag <= kLastSweet; ++tag) feedAndWait(tag);
    EXPECT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 3)) << "the eighth real sweet wins";
}

TEST_F(LionPlay, ACancelledTouchCountsAsLettingGo) {
    Vec2 home = sweet(11)->getPosition();
    h.down(home.x, home.y);
    h.frame();
    h.move(kLionMouthDrop.x, kLionMouthDrop.y);
    h.frame();
    // No release follows: the cancel alone must drop the sweet where the finger last was, on the
    // lion's mouth.
    h.cancel(kLionMouthDrop.x, kLionMouthDrop.y);
    h.advance(0.3);
    EXPECT_EQ(sweet(11), nullptr);
    EXPECT_EQ(plays(kEatSound), 1u);
}

TEST_F(LionPlay, EachSweetCountsWithItsOwnSoundAndSweetEighteenLikeTheHighestOfTheFirstSixLeft) {
    for (int tag = 11; tag <= 17; ++tag) {
        dragSweet(tag, Vec2(600, 600), 0.1);
        h.advance(0.3);
        EXPECT_EQ(plays(countingSound(tag - 10)), 1u) << tag;
    }
    // Sweet 18 has no sound of its own. Sound 6 was played once by sweet 16 in the loop and now a
    // second time; sweet 17 is still there too but is not considered.
    dragSweet(18, Vec2(600, 600), 0.1);
    EXPECT_EQ(plays(countingSound(6)), 2u) << "sweet 16 is the highest of 11-16 still there";
    h.advance(0.3);
    feedAndWait(16);
    feedAndWait(15);
    dragSweet(18, Vec2(600, 600), 0.1);
    EXPECT_EQ(plays(countingSound(4)), 2u) << "with 15 and 16 eaten, 14 is the highest left";
}

TEST_F(LionPlay, TheSwallowEndsOnTheFrameItsTwoTenthsOfASecondRunOut) {
    // The frames' seconds add up to a hair under 0.2 s after twelve frames: the swallow must still
    // end on the twelfth frame, not the thirteenth.
    feed(kFirstSweet);
    ASSERT_EQ(plays(kEatSound), 1u);
    double eaten = playTimes(kEatSound).front();
    auto gone = waitFor([&] { return sweet(kFirstSweet) == nullptr; }, 1);
    ASSERT_TRUE(gone) << "the sweet was not swallowed";
    // The tolerance is far below a frame's 1/60 s, so ending a single frame late fails.
    EXPECT_NEAR(*gone - eaten, 0.2, 1e-3);
}

// Drops on the lion's zone edges do not feed it; a point inside does.
struct ZoneDrop {
    const char* name;
    Vec2 point;
    bool eaten;
};

// GoogleTest prints the parameter with this function, which it finds by argument-dependent lookup,
// so it has to stay in the namespace of ZoneDrop.
void PrintTo(const ZoneDrop& d, std::ostream* os) {
    *os << d.name;
}

class LionZone : public LionPlay, public ::testing::WithParamInterface<ZoneDrop> {};

// The cases put the edges at x = 860 and 1080 and at y = 200 and 550. A drop exactly on an edge is
// outside: x = 860 is refused and 861 is eaten.
TEST_P(LionZone, OnlyDropsStrictlyInsideTheZoneFeedTheLion) {
    const ZoneDrop& d = GetParam();
    dragSweet(kFirstSweet, d.point);
    h.advance(0.5);
    EXPECT_EQ(plays(kEatSound), d.eaten ? 1u : 0u);
    EXPECT_EQ(sweet(kFirstSweet) == nullptr, d.eaten);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Edges, LionZone,
    ::testing::Values(ZoneDrop{"leftEdge", {860, 380}, false}, ZoneDrop{"justInsideLeft", {861, 380}, true},
                      ZoneDrop{"rightEdge", {1080, 380}, false}, ZoneDrop{"bottomEdge", {970, 200}, false},
                      ZoneDrop{"topEdge", {970, 550}, false}, ZoneDrop{"justBelowTop", {970, 549}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Release {
    int tag;
    Vec2 offsetFromHome;
    bool counted;
};

void PrintTo(const Release& r, std::ostream* os) {
    *os << "sweet " << r.tag << " let go at home + (" << r.offsetFromHome.x << ", " << r.offsetFromHome.y
        << ")";
}

class FarRelease : public LionPlay, public ::testing::WithParamInterface<Release> {};

// The distance is taken on each axis alone and without its sign: -501 across counts again, while
// (490, 430) does not, though it is about 652 points away in a straight line.
TEST_P(FarRelease, LettingGoMoreThan500PointsFromHomeCountsAgain) {
    const Release& r = GetParam();
    Vec2 home = sweet(r.tag)->getPosition();
    dragSweet(r.tag, home + r.offsetFromHome, 0.2);
    h.advance(0.3);
    // Picking the sweet up accounts for the first play; only a far release adds the second.
    EXPECT_EQ(plays(countingSound(r.tag - 10)), r.counted ? 2u : 1u);
    EXPECT_EQ(sweet(r.tag)->getPosition(), home) << "the sweet slides home";
}

// Sweet 11 lies bottom left, 14 bottom right of the sweets, 15 top left: every drop stays clear of
// the lion and inside the screen.
INSTANTIATE_TEST_SUITE_P(Cases, FarRelease,
                         ::testing::Values(Release{11, {501, 0}, true}, Release{11, {499, 0}, false},
                                           Release{11, {0, 501}, true}, Release{11, {0, 499}, false},
                                           Release{11, {490, 430}, false}, Release{14, {-501, 0}, true},
                                           Release{14, {-499, 0}, false}, Release{15, {0, -150}, false}));
