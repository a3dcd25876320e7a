// Taps on the main screen: the front animal opens its game through the loader, the castle area and
// the cave open the puzzles, the advertising character calls the host; the back key asks to quit.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "LoadingLayer.h"
#include "MainScreenPlay.h"
#include "engine/Armature.h"

using namespace engine;
using namespace mainscreentest;

namespace {

// Pairs a carousel index with the event the loader must report for it; the loop below builds one
// screen for each pair.
struct Opened {
    int index;
    const char* event;
};
// The game each carousel index opens, by the loader's analytics event.
const Opened kGames[] = {{0, "mousegame"}, {1, "liongame"}, {2, "doggame"},  {3, "catgame"},
                         {4, "wormgame"},  {5, "elegame"},  {6, "crocgame"}, {7, "alpacagame"}};

// The 150-point castle square above the swaying picture's centre, as the picture stands now.
Vec2 centreOf(const Rect& r) {
    return Vec2(r.getMidX(), r.getMidY());
}

// The square's lower left corner lies 20 points left of the picture's middle and 80 above it. With
// the middle at (600, 300) it covers x 580 to 730 and y 380 to 530. The picture sways, so a result
// holds only for the moment it was computed.
Rect castleSquare(Node* picture) {
    Rect box = picture->getBoundingBox();
    return Rect(box.getMidX() - 20, box.getMidY() + 80, 150, 150);
}

TEST_F(MainScreenPlay, TappingTheFrontAnimalOpensItsGameThroughTheLoader) {
    for (const Opened& game : kGames) {
        SCOPED_TRACE(game.event);
        startReturning(game.index);
        h.tap(kFrontPoint.x, kFrontPoint.y);
        EXPECT_EQ(plays("effect", kClickSound), 1u);
        EXPECT_TRUE(loaderShown());
        EXPECT_EQ(curAniIndex, game.index) << "the front is kept when the screen leaves";
        // The loader reports its event some time after it appears, so the trace is read only after
        // 0.65 s.
        h.advance(0.65);
        // One event in total and one with the expected name together rule out a second event for
        // another game.
        EXPECT_EQ(h.count("host", "call", "sendMSG_UmengEvent"), 1u);
        EXPECT_EQ(analytics(game.event), 1u);
        // The director and the trace are cleared after each game; otherwise the clicks and events
        // of earlier rounds would add to the counts of one expected above.
        engine::Director::getInstance()->reset();
        h.clearTrace();
    }
}

TEST_F(MainScreenPlay, ATapMayTravelFortyNinePointsButNotFifty) {
    const struct {
        int dy;
        bool tap;
    } cases[] = {{49, true}, {-49, true}, {0, true}, {50, false}, {-50, false}};
    for (const auto& c : cases) {
        // The finger either moves to the end point before it lifts or is reported there only when
        // it lifts. Both must be judged by the same distance.
        for (bool wanders : {false, true}) {
            SCOPED_TRACE("dy " + std::to_string(c.dy) + (wanders ? ", moving there" : ", lifted there"));
            // Held so it can be asked after a tap has opened the loader in its place.
            engine::RefPtr<MainLayer> m = startReturning(1);
            // Only y changes, so the distance is exactly dy: from 300, a lift at 349 or 251 is
            // still a tap, while 350 or 250 is not.
            const Vec2 from(kFrontPoint.x, 300), to(kFrontPoint.x, static_cast<float>(300 + c.dy));
            if (wanders)
                h.drag(from, to, 0.1);
            else
                press(from.x, from.y, to.y);
            EXPECT_FALSE(m->getIsTurning()) << "too short for a swipe";
            EXPECT_EQ(loaderShown(), c.tap);
            EXPECT_EQ(plays("effect", kClickSound), c.tap ? 1u : 0u);
            engine::Director::getInstance()->reset();
            h.clearTrace();
        }
    }
}

TEST_F(MainScreenPlay, ATapOnTheFrontAnimalTriggersNothingElse) {
    MainLayer* m = startReturning(1);
    Node* character = m->getChildByTag(888);
    Node* picture = m->getChildByTag(300);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(picture, nullptr);
    // Lay the advertising character and the castle square over the front animal's middle.
    const Vec2 p = kFrontPoint;
    ASSERT_TRUE(animal(1)->getBoundingBox().containsPoint(p));
    // Moving the node by the gap between its box's centre and p lands the centre on p whatever the
    // node's anchor point is.
    character->setPosition(character->getPosition() + (p - centreOf(character->getBoundingBox())));
    // The sway has to stop first, or the castle square could drift away from p between the checks
    // and the tap.
    picture->stopAllActions();
    picture->setPosition(picture->getPosition() + (p - centreOf(castleSquare(picture))));
    ASSERT_TRUE(character->getBoundingBox().containsPoint(p));
    ASSERT_TRUE(castleSquare(picture).containsPoint(p));

    h.tap(p.x, p.y);
    EXPECT_EQ(hostCalls("sendMSG_showAD"), 0u);
    EXPECT_EQ(plays("effect", kClickSound), 1u);
    // The wait lets the loader hand over to its target, so a castle quiz opened by the same tap
    // would be found by now.
    h.advance(0.65);
    EXPECT_EQ(analytics("liongame"), 1u);
    EXPECT_EQ(h.findByClass("ZVCastleLayer"), nullptr);
}

TEST_F(MainScreenPlay, TheCastleSquareOpensTheCastleQuizWithTheClick) {
    MainLayer* m = startReturning(1);
    // The picture has swayed for a while, so the square is tested away from where it was first
    // built and is computed only now.
    h.advance(1.3);
    Node* picture = m->getChildByTag(300);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->displayName(), "main/feng.png");
    EXPECT_EQ(picture->getZOrder(), 16);
    const Rect square = castleSquare(picture);
    // Five points inside the upper left corner, a tap that a square of the wrong size or offset
    // would miss.
    h.tap(square.getMinX() + 5, square.getMaxY() - 5);
    EXPECT_EQ(plays("effect", kClickSound), 1u);
    EXPECT_TRUE(loaderShown());
    h.advance(0.65);
    // The puzzles open through the same loader as the games but report no event to the host.
    EXPECT_TRUE(h.events("host", "call", "sendMSG_UmengEvent").empty());
    EXPECT_NE(h.findByClass("ZVCastleLayer"), nullptr) << h.traceText();
}

TEST_F(MainScreenPlay, OutsideTheCastleSquareNothingOpens) {
    MainLayer* m = startReturning(1);
    const Rect square = castleSquare(m->getChildByTag(300));
    // Both taps fall four points outside, one past the right edge and one below the lower edge.
    h.tap(square.getMaxX() + 4, square.getMidY());
    h.tap(square.getMidX(), square.getMinY() - 4);
    EXPECT_FALSE(loaderShown());
    EXPECT_EQ(plays("effect", kClickSound), 0u);
}

TEST_F(MainScreenPlay, TheAdvertisingCharacterAsksTheHostForItsAdvertisement) {
    MainLayer* m = startReturning(1);
    Node* character = m->getChildByTag(888);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getZOrder(), 12);
    EXPECT_FLOAT_EQ(character->getScale(), 1.5f);
    EXPECT_EQ(character->getPosition(), Vec2(400, 252));
    auto* armature = dynamic_cast<Armature*>(character);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "TM_R123");
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "daiji");
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    // Left of the front animal.
    Rect ad = character->getBoundingBox();
    Rect front = animal(1)->getBoundingBox();
    // The front animal answers before the character does, so x is kept at least ten points left of
    // the animal's box where the two overlap.
    Vec2 p(std::min(ad.getMidX(), front.getMinX() - 10), ad.getMidY());
    // These two checks guard the setup: the point must hit the character and miss the castle
    // square, or the counts below would say nothing about the character.
    ASSERT_TRUE(ad.containsPoint(p));
    ASSERT_FALSE(castleSquare(m->getChildByTag(300)).containsPoint(p));
    h.tap(p.x, p.y);
    EXPECT_EQ(hostCalls("sendMSG_showAD"), 1u);
    EXPECT_FALSE(loaderShown());
    EXPECT_EQ(plays("effect", kClickSound), 0u);
}

TEST_F(MainScreenPlay, TheCaveOpensTheMazeEvenDuringATurn) {
    MainLayer* m = startReturning(1);
    swipe(300, 450);
    // Makes sure that the turn is still running when the cave is tapped; after a finished turn the
    // test would prove nothing.
    ASSERT_TRUE(m->getIsTurning());
    h.tap(kCavePoint.x, kCavePoint.y);
    EXPECT_EQ(plays("effect", kClickSound), 1u);
    EXPECT_TRUE(loaderShown());
    h.advance(0.65);
    EXPECT_TRUE(h.events("host", "call", "sendMSG_UmengEvent").empty());
    EXPECT_NE(h.findByClass("MazeLayer"), nullptr) << h.traceText();
}

TEST_F(MainScreenPlay, TheCaveIsAMenuWithItsGlowingAnimation) {
    MainLayer* m = startReturning(1);
    Node* menu = nullptr;
    for (const auto& child : m->getChildren())
        if (child->className() == "Menu")
            menu = child.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 18);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    Node* cave = menu->getChildByTag(15333);
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(cave->getPosition(), Vec2(1109, 110));
    EXPECT_EQ(cave->displayName(), "main/dong.png");
    Armature* glow = nullptr;
    for (const auto& child : cave->getChildren())
        if (auto* a = dynamic_cast<Armature*>(child.get()))
            glow = a;
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getName(), "dongshanguang");
    EXPECT_EQ(glow->getPosition(), Vec2(157, 0));
    EXPECT_TRUE(glow->getAnimation()->isPlaying());
    // Pressed, the cave grows; released outside, it shrinks back and opens nothing.
    h.down(kCavePoint.x, kCavePoint.y);
    // The growth is animated, so 0.2 s pass before the scale is compared with 1.2.
    h.advance(0.2);
    EXPECT_NEAR(cave->getScale(), 1.2f, 1e-4);
    // The finger leaves the cave before it lifts; a lift over the cave would open the maze.
    h.move(600, 600);
    h.advance(0.2);
    h.up(600, 600);
    h.frame();
    EXPECT_NEAR(cave->getScale(), 1.0f, 1e-4);
    EXPECT_FALSE(loaderShown());
}

TEST_F(MainScreenPlay, TheBackKeyAsksTheHostToConfirmQuitting) {
    startReturning(1);
    h.back();
    EXPECT_EQ(hostCalls("sendMSG_ColoseAPPDialog"), 1u);
    EXPECT_FALSE(loaderShown());
}

TEST_F(MainScreenPlay, TheBoardHangsOnlyWhenTheClockIsPastItsDay) {
    const struct {
        int64_t clock;
        // The comparison is strict: at kBoardEpoch itself there is no board, one second later
        // there is.
        bool board;
    } cases[] = {{kBoardEpoch - 3600, false}, {kBoardEpoch, false}, {kBoardEpoch + 1, true}};
    // Empty until the first round, which stores its children as the pattern for the other two.
    std::optional<std::multiset<std::string>> others;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        WallClock::set(c.clock);
        MainLayer* m = startReturning(1);
        Node* board = h.findByClass("ZVMoreIconLayer");
        EXPECT_EQ(board != nullptr, c.board);
        if (board) {
            EXPECT_EQ(board->getParent(), m);
            EXPECT_EQ(board->getZOrder(), 100);
        }
        // Nothing else changes: the same children with the same tags and depths.
        std::multiset<std::string> children;
        // Each child becomes a line of class, tag and z-order. The multiset ignores the order of
        // the children but counts equal ones, so an extra twin would show.
        for (const auto& child : m->getChildren())
            if (child.get() != board)
                children.insert(child->className() + " " + std::to_string(child->getTag()) + " " +
                                std::to_string(child->getZOrder()));
        if (others)
            EXPECT_EQ(children, *others);
        else
            others = children;
        // The next round needs a screen built under its own clock, so the present one is dropped
        // first.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(MainScreenPlay, DestructionUnregistersTheSkeletalAnimations) {
    startReturning(2);
    auto& armatures = ArmatureDataManager::instance();
    EXPECT_TRUE(armatures.isRegistered("main/TM_R123.ExportJson"));
    EXPECT_TRUE(armatures.isRegistered("main/dongshanguang.ExportJson"));
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The frames let the scene change take effect and the old layer be destroyed, which is when
    // its two animations are unregistered.
    h.frames(2);
    EXPECT_FALSE(armatures.isRegistered("main/TM_R123.ExportJson"));
    EXPECT_FALSE(armatures.isRegistered("main/dongshanguang.ExportJson"));
    EXPECT_EQ(curAniIndex, 2);
}

}  // namespace
