// The ground items: placement on the band tracks, movement only while the carousel turns, and the
// replacement of items that leave a track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ItemSprite.h"
#include "MainScreenPlay.h"

using namespace engine;
using namespace mainscreentest;

namespace {

// Builds an item with its band's track and speed but no parent, so the tests can place and move it
// without a main screen. It always takes picture number 0 of the band. The result of createImage
// is used unchecked, so that picture has to exist.
RefPtr<ItemSprite> bandItem(int type) {
    const ItemBand& band = itemBand(type);
    char picture[32];
    std::snprintf(picture, sizeof picture, band.pictureFormat, 0);
    auto item = ItemSprite::createImage(picture, type);
    item->setKeyPoints(band.keyPoints);
    item->setSpeed(band.speed);
    return item;
}

// The state a track should give for one x. On the near band the tilt goes from -2 at x 1118 to
// 0.5175 at 1200, about 0.0307 degrees a point, and the same slope gives 3.5877 at 1300, while y
// stays at 436.
struct Placement {
    int type;
    int x;
    int y;
    float scale;
    float rotation;
};

// Worked values of the tracks: on a key point, halfway between two, beyond the first key point and
// below the last.
const Placement kPlacements[] = {
    {kNearItemType, 1118, 436, 0.65f, -2},
    {kNearItemType, 780, 334, 0.85f, -12},
    {kNearItemType, 1200, 436, 0.65f, 0.5175439f},  // level beyond k0, still tilting
    {kNearItemType, 1300, 436, 0.65f, 3.5877193f},
    {kNearItemType, 100, 15, 0.5960526f, -38.5964912f},  // sinks 1.7 times faster below k4
    {kNearItemType, 182, 78, 0.65f, -35},
    {kMiddleItemType, 1200, 448, 0.7f, 0.5175439f},
    {kMiddleItemType, 100, 30, 0.9092105f, -38.5964912f},  // the plain slope below k4
    {kFarItemType, 1032, 737, 0.92f, -7},
    {kFarItemType, 1200, 770, 0.8949254f, -0.3134328f},  // y and scale keep changing beyond k0
    {kFarItemType, 1300, 790, 0.8799999f, 3.6666667f},
    {kFarItemType, 100, 467, 0.7538922f, -37.3053892f},
};

TEST(ItemSprite, PlacementFollowsTheBandTrack) {
    tuffles::testing::Harness h;
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE("type " + std::to_string(p.type) + " x " + std::to_string(p.x));
        auto item = bandItem(p.type);
        item->setProperty(p.x);
        // The first four checks compare the item's own record with the table; the later ones
        // compare the node with that record, so setProperty() has to update both.
        EXPECT_EQ(item->getCurrent().x, p.x);
        EXPECT_EQ(item->getCurrent().y, p.y);
        EXPECT_NEAR(item->getCurrent().scale, p.scale, 1e-5);
        EXPECT_NEAR(item->getCurrent().rotation, p.rotation, 1e-4);
        // Position and record agree exactly because x and y are whole numbers; scale and rotation
        // come from divisions and get a tolerance against the table.
        EXPECT_EQ(item->getPosition(), Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
        EXPECT_FLOAT_EQ(item->getScaleX(), item->getCurrent().scale);
        EXPECT_FLOAT_EQ(item->getScaleY(), item->getCurrent().scale);
        EXPECT_FLOAT_EQ(item->getRotation(), item->getCurrent().rotation);
    }
}

TEST(ItemSprite, StartsFromItsDefaultStateAndMovesBySpeed) {
    // Declared before the item, so the item is released first when the test ends.
    tuffles::testing::Harness h;
    auto item = bandItem(kNearItemType);
    EXPECT_EQ(item->getType(), kNearItemType);
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0));
    // Giving an item its key points and speed does not place it: until setProperty() is called it
    // keeps these default values, which are not on the track.
    EXPECT_EQ(item->getCurrent().x, 10);
    EXPECT_EQ(item->getCurrent().y, 50);
    EXPECT_FLOAT_EQ(item->getCurrent().scale, 0.8f);
    EXPECT_FLOAT_EQ(item->getCurrent().rotation, 15);

    // The near band's speed is 9 points a step: 640 + 9 = 649, then two steps left give 649 - 18 =
    // 631.
    item->setProperty(640);
    item->move(MoveRight);
    EXPECT_EQ(item->getCurrent().x, 649);
    item->move(MoveLeft);
    item->move(MoveLeft);
    EXPECT_EQ(item->getCurrent().x, 631);
}

// A plain TEST with its own harness, since the MainScreenPlay fixture fails at tear-down on any
// "missing" event, and this test wants exactly one.
TEST(ItemSprite, AMissingPictureGivesNoItem) {
    tuffles::testing::Harness h;
    EXPECT_EQ(ItemSprite::createImage("main/no-such-item.png", kNearItemType), nullptr);
    EXPECT_EQ(h.events("missing").size(), 1u);
}

// Starts each test on a returning main screen with animal 1 in front, and reads the three item
// lists from it.
class GroundItems : public MainScreenPlay {
  protected:
    MainLayer* m = nullptr;
    void SetUp() override {
        // The base must run first: it sets the clock and the process-wide values, two of which
        // startReturning() then overwrites. A failed ASSERT in SetUp keeps the test body from
        // running.
        MainScreenPlay::SetUp();
        m = startReturning(1);
        ASSERT_NE(m, nullptr);
    }
    // Returns the layer's own list, not a copy, so later calls see what recycleItem() changed. Any
    // type other than near or middle gives the far list.
    const std::vector<ItemSprite*>& list(int type) const {
        return type == kNearItemType     ? m->getNearItems()
               : type == kMiddleItemType ? m->getMiddleItems()
                                         : m->getFarItems();
    }
    // Copies the positions, so a result taken before a turn can be compared with the ones after
    // it.
    std::vector<int> xs(int type) const {
        std::vector<int> out;
        for (ItemSprite* item : list(type)) out.push_back(item->getCurrent().x);
        return out;
    }
    // Counts items in the node tree rather than in the lists. 5 near + 4 middle + 4 far make 13,
    // so a replaced item left on the screen, or a newcomer not added to it, shows up here.
    size_t itemChildren() const {
        size_t n = 0;
        for (const auto& child : m->getChildren())
            if (dynamic_cast<ItemSprite*>(child.get()))
                ++n;
        return n;
    }
};

TEST_F(GroundItems, StartOnTheirBandsInListOrder) {
    // Each list begins with its rightmost item, and x falls from there.
    EXPECT_EQ(xs(kFarItemType), (std::vector<int>{1231, 831, 222, -178}));
    EXPECT_EQ(xs(kMiddleItemType), (std::vector<int>{1460, 960, 330, -170}));
    EXPECT_EQ(xs(kNearItemType), (std::vector<int>{1596, 1118, 640, 172, -306}));
    EXPECT_EQ(itemChildren(), 13u);
    const std::map<int, std::pair<int, Vec2>> depth = {{kNearItemType, {10, Vec2(0.5f, 0)}},
                                                       {kMiddleItemType, {5, Vec2(0.5f, 0)}},
                                                       {kFarItemType, {1, Vec2(0.5f, 0.5f)}}};
    for (const auto& [type, zAndAnchor] : depth) {
        for (ItemSprite* item : list(type)) {
            EXPECT_EQ(item->getParent(), m);
            EXPECT_EQ(item->getType(), type);
            EXPECT_EQ(item->getZOrder(), zAndAnchor.first);
            EXPECT_EQ(item->getAnchorPoint(), zAndAnchor.second);
            EXPECT_EQ(item->getSpeed(), itemBand(type).speed);
        }
    }
    // The fixed variants between the random first and last ones.
    EXPECT_EQ(list(kNearItemType)[1]->displayName(), "main/item1_0.png");
    EXPECT_EQ(list(kNearItemType)[2]->displayName(), "main/item1_1.png");
    EXPECT_EQ(list(kNearItemType)[3]->displayName(), "main/item1_2.png");
    EXPECT_EQ(list(kMiddleItemType)[1]->displayName(), "main/item2_0.png");
    EXPECT_EQ(list(kFarItemType)[2]->displayName(), "main/item3_1.png");
}

TEST_F(GroundItems, StayStillWhenNoTurnRuns) {
    // Even an item past its limit waits for a turn to be replaced.
    RefPtr<ItemSprite> leaver = list(kMiddleItemType)[2];
    // -700 is beyond the middle band's left limit, where -670 already counts as having left. The
    // snapshots below are taken after this, so they include the leaver.
    leaver->setProperty(-700);
    auto near = xs(kNearItemType), middle = xs(kMiddleItemType), far = xs(kFarItemType);
    h.advance(3);
    // Called directly as well, to show that the ground handler itself does nothing while no turn
    // runs.
    m->checkGroundHandle(kFrame);
    EXPECT_EQ(xs(kNearItemType), near);
    EXPECT_EQ(xs(kMiddleItemType), middle);
    EXPECT_EQ(xs(kFarItemType), far);
    EXPECT_EQ(itemChildren(), 13u);
    EXPECT_EQ(leaver->getParent(), m);

    h.down(700, 300);
    h.frame();
    h.move(700, 200);
    h.frame();
    EXPECT_EQ(leaver->getParent(), nullptr) << "the first frame of a turn replaces it";
    // The newcomer still stands exactly at its re-entry x; a slide of 4 in the same frame would
    // have given 1434.
    EXPECT_EQ(list(kMiddleItemType).back()->getCurrent().x, 1438);
    h.up(700, 200);
    waitForTurn();
}

TEST_F(GroundItems, SlideBySpeedEveryFrameOfATurnInTheSwipesDirection) {
    // Right first, then left, so the second pass takes the items back to where they began. No item
    // reaches a limit on the way (1596 + 216 = 1812, below 2074), so index i means the same item
    // before and after.
    for (MoveState state : {MoveRight, MoveLeft}) {
        auto near = xs(kNearItemType), middle = xs(kMiddleItemType), far = xs(kFarItemType);
        h.down(700, 300);
        h.frame();
        h.move(700, state == MoveRight ? 400 : 200);
        // Checked before any frame runs: the move event itself starts the turn. The loop below
        // depends on that, and without a turn it would count 0 frames and fail the check for 24.
        EXPECT_EQ(m->getCurMoveState(), state);
        int turningFrames = 0;
        while (m->getIsTurning()) {
            h.frame();
            ++turningFrames;
        }
        h.up(700, 400);
        h.frame();
        EXPECT_EQ(turningFrames, 24);
        // Over 24 frames a near item slides 9 * 24 = 216 points, a middle one 96 and a far one 48.
        const int sign = state == MoveRight ? 1 : -1;
        for (size_t i = 0; i < near.size(); ++i)
            EXPECT_EQ(xs(kNearItemType)[i], near[i] + sign * 9 * turningFrames);
        for (size_t i = 0; i < middle.size(); ++i)
            EXPECT_EQ(xs(kMiddleItemType)[i], middle[i] + sign * 4 * turningFrames);
        for (size_t i = 0; i < far.size(); ++i)
            EXPECT_EQ(xs(kFarItemType)[i], far[i] + sign * 2 * turningFrames);
    }
}

// One item put at x, and where its replacement should appear. 0 can mark "stays" because no band
// re-enters at 0.
struct Leaving {
    int type;
    int x;
    int reentryX;  // 0: stays
};

// Each limit is tested at the first x that leaves and at the one just inside it: 2074 is replaced,
// 2073 stays. An item leaving on the right comes back on the left, and the reverse.
const Leaving kLimits[] = {
    {kNearItemType, 2074, -296},   {kNearItemType, 2073, 0},      {kNearItemType, -774, 1596},
    {kNearItemType, -773, 0},      {kMiddleItemType, 1960, -148}, {kMiddleItemType, 1959, 0},
    {kMiddleItemType, -670, 1438}, {kMiddleItemType, -669, 0},    {kFarItemType, 1631, -178},
    {kFarItemType, 1630, 0},       {kFarItemType, -578, 1231},    {kFarItemType, -577, 0},
};

TEST_F(GroundItems, ItemsAtTheLimitsReenterOnTheOtherSide) {
    for (const Leaving& c : kLimits) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " x " + std::to_string(c.x));
        // The reference keeps the leaver alive after the layer drops it. It can still be asked for
        // its parent, and no newcomer can be given its address, which would confuse the pointer
        // search below.
        RefPtr<ItemSprite> leaver = list(c.type)[1];
        leaver->setProperty(c.x);
        const size_t size = list(c.type).size();
        m->recycleItem();
        ASSERT_EQ(list(c.type).size(), size);
        if (c.reentryX == 0) {
            EXPECT_EQ(list(c.type)[1], leaver.get());
            // Back to the middle of the band, so that no item stands at an edge when the next case
            // begins.
            leaver->setProperty(300);
            continue;
        }
        EXPECT_EQ(leaver->getParent(), nullptr);
        EXPECT_EQ(std::count(list(c.type).begin(), list(c.type).end(), leaver.get()), 0);
        // The leaver is taken out of the list and its replacement added at the end, whichever side
        // it enters from, so list order stops matching x order after a while.
        ItemSprite* newcomer = list(c.type).back();
        EXPECT_EQ(newcomer->getCurrent().x, c.reentryX);
        EXPECT_EQ(newcomer->getParent(), m);
        EXPECT_EQ(newcomer->getType(), c.type);
        EXPECT_EQ(newcomer->getZOrder(), itemBand(c.type).zOrder);
        EXPECT_EQ(itemChildren(), 13u);
    }
}

TEST_F(GroundItems, OneItemPerBandIsReplacedPerFrameTheFirstInListOrder) {
    RefPtr<ItemSprite> first = list(kNearItemType)[1];
    RefPtr<ItemSprite> second = list(kNearItemType)[3];
    // The later item in the list is moved out first, so the test shows that list order decides
    // which one goes, not the order in which they left.
    second->setProperty(-800);  // past the left limit
    first->setProperty(2100);   // past the right limit
    m->recycleItem();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), m) << "a second leaver of the band waits for the next frame";
    EXPECT_EQ(list(kNearItemType).back()->getCurrent().x, -296);
    m->recycleItem();
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(list(kNearItemType).back()->getCurrent().x, 1596);
    EXPECT_EQ(list(kNearItemType).size(), 5u);
}

TEST_F(GroundItems, ConsecutiveNearReplacementsNeverRepeatAVariant) {
    std::string previous;
    std::map<std::string, int> seen;
    // Each round pushes out the front item of all three bands, and one recycleItem() call replaces
    // all three. The newcomers go to the end, so the lists rotate and later rounds replace earlier
    // newcomers.
    for (int i = 0; i < 60; ++i) {
        list(kNearItemType).front()->setProperty(2074);
        list(kMiddleItemType).front()->setProperty(-670);
        list(kFarItemType).front()->setProperty(1631);
        m->recycleItem();
        std::string picture = list(kNearItemType).back()->displayName();
        // On the first round previous is empty, so the comparison starts to matter from the
        // second.
        EXPECT_NE(picture, previous) << "replacement " << i;
        previous = picture;
        ++seen[picture];
        ++seen[list(kMiddleItemType).back()->displayName()];
        ++seen[list(kFarItemType).back()->displayName()];
    }
    for (const char* picture :
         {"main/item1_0.png", "main/item1_1.png", "main/item1_2.png", "main/item2_0.png", "main/item2_1.png",
          "main/item3_0.png", "main/item3_1.png"})
        EXPECT_GT(seen[picture], 0) << picture;
    // The lookups above insert any name they do not find, so the map holds at least these seven; a
    // larger size means that some other picture was used.
    EXPECT_EQ(seen.size(), 7u);
}

// Every new screen starts as if its last near replacement had used the first picture; the items it
// starts with do not count. So its first near replacement never shows the first picture.
TEST_F(MainScreenPlay, TheFirstNearReplacementOfAScreenNeverUsesTheFirstPicture) {
    // The picture is drawn at random, so one visit could avoid the first picture by luck; twenty
    // make that unlikely.
    for (int visit = 0; visit < 20; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        MainLayer* m = startReturning(1);
        m->getNearItems().front()->setProperty(2074);
        m->recycleItem();
        EXPECT_NE(m->getNearItems().back()->displayName(), "main/item1_0.png");
        engine::Director::getInstance()->reset();
    }
}

TEST_F(GroundItems, ManyTurnsKeepEveryBandFullAndOnItsTrack) {
    for (int turn = 0; turn < 30; ++turn) {
        // Six turns right, then four left, three times over. The near items cover 6 * 216 = 1296
        // points in one run to the right, enough to carry the first from 1596 past its limit, so
        // items are replaced during the turns.
        if (turn % 10 < 6)
            swipe(300, 400);
        else
            swipe(400, 300);
        // Without this wait the next swipe would begin during the turn and be ignored.
        waitForTurn();
    }
    EXPECT_EQ(list(kNearItemType).size(), 5u);
    EXPECT_EQ(list(kMiddleItemType).size(), 4u);
    EXPECT_EQ(list(kFarItemType).size(), 4u);
    EXPECT_EQ(itemChildren(), 13u);
    for (int type : {kNearItemType, kMiddleItemType, kFarItemType})
        for (int x : xs(type)) {
            // The limits themselves are excluded, since an item standing on one counts as having
            // left.
            EXPECT_LT(x, itemBand(type).rightLimit);
            EXPECT_GT(x, itemBand(type).leftLimit);
        }
}

}  // namespace
