// The alpaca game at each of its levels: the pattern row counting itself, the candies that fit the
// next desk place and those that do not, the hint, and the clearing and celebration before the win.
#include <algorithm>
#include <cmath>

#include "AlpacaPlay.h"
#include "engine/Director.h"

using namespace alpacatest;
using engine::Vec2;

// Plays the alpaca game through simulated touches and frames and compares what its layer then
// shows with the tables in AlpacaPlay.h. One suite runs at each row of kLevelCases and covers the
// layout, the counting, the refusals and the hint; the other stays on level 0 for touches, sounds
// and the way to the win. Both open the game in SetUp, because the helpers look sprites up in the
// running layer on each call, so a result always reflects the current scene. Times are measured
// from the opening or from a recorded sound, with a tolerance of a few frames.
class AlpacaLevelPlay : public AlpacaPlay, public ::testing::WithParamInterface<LevelCase> {
  protected:
    // A fatal failure here makes gtest skip the test body, so the bodies may use layer() without
    // checking it for null.
    void SetUp() override { ASSERT_NE(openAtLevel(GetParam().level), nullptr) << h.traceText(); }
};

TEST_P(AlpacaLevelPlay, LaysOutThePatternRowAndTheLooseCandiesOfTheLevel) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(layer()->getLevel(), c.level);
    for (int i = 0; i < 5; ++i) {
        auto row = spritesTagged(kFirstPatternTag + i);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(frameOf(row[0]), candyFrame(c.pattern[static_cast<size_t>(i)])) << "pattern " << i;
        EXPECT_EQ(row[0]->getPosition(), kPatternPlaces[static_cast<size_t>(i)]);
    }
    for (int j = 0; j < kCandies; ++j) {
        AlpacaSprite* loose = candy(j + 1);
        ASSERT_NE(loose, nullptr);
        // Homes count from 0 and tags from 1, so the odd homes hold tags 2, 4 and 6. At level 0
        // those three show s41candy1.png and the other four s41candy2.png, which is just what the
        // finished row 2 1 2 1 2 1 2 uses up.
        bool odd = j % 2 == 1;
        EXPECT_EQ(frameOf(loose), candyFrame(odd ? c.oddKind : c.evenKind)) << "home " << j;
        EXPECT_EQ(loose->isMarked, odd);
        EXPECT_EQ(loose->getPosition(), kHomes[static_cast<size_t>(j)]);
        EXPECT_FLOAT_EQ(loose->getScale(), 1.2f);
        ASSERT_NE(shadow(j + 1), nullptr);
        // A shadow carries its candy's tag plus 100 and lies 20 below it: candy 1 at (991, 300)
        // has shadow 101 at (991, 280).
        EXPECT_EQ(shadow(j + 1)->getPosition(),
                  Vec2(kHomes[static_cast<size_t>(j)].x, kHomes[static_cast<size_t>(j)].y - 20));
    }
}

TEST_P(AlpacaLevelPlay, ThePatternRowGrowsOneByOneCountingByBareNames) {
    // Long enough for the last count, due 0.5 + 0.4 * 4 + 0.2 = 2.3 s after the opening.
    h.advance(2.5);
    for (int i = 0; i < 5; ++i) {
        auto times = playTimes(patternCount(i + 1));
        ASSERT_EQ(times.size(), 1u) << "count " << i + 1;
        // The first count is due at 0.7 s and each later one 0.4 s after the one before, give or
        // take two frames.
        EXPECT_NEAR(times[0] - openedAt, 0.5 + 0.4 * i + 0.2, 2 * kFrame);
        EXPECT_FLOAT_EQ(spritesTagged(kFirstPatternTag + i).at(0)->getScale(), 1.265f);
    }
}

// Place by place, every wrong candy is tried first and refused; the right ones build the level's row.
TEST_P(AlpacaLevelPlay, OnlyTheFinishedRowOfTheLevelCanBeBuilt) {
    const LevelCase& c = GetParam();
    // The first placement has to beat the hint at 5 s. At most four candies are wrong for place 0,
    // so with drags of 0.3 s the right one lands after about 1.5 s.
    for (int place = 0; place < kCandies; ++place) {
        // Candies already on the desk are no longer at their homes, so this list shrinks by one
        // with each place.
        auto loose = looseCandies();
        ASSERT_FALSE(loose.empty());
        AlpacaSprite* right = nullptr;
        for (AlpacaSprite* candidate : loose) {
            if (frameOf(candidate) == candyFrame(c.finishedRow[static_cast<size_t>(place)])) {
                // The first match is kept and its equals are passed over, since they would be
                // accepted too. For place 0 at level 0 that keeps tag 1, skips 3, 5 and 7, and
                // leaves 2, 4 and 6 to be refused.
                right = right ? right : candidate;
                continue;
            }
            // Dropped exactly on the next free place, so that only its kind can be the reason for
            // the refusal.
            dragCandy(candidate, kSlots[static_cast<size_t>(place)]);
            EXPECT_EQ(candidate->getPosition(), kHomes[static_cast<size_t>(candidate->getTag() - 1)])
                << "place " << place << " took the wrong candy " << candidate->getTag();
            EXPECT_TRUE(shadow(candidate->getTag())->isVisible());
            EXPECT_EQ(layer()->getPlacedCount(), place);
        }
        ASSERT_NE(right, nullptr) << "place " << place;
        dragCandy(right, kSlots[static_cast<size_t>(place)]);
        ASSERT_EQ(layer()->getPlacedCount(), place + 1);
        // It snaps onto its place; its shadow moves under it and stays hidden.
        EXPECT_EQ(right->getPosition(), kSlots[static_cast<size_t>(place)]);
        engine::Node* under = shadow(right->getTag());
        EXPECT_EQ(under->getPosition(),
                  Vec2(kSlots[static_cast<size_t>(place)].x, kSlots[static_cast<size_t>(place)].y - 20));
        EXPECT_FALSE(under->isVisible());
        EXPECT_EQ(plays(deskCount(place + 1)), 1u);
    }
}

TEST_P(AlpacaLevelPlay, TheHintPlacesItsCandyOnPlaceZeroInOneSecondWithTouchesOff) {
    const LevelCase& c = GetParam();
    AlpacaSprite* hinted = candy(c.hintTag);
    ASSERT_NE(hinted, nullptr);
    // A candy held when the hint comes goes home.
    AlpacaSprite* held = candy(c.hintTag == 5 ? 7 : 4);
    // The held candy must differ from the hinted one, hence 7 where the hint takes 5 and 4 where
    // it takes 2.
    auto grab = grabPoint(held);
    ASSERT_TRUE(grab.has_value());
    // Half a second is left before the hint, enough to pick the candy up and still be holding it
    // when the hint comes.
    h.advance(4.5);
    h.down(grab->x, grab->y);
    h.move(700, 500);
    EXPECT_EQ(held->getPosition(), Vec2(700, 500));
    ASSERT_TRUE(
        waitFor([&] { return hinted->getPosition() != kHomes[static_cast<size_t>(c.hintTag - 1)]; }, 1));
    // This is the first frame on which the candy is seen to have moved, slightly after the hint
    // itself, so the checks against it allow three frames.
    double flying = h.now();
    EXPECT_NEAR(flying - openedAt, 5.0, 3 * kFrame);
    // The finger is still down at this point; the hint alone has sent the candy home and brought
    // its shadow back.
    EXPECT_EQ(held->getPosition(), kHomes[static_cast<size_t>(held->getTag() - 1)]);
    EXPECT_TRUE(shadow(held->getTag())->isVisible());
    EXPECT_FALSE(shadow(c.hintTag)->isVisible());
    // The old touch goes on and ends. The candy must no longer follow it, which the position check
    // after the next drag covers as well.
    h.move(600, 400);
    h.up(600, 400);
    // Touches during the flight move nothing.
    auto other = grabPoint(held);
    // The drag takes 0.3 s of the one-second flight and aims at the place the hint is about to
    // fill.
    h.drag(*other, kSlots[0], 0.3);
    EXPECT_EQ(held->getPosition(), kHomes[static_cast<size_t>(held->getTag() - 1)]);
    ASSERT_TRUE(waitFor([&] { return layer()->getPlacedCount() == 1; }, 1.5));
    EXPECT_NEAR(h.now() - flying, 1.0, 3 * kFrame);
    EXPECT_EQ(hinted->getPosition(), kSlots[0]);
    EXPECT_EQ(shadow(c.hintTag)->getPosition(), Vec2(kSlots[0].x, kSlots[0].y - 20));
    EXPECT_EQ(plays(kWordSound), 1u);
    // The hint says the word but does not count, unlike a placement made by hand.
    EXPECT_EQ(plays(deskCount(1)), 0u);
    // Touch is back: the next candy goes on place 1.
    for (AlpacaSprite* next : looseCandies())
        if (frameOf(next) == candyFrame(c.finishedRow[1])) {
            // One candy is enough: the first of the kind that place 1 needs, tag 2 at level 0.
            dragCandy(next, kSlots[1]);
            break;
        }
    EXPECT_EQ(layer()->getPlacedCount(), 2);
    EXPECT_EQ(plays(deskCount(2)), 1u);
    // The hint never comes again.
    h.advance(11);
    EXPECT_EQ(layer()->getPlacedCount(), 2);
}

TEST_P(AlpacaLevelPlay, TheHintComesFiveSecondsInAndItsCandyLandsExactlyOneSecondLater) {
    const LevelCase& c = GetParam();
    AlpacaSprite* hinted = candy(c.hintTag);
    ASSERT_NE(hinted, nullptr);
    const Vec2 home = kHomes[static_cast<size_t>(c.hintTag - 1)];
    auto frameNow = [] { return static_cast<long>(engine::Director::getInstance()->getTotalFrames()); };
    // Works in whole frames where the test above allows a tolerance. A scene built at 1.0 s gets
    // its hint on frame 360 and the landing on frame 420. Rounding matters because 1/60 has no
    // exact binary form and cutting off could lose a frame.
    const long hintAt = std::lround((builtAt + 5.0) / kFrame);
    const long landsAt = hintAt + std::lround(1.0 / kFrame);
    // Stops one frame short of the hint, so that the single frame after it shows the change
    // happening exactly there.
    h.frames(static_cast<unsigned>(hintAt - 1 - frameNow()));
    EXPECT_TRUE(shadow(c.hintTag)->isVisible());
    h.frame();
    EXPECT_FALSE(shadow(c.hintTag)->isVisible()) << "the hint came 5 s in";
    EXPECT_EQ(hinted->getPosition(), home) << "its flight has not taken any time yet";
    h.frames(static_cast<unsigned>(landsAt - 1 - frameNow()));
    EXPECT_NE(hinted->getPosition(), kSlots[0]);
    EXPECT_EQ(layer()->getPlacedCount(), 0) << "a frame before its second is up";
    h.frame();
    EXPECT_EQ(hinted->getPosition(), kSlots[0]);
    EXPECT_EQ(layer()->getPlacedCount(), 1) << "1 s after it set off";
}

// Names the instances Level0 to Level3, so a failure tells its level.
INSTANTIATE_TEST_SUITE_P(Levels, AlpacaLevelPlay, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Level 0 stands in for the others where the level makes no difference.
class AlpacaLevelZero : public AlpacaPlay {
  protected:
    void SetUp() override { ASSERT_NE(openAtLevel(0), nullptr) << h.traceText(); }
    // Level 0's row: unmarked (tags 1, 3, 5, 7) at even places, marked (2, 4, 6) at odd ones.
    int nextRightTag() const {
        // The desk row alternates, so the parity of the placed count picks the kind: with three
        // candies placed the next is a marked one, tag 4 if 2 has gone.
        bool marked = layer()->getPlacedCount() % 2 == 1;
        for (AlpacaSprite* c : looseCandies())
            if (c->isMarked == marked)
                return c->getTag();
        // Tags start at 1, so 0 means that no fitting candy is left at home.
        return 0;
    }
    // Needs a fitting candy at home, so at most seven calls a game. A failed assertion leaves only
    // this helper; a caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    void placeNext() {
        int placed = layer()->getPlacedCount();
        dragCandy(candy(nextRightTag()), kSlots[static_cast<size_t>(placed)]);
        ASSERT_EQ(layer()->getPlacedCount(), placed + 1);
    }
};

TEST_F(AlpacaLevelZero, ACandyLetGoElsewhereGoesHomeAtOnceWithItsShadow) {
    AlpacaSprite* c = candy(1);
    dragCandy(c, {700, 450});
    EXPECT_EQ(c->getPosition(), kHomes[0]);
    EXPECT_TRUE(shadow(1)->isVisible());
    // Cancelled like let go.
    auto p = grabPoint(c);
    h.down(p->x, p->y);
    h.move(800, 500);
    // While a candy is held its shadow is hidden, so seeing it again below proves that the cancel
    // was handled.
    EXPECT_FALSE(shadow(1)->isVisible());
    h.cancel(800, 500);
    EXPECT_EQ(c->getPosition(), kHomes[0]);
    EXPECT_TRUE(shadow(1)->isVisible());
}

TEST_F(AlpacaLevelZero, OnlyTheNextPlaceIsTried) {
    // A marked candy fits place 1, but place 0 is next.
    AlpacaSprite* marked = candy(2);
    dragCandy(marked, kSlots[1]);
    EXPECT_EQ(layer()->getPlacedCount(), 0);
    EXPECT_EQ(marked->getPosition(), kHomes[1]);
}

TEST_F(AlpacaLevelZero, PlacingWithinFiveSecondsMeansNoHint) {
    h.advance(4);
    placeNext();
    h.advance(10);
    EXPECT_EQ(layer()->getPlacedCount(), 1);
    // Tag 5 is the candy the hint would take at level 0, while placeNext took tag 1.
    EXPECT_EQ(candy(5)->getPosition(), kHomes[4]);
}

TEST_F(AlpacaLevelZero, TheWordComesWithTheFirstThreePlacementsAndEveryOneIsCounted) {
    // Stops at six because the seventh placement starts the clearing.
    for (int n = 1; n <= 6; ++n) {
        placeNext();
        EXPECT_EQ(plays(kWordSound), static_cast<size_t>(std::min(n, 3))) << "placement " << n;
        EXPECT_EQ(plays(deskCount(n)), 1u);
    }
}

TEST_F(AlpacaLevelZero, TouchingTheAlpacaRestartsItsHappyAnimation) {
    h.advance(0.5);
    engine::Node* alpaca = nullptr;
    // The alpaca is found by the start of its frame name. Children that are not sprites give an
    // empty name and do not match.
    for (const auto& child : layer()->getChildren())
        if (frameOf(child.get()).rfind("s41alpha", 0) == 0)
            alpaca = child.get();
    ASSERT_NE(alpaca, nullptr);
    engine::Rect box = alpaca->getBoundingBox();
    h.tap(box.getMidX(), box.getMidY());
    EXPECT_EQ(plays(kAlpacaSound), 1u);
    EXPECT_EQ(frameOf(alpaca), "s41alpha5.png");
    h.advance(0.3);
    EXPECT_EQ(frameOf(alpaca), "s41alpha1.png");
}

// The seventh placement: the scene clears 0.5 s later (the back button stays), the alpaca's final
// sound comes at 1.0 s and the win screen at 2.7 s; touches are off from the clearing on.
TEST_F(AlpacaLevelZero, TheSeventhPlacementClearsTheSceneAndTheWinFollows) {
    for (int n = 0; n < 7; ++n) ASSERT_NO_FATAL_FAILURE(placeNext());
    ASSERT_EQ(playTimes(deskCount(7)).size(), 1u);
    // The count sound of the seventh place is the zero point for the three times checked below.
    double seventh = playTimes(deskCount(7))[0];
    ASSERT_TRUE(waitFor([&] { return candy(1) == nullptr; }, 1));
    EXPECT_NEAR(h.now() - seventh, 0.5, 3 * kFrame);
    // spritesTagged yields sprites only, so the menu that shares tag 1 does not disturb this
    // check.
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 101, 105, 107, 201, 202})
        EXPECT_TRUE(spritesTagged(tag).empty()) << "tag " << tag;
    // The back button's menu, tag 1 as well, stays.
    EXPECT_NE(dynamic_cast<engine::Menu*>(layer()->getChildByTag(1)), nullptr);
    auto finals = h.findAll([](engine::Node* n) { return frameOf(n) == "s41alpha8.png"; });
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0]->getPosition(), Vec2(517, 435));
    EXPECT_FALSE(layer()->isTouchEnabled());
    // Nobody touched the alpaca in this test, so the first play of its sound is the final one.
    ASSERT_TRUE(waitFor([&] { return plays(kAlpacaSound) == 1; }, 1));
    EXPECT_NEAR(h.now() - seventh, 1.0, 3 * kFrame);
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 2));
    EXPECT_NEAR(h.now() - seventh, 2.7, 3 * kFrame);
    EXPECT_EQ(plays(kWinSound), 1u);
}

TEST(AlpacaLevels, ALevelOutsideZeroToThreeBuildsNothing) {
    tuffles::testing::Harness h;
    EXPECT_EQ(AlpacaLayer::create(-1), nullptr);
    EXPECT_EQ(AlpacaLayer::create(4), nullptr);
    // Level 3 is the last valid one, which shows that the refusal of 4 is the bound itself.
    EXPECT_NE(AlpacaLayer::create(3), nullptr);
}
