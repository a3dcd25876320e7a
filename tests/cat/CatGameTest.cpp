/*
 * Plays the cat's catching game in virtual time and compares drops, catches, drags and the ending
 * with exact places and moments. The rules that are plain calculations are checked first on
 * CatLayer's static functions, without a running game. The other tests mostly share one path: the
 * cat is parked out of the way, nextItem hands over a new piece, and the cat is dragged under it
 * or left aside. Moments are taken from the clock when a piece appears or vanishes, and from the
 * trace of sounds for catches, celebration and win. The last fixture opens the game on a damaged
 * position list instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CatPlay.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/Plist.h"

using namespace engine;
using namespace cattest;

namespace {
// A piece this high has only just dropped: there is time to put the cat under it.
constexpr float kFreshAbove = 700;
}  // namespace

TEST_F(CatPlay, BuildsTheSceneriesTheCatWithItsHiddenHandAndBlackOverlayAndPlaysTheMusic) {
    Node* layer = game();
    // The scene holds a single child, the game layer, so everything looked up later lies beneath
    // it.
    ASSERT_EQ(h.scene()->getChildrenCount(), 1u);
    struct Expected {
        const char* frame;
        float sx, sy;
        int z;
    };
    const Expected sceneries[] = {{"s36bg2.png", 1.5f, 1, 1}, {"s36bg3.png", 1.3f, 1.3f, 2}};
    for (const Expected& e : sceneries) {
        // The sceneries are found by the name of the frame they show. The cast gives null for
        // nodes that are no sprites, and the test for a frame guards the name lookup.
        auto found = h.findAll([&](Node* n) {
            auto* s = dynamic_cast<Sprite*>(n);
            return s && s->displayFrame() && s->displayFrame()->getName() == e.frame;
        });
        ASSERT_EQ(found.size(), 1u) << e.frame;
        EXPECT_EQ(found[0]->getParent(), layer);
        EXPECT_EQ(found[0]->getPosition(), Vec2(640, 384));
        EXPECT_FLOAT_EQ(found[0]->getScaleX(), e.sx);
        EXPECT_FLOAT_EQ(found[0]->getScaleY(), e.sy);
        EXPECT_EQ(found[0]->getZOrder(), e.z);
    }

    ASSERT_NE(cat(), nullptr);
    EXPECT_EQ(cat()->getPosition(), Vec2(736, 171));
    EXPECT_EQ(cat()->getZOrder(), 3);
    EXPECT_EQ(catFrame(), "s36cat1.png");
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(hand()->getPosition(), Vec2(125, 24));
    EXPECT_FLOAT_EQ(hand()->getScale(), 0.7f);
    EXPECT_EQ(hand()->getZOrder(), 2);
    EXPECT_FALSE(blackCat()->isVisible());
    EXPECT_EQ(blackCat()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(blackCat()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(blackCat()->getZOrder(), 0);

    // Exactly one play event shows that the music is started once and not again by a later step of
    // the setup.
    EXPECT_EQ(h.count("music", "op", "play"), 1u);
    auto music = h.events("music", "file", kMusic);
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music.back()->flag("loop"));
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
}

TEST(CatRules, FallTimeAndDropThresholdAtTheirEdges) {
    struct Case {
        int dropped;
        float fall;
        float threshold;
    };
    // The fall time is 3 - 0.08 * dropped, but not below 1: 10 gives 2.2, 24 gives 1.08, and 25
    // reaches 1.0, where it stays. The threshold is 0.2 for the very first drop, 1.5 up to the
    // ninth and 1.2 from the tenth on.
    const Case cases[] = {{0, 3.0f, 0.2f},   {1, 2.92f, 1.5f}, {9, 2.28f, 1.5f}, {10, 2.2f, 1.2f},
                          {24, 1.08f, 1.2f}, {25, 1.0f, 1.2f}, {26, 1.0f, 1.2f}, {50, 1.0f, 1.2f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CatLayer::fallSeconds(c.dropped), c.fall, 1e-5) << c.dropped;
        EXPECT_FLOAT_EQ(CatLayer::dropThreshold(c.dropped), c.threshold) << c.dropped;
    }
}

TEST(CatRules, PointsReadFromTheirBracesOrNotAtAll) {
    struct Case {
        const char* text;
        std::optional<Vec2> point;
    };
    // Numbers are cut at the first character that is not part of a whole number, so 3.9 reads as 3
    // and 4x as 4. An empty number counts as 0, and one too large is held at the greatest int. A
    // missing or misplaced brace or comma gives no point at all, which keeps bad text apart from a
    // real (0, 0).
    const Case cases[] = {
        {"{120,45}", Vec2(120, 45)}, {"{ 12 , -7 }", Vec2(12, -7)},
        {"{3.9,4x}", Vec2(3, 4)},    {"{,}", Vec2(0, 0)},
        {"120,45}", std::nullopt},   {"{120 45}", std::nullopt},
        {"{120,45", std::nullopt},   {"}120,{45", std::nullopt},
        {"", std::nullopt},          {"{99999999999,1}", Vec2(2147483647.0f, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(CatLayer::CGPointFromString(c.text), c.point) << c.text;
}

TEST(CatRules, TrayPlacesAreHalvedThenMovedTowardsTheMiddle) {
    struct Case {
        Vec2 pxy;
        Vec2 place;
    };
    // Both coordinates are halved, then x moves 10 towards the middle. 240 gives 120 and then 130,
    // while 242 gives 121 and then 111, so the direction changes between these two. The y value is
    // only halved: 410 gives 205.
    const Case cases[] = {
        {{240, 410}, {130, 205}}, {{242, 410}, {111, 205}}, {{56, 440}, {38, 220}}, {{0, 0}, {10, 0}}};
    for (const Case& c : cases) EXPECT_EQ(CatLayer::trayPlace({0, c.pxy, 0}), c.place) << c.pxy.x;
    // The point is the centre of the rectangle: 699 - 110 / 2 = 644 and 270 - 15 / 2 = 262.5.
    EXPECT_EQ(CatLayer::CreateRectByPoint({699, 270}, 110, 15), Rect(644, 262.5f, 110, 15));
}

TEST_F(CatPlay, ItemsDropAfterTheirThresholdsOnTheTimerAndTheFirstFiveAreFood) {
    parkCat();
    std::vector<double> dropTimes;
    int food = 0;
    std::vector<int> foodBefore;
    while (dropTimes.size() < 20) {
        auto item = nextItem();
        ASSERT_NE(item, nullptr) << "no drop after " << dropTimes.size();
        dropTimes.push_back(h.now());
        // Stored before this piece is counted, so the entry tells how much food had dropped when
        // the wait for this piece was running. That number decides the length of the wait.
        foodBefore.push_back(food);
        if (dropTimes.size() <= 5) {
            EXPECT_FALSE(isBomb(item.get())) << "item " << dropTimes.size();
        }
        if (!isBomb(item.get()))
            ++food;
        float x = item->getPositionX();
        EXPECT_GE(x, 100);
        EXPECT_LT(x, 900);
    }
    EXPECT_NEAR(dropTimes[0] - openedAt, 0.2, 1.5 * kFrame);
    for (size_t i = 1; i < dropTimes.size(); ++i) {
        // The timer ticks every 0.2 s, so a threshold of 1.5 is first reached at the eighth tick,
        // after 1.6 s. The later threshold of 1.2 falls on the sixth tick. Bombs do not bring the
        // change any closer.
        double expected = foodBefore[i] < 10 ? 1.6 : 1.2;
        EXPECT_NEAR(dropTimes[i] - dropTimes[i - 1], expected, 1.5 * kFrame) << "gap before item " << i + 1;
    }
}

// The scheduler may call the 0.2 s timer a hair early; the gathered steps still count as the
// thresholds they stand for: one step before the first drop, eight between the early ones (1.6 s),
// six from the tenth food on (1.2 s).
TEST_F(CatPlay, DropsComeAfterTheirTimerStepsEvenWhenEachStepIsAHairShort) {
    // Eight short steps still exceed 1.5, but one step gives 0.19999 against 0.2 and six give
    // 1.19994 against 1.2. Without a small allowance in the comparison, those drops would come one
    // tick late.
    constexpr float kShortStep = 0.2f - 1e-5f;
    // The layer is driven by hand and put on no scene. The counting below needs this: pieces must
    // not fall and be removed, so that the number of children only grows.
    auto cat = CatLayer::create();
    ASSERT_NE(cat, nullptr);
    const size_t initialChildren = cat->getChildrenCount();
    size_t children = initialChildren;
    int food = 0;
    int stepsSinceDrop = 0;
    for (int drop = 0; drop < 20; ++drop) {
        int expectedSteps = drop == 0 ? 1 : food < 10 ? 8 : 6;
        // The loop gives up one step after the expected one, so a late drop fails the check below
        // instead of running on.
        do {
            cat->foodFall(kShortStep);
            ++stepsSinceDrop;
        } while (cat->getChildrenCount() == children && stepsSinceDrop <= expectedSteps);
        ASSERT_EQ(stepsSinceDrop, expectedSteps) << "drop " << drop + 1 << " with " << food << " food before";
        size_t bombs = 0;
        for (const auto& child : cat->getChildren())
            if (child->getTag() == kBombTag)
                ++bombs;
        // All pieces dropped so far are still children, so the food count is the growth since the
        // start less the bombs.
        food = static_cast<int>(cat->getChildrenCount() - initialChildren - bombs);
        children = cat->getChildrenCount();
        stepsSinceDrop = 0;
    }
}

TEST_F(CatPlay, TheFirstPieceFallsInTwoPointNineTwoSecondsFadesAndIsRemovedWithASound) {
    parkCat();
    auto first = nextItem();
    ASSERT_NE(first, nullptr);
    // The piece is handed out in the frame its drop timer put it in the air.
    double dropped = h.now();
    // Each ends on the first frame at or past its time.
    auto endsAt = [&](double seconds) {
        // The lower bound allows for rounding only, while the upper one allows a single frame,
        // because an action can finish only when a frame is drawn.
        const double took = h.now() - dropped;
        EXPECT_GE(took, seconds - 1e-6);
        EXPECT_LT(took, seconds + kFrame);
    };
    // The fall ends at y 190. It lasts 2.92 s and not 3 because the first piece already counts as
    // dropped when its fall time is worked out: 3 - 0.08 * 1.
    ASSERT_TRUE(waitFor([&] { return first->getPositionY() <= 190; }, 4));
    endsAt(2.92);
    EXPECT_EQ(plays(kDisappearSound), 0u);
    ASSERT_TRUE(waitFor([&] { return first->getParent() == nullptr; }, 1));
    // The fade adds 0.2 s to the fall. The sound belongs to the removal at its end, which is why
    // none had been played at landing.
    endsAt(3.12);
    EXPECT_EQ(plays(kDisappearSound), 1u);
}

// Where the cat stands, relative to the falling piece's x, decides the catch: food meets a 110-wide
// line centred 37 left of the cat's middle; a bomb meets the cat's lower-left 192 points.
TEST_F(CatPlay, CatchRectanglesForFoodAndBombsAtTheirEdges) {
    struct Case {
        bool bomb;
        float catOffset;
        bool caught;
    };
    // The offset is the cat's x minus the piece's x. Food is caught up to 90 either side of 37:
    // half the line is 55, which leaves 35 for the piece. For bombs the reach is lopsided, from
    // -112 to 160. Each edge is paired with the point just outside it.
    const Case cases[] = {
        {false, 37 + 90, true}, {false, 37 + 91, false}, {false, 37 - 90, true}, {false, 37 - 91, false},
        {true, 160, true},      {true, 161, false},      {true, -112, true},     {true, -113, false},
    };
    for (const Case& c : cases) {
        parkCat();
        RefPtr<Sprite> item;
        // Pieces of the wrong kind, and those already too low for the cat to get there, are let
        // go. The limit of 40 ends the search if no suitable one comes.
        for (int tries = 0; tries < 40 && !item; ++tries) {
            auto next = nextItem();
            ASSERT_NE(next, nullptr);
            if (isBomb(next.get()) == c.bomb && next->getPositionY() > kFreshAbove)
                item = next;
        }
        ASSERT_NE(item, nullptr);
        dragCatTo(item->getPositionX() + c.catOffset);
        EXPECT_EQ(caughtAbove(followUntilGone(item)), c.caught)
            << (c.bomb ? "bomb" : "food") << " with the cat at offset " << c.catOffset;
        // Let any freeze end before the next case.
        h.advance(2.2);
    }
}

TEST_F(CatPlay, TheGameEndsAfterFiftyDroppedPiecesWithoutACatch) {
    parkCat();
    int food = 0;
    double fiftieth = 0;
    while (food < 50) {
        auto item = nextItem();
        ASSERT_NE(item, nullptr) << "food dropped " << food;
        // Only food counts towards the fifty, so the loop may see more than fifty pieces.
        if (!isBomb(item.get()))
            ++food;
        // Overwritten for every piece. The loop ends on a piece of food, so the value left is the
        // moment of the fiftieth.
        fiftieth = h.now();
    }
    // Three seconds without a drop are well beyond the usual gap of 1.2 s. They also use up part
    // of the 5.5 s between the last drop and the win, so the wait below needs only the remaining
    // 2.5.
    EXPECT_EQ(nextItem(3), nullptr) << "nothing drops after the fiftieth";
    EXPECT_EQ(plays(kCatchSound), 0u);
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 4));
    ASSERT_EQ(plays(kSuccessSound), 1u);
    EXPECT_NEAR(playTimes(kSuccessSound)[0] - fiftieth, 2.5, 1.5 * kFrame);
    EXPECT_NEAR(playTimes(kWinSound)[0] - playTimes(kSuccessSound)[0], 3.0, 1.5 * kFrame);
}

TEST_F(CatPlay, FoodLandsOnTheTrayPlacesOfTheListWrappingAfterTenAndTheFirstThreeShowTheWord) {
    auto list = loadPlist(kFoodList);
    ASSERT_TRUE(list);
    const PlistValue* infos = list->find("foodinfos");
    parkCat();
    int caught = 0;
    while (caught < 12) {
        ASSERT_TRUE(catchNextFood());
        ++caught;
        ASSERT_EQ(tray().size(), static_cast<size_t>(caught));
        // The list has ten places and catches count from 1, so catch 10 uses entry 9 and catch 11
        // goes back to entry 0.
        const PlistValue* entry = infos->at(static_cast<size_t>((caught - 1) % 10));
        auto pxy = CatLayer::CGPointFromString(entry->stringFor("pxy"));
        Node* piece = tray().back();
        EXPECT_EQ(piece->getPosition(), CatLayer::trayPlace({0, *pxy, 0})) << "catch " << caught;
        EXPECT_FLOAT_EQ(piece->getRotation(), entry->floatFor("rotate")) << "catch " << caught;
        EXPECT_EQ(piece->getZOrder(), 0);
        EXPECT_EQ(plays(kCatchSound), static_cast<size_t>(caught));
        // The word is spoken for the first three catches only, so the count follows the catches up
        // to 3 and then stands still.
        EXPECT_EQ(plays(kWordSound), static_cast<size_t>(std::min(caught, 3)));
    }
    EXPECT_EQ(tray()[10]->getPosition(), tray()[0]->getPosition()) << "the eleventh lies where the first did";
    auto words = h.findAll([](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->displayFrame() && s->displayFrame()->getName() == "s36word1.png";
    });
    ASSERT_EQ(words.size(), 3u);
    for (Node* word : words) {
        EXPECT_EQ(word->getPosition(), Vec2(500, 518));
        EXPECT_EQ(word->getZOrder(), 10);
    }
}

TEST_F(CatPlay, TheFifteenthCatchCelebratesAfterTwoAndAHalfSecondsAndTheWinFollowsOnce) {
    parkCat();
    for (int caught = 0; caught < 15; ++caught) ASSERT_TRUE(catchNextFood()) << "catch " << caught + 1;
    double fifteenth = playTimes(kCatchSound).back();
    // The watch ends after 2.4 s, just before the celebration is due at 2.5. Pieces dropped
    // earlier are already lower than 785, so only a new one could be found above that height.
    auto newDrop = waitFor(
        [&] {
            auto items = falling();
            return std::any_of(items.begin(), items.end(), [](Sprite* s) { return s->getPositionY() > 785; });
        },
        2.4);
    EXPECT_FALSE(newDrop) << "nothing drops after the fifteenth catch";
    ASSERT_TRUE(waitFor([&] { return plays(kSuccessSound) == 1; }, 0.2));
    EXPECT_NEAR(playTimes(kSuccessSound)[0] - fifteenth, 2.5, 1.5 * kFrame);
    EXPECT_FALSE(layer()->isTouchEnabled()) << "touches are off from the celebration";
    Vec2 before = cat()->getPosition();
    dragCatTo(300);
    EXPECT_EQ(cat()->getPosition(), before);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the frame name begins with "s36cat". The number after it changes while the cat is animated.
    EXPECT_EQ(catFrame().rfind("s36cat", 0), 0u);
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 3.5));
    EXPECT_NEAR(playTimes(kWinSound)[0] - playTimes(kSuccessSound)[0], 3.0, 1.5 * kFrame);
    EXPECT_EQ(catFrame(), "s36cat1.png") << "the celebration ends on the first frame";
}

// A piece still in the air after the fifteenth catch can be caught too; its celebration cuts the
// first one short, and the win screen comes once, after the last celebration.
TEST_F(CatPlay, ACatchAfterTheFifteenthRestartsTheCelebrationAndTheWinComesOnce) {
    parkCat();
    for (int caught = 0; caught < 15; ++caught) ASSERT_TRUE(catchNextFood()) << "catch " << caught + 1;
    ASSERT_TRUE(catchNextFood()) << "a sixteenth piece was in the air";
    double sixteenth = playTimes(kCatchSound).back();
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 7));
    auto successes = playTimes(kSuccessSound);
    // Both catches play their success sound 2.5 s later, but only the second celebration runs to
    // its end. The win is therefore measured from the second sound.
    ASSERT_EQ(successes.size(), 2u);
    EXPECT_NEAR(successes[1] - sixteenth, 2.5, 1.5 * kFrame);
    EXPECT_NEAR(playTimes(kWinSound)[0] - successes[1], 3.0, 1.5 * kFrame);
    // Five more seconds are longer than the 3 s a celebration takes, so a win still pending from
    // the first one would have shown up by now.
    h.advance(5);
    EXPECT_EQ(plays(kWinSound), 1u);
    EXPECT_EQ(h.findAll([](Node* n) { return n->className() == "SKWinLayer"; }).size(), 1u);
}

TEST_F(CatPlay, ACaughtBombStopsTheDraggedCatBlinksForTwoSecondsThenTheHeldTouchDragsOn) {
    parkCat();
    RefPtr<Sprite> bomb;
    while (!bomb) {
        auto next = nextItem(6);
        ASSERT_NE(next, nullptr);
        if (isBomb(next.get()))
            bomb = next;
    }
    // The finger holds the cat under the bomb and keeps it there, walking.
    dragCatTo(bomb->getPositionX(), true);
    EXPECT_GT(cat()->getNumberOfRunningActions(), 0u) << "the dragged cat walks";
    ASSERT_TRUE(caughtAbove(followUntilGone(bomb)));
    // The piece is found missing one frame after it was last seen, so the catch is dated one frame
    // back.
    double caughtAt = h.now() - kFrame;
    EXPECT_EQ(cat()->getNumberOfRunningActions(), 0u) << "the caught bomb stops the cat at once";
    EXPECT_GT(blackCat()->getNumberOfRunningActions(), 0u) << "the black cat blinks";

    Vec2 stuck = cat()->getPosition();
    int blinks = 0;
    bool shown = false;
    // The loop stops just short of the 2 s freeze. The finger moves in each frame, so the cat's
    // stillness comes from the freeze and not from a lack of touches.
    while (h.now() - caughtAt < 1.95) {
        h.move(stuck.x - 200, kCatY);
        h.frame();
        EXPECT_EQ(cat()->getPosition(), stuck) << "frozen at " << h.now() - caughtAt;
        // Only the change from hidden to shown is counted, so a blink that lasts several frames
        // counts once.
        if (blackCat()->isVisible() && !shown)
            ++blinks;
        shown = blackCat()->isVisible();
    }
    EXPECT_EQ(blinks, 7);
    ASSERT_TRUE(waitFor([&] { return !blackCat()->isVisible(); }, 0.2));
    EXPECT_NEAR(h.now() - caughtAt, 2.0, 1.5 * kFrame);
    // No new touch begins here. The finger that was down before the catch simply moves, and the
    // cat jumps to its x.
    h.move(stuck.x - 250, kCatY);
    h.frame();
    EXPECT_EQ(cat()->getPositionX(), stuck.x - 250) << "the same touch drags on after the blink";
    h.up(stuck.x - 250, kCatY);
    h.frame();
}

TEST_F(CatPlay, ATouchStartedBesideTheCatDragsItOnceItSlidesOntoIt) {
    Vec2 at = cat()->getPosition();
    h.down(at.x - 300, kCatY);
    h.frame();
    h.move(at.x - 250, kCatY);
    h.frame();
    EXPECT_EQ(cat()->getPosition(), at) << "the finger is not on the cat yet";
    // At 60 points from the cat's middle the finger is on the cat, which takes hold at once and
    // centres itself on the finger's x.
    h.move(at.x - 60, kCatY);
    h.frame();
    EXPECT_EQ(cat()->getPositionX(), at.x - 60);
    // The finger is now 200 points above the cat's line. Once taken, the cat goes on following
    // without the finger having to stay on it, and only x is passed on.
    h.move(at.x - 150, kCatY + 200);
    h.frame();
    EXPECT_EQ(cat()->getPosition(), Vec2(at.x - 150, at.y)) << "the cat only moves sideways";
    EXPECT_EQ(catFrame().rfind("s36cat", 0), 0u);
    EXPECT_GT(cat()->getNumberOfRunningActions(), 0u);
    h.up(at.x - 150, kCatY);
    h.frame();
    EXPECT_EQ(cat()->getNumberOfRunningActions(), 0u) << "letting go stops the walk";
}

TEST_F(CatPlay, LeftAloneTheCatWalksOnceAfterFiveSecondsAndTheHandStays) {
    Vec2 at = cat()->getPosition();
    // Measured from the opening and not from now, so that time already spent in the setup is not
    // added. It stops 0.05 s before the hint is due.
    h.advance(openedAt + 4.95 - h.now());
    EXPECT_EQ(cat()->getPosition(), at);
    EXPECT_FALSE(hand()->isVisible());
    h.advance(0.1);
    EXPECT_TRUE(hand()->isVisible());
    ASSERT_TRUE(waitFor([&] { return cat()->getPositionX() <= at.x - 100; }, 1.1));
    EXPECT_NEAR(h.now() - openedAt, 6.0, 2.5 * kFrame);
    // The hint goes 100 points to the left in one second, then 160 to the right in the next, which
    // ends 60 to the right of the start.
    ASSERT_TRUE(waitFor([&] { return cat()->getPositionX() >= at.x + 60; }, 1.1));
    EXPECT_NEAR(h.now() - openedAt, 7.0, 2.5 * kFrame);
    h.frame();
    EXPECT_EQ(cat()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(hand()->isVisible()) << "the hand stays shown";
    // Ten seconds are twice the idle time, so a hint that came back would have walked again.
    h.advance(10);
    EXPECT_EQ(cat()->getPositionX(), at.x + 60) << "the hint walks once";
    dragCatTo(at.x);
    EXPECT_FALSE(hand()->isVisible()) << "a drag hides the hand";
}

TEST_F(CatPlay, AnEarlyDragCancelsTheHint) {
    dragCatTo(600);
    // Eight seconds go past both the start of the hint at 5 s and its end at 7 s.
    h.advance(8);
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(cat()->getPositionX(), 600);
}

TEST_F(CatPlay, BackLeavesForTheMainScreenAndStopsTheEffects) {
    parkCat();
    auto item = nextItem();
    ASSERT_NE(item, nullptr);
    // An effect has to have been played before leaving, so the test waits until the uncaught piece
    // has vanished with its sound.
    ASSERT_TRUE(waitFor([&] { return plays(kDisappearSound) == 1; }, 4));
    Menu* back = nullptr;
    for (const auto& child : game()->getChildren())
        if (auto* m = dynamic_cast<Menu*>(child.get()))
            back = m;
    ASSERT_NE(back, nullptr);
    h.tap(64, 691.2f);
    EXPECT_EQ(h.count("effect", "op", "stopAll"), 1u);
    ASSERT_TRUE(waitFor([&] { return h.findByClass("MainLayer") != nullptr; }, 2));
}

// A damaged position list is read as far as it is sound: entries whose "pxy" is not a point are left
// out (and reported), and with fewer than ten entries the last catch line and the places there are
// serve.
class CatDamagedList : public CatPlay {
  protected:
    // Only the damaged list may be reported missing.
    void TearDown() override {
        // The damaged list is expected to be reported, so reports as such are no failure here; a
        // report about another file still is.
        for (const auto* e : h.events("missing")) EXPECT_EQ(e->str("file"), kFoodList) << e->line;
    }
    // The list is written and its folder put first in the search path before the game opens,
    // because the places are read from it then. Of its three entries the middle one lacks the
    // braces and gives no point.
    void SetUp() override {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>foodinfos</key><array>
<dict><key>py</key><string>270</string><key>pxy</key><string>{56,410}</string><key>rotate</key><string>5</string></dict>
<dict><key>py</key><string>280</string><key>pxy</key><string>56,410</string><key>rotate</key><string>0</string></dict>
<dict><key>py</key><string>290</string><key>pxy</key><string>{136,420}</string><key>rotate</key><string>-5</string></dict>
</array></dict></plist>)";
        fixture.write(kFoodList, xml);
        FileUtils::instance().setSearchPaths({fixture.path(), TUFFLES_ASSET_DIR});
        open();
    }
    // The folder belongs to the fixture, so it stays in place for as long as the test runs.
    tuffles::testing::TempDir fixture;
};

TEST_F(CatDamagedList, ReportsTheBadEntryAndTheShortListAndStillCatchesOnWhatIsSound) {
    auto missing = h.events("missing", "file", kFoodList);
    // One report is for the entry without braces, the other for a list with fewer than ten places.
    ASSERT_EQ(missing.size(), 2u) << h.traceText();
    parkCat();
    int caught = 0;
    for (; caught < 4; ++caught) ASSERT_TRUE(catchNextFood()) << "catch " << caught + 1;
    ASSERT_EQ(tray().size(), 4u);
    // {56,410} is halved to (28, 205) and moved 10 inwards to (38, 205). {136,420} gives (68, 210)
    // and then (78, 210).
    EXPECT_EQ(tray()[0]->getPosition(), Vec2(38, 205));
    EXPECT_EQ(tray()[1]->getPosition(), Vec2(78, 210));
    EXPECT_EQ(tray()[2]->getPosition(), tray()[0]->getPosition()) << "two sound places, used in turn";
    // The angle of -5 comes from the third entry, so leaving out the second one keeps place and
    // rotation together.
    EXPECT_FLOAT_EQ(tray()[1]->getRotation(), -5);
}
