/*
 * Plays the dog game through the DogPlay fixture and checks what is on screen, which sounds were
 * played and when. The fixture opens the game before each test and notes the build time in
 * builtAt, from which most waits are reckoned. Play runs in one order: a bread (tags 1 to 3), a
 * sausage (4 to 6), a bottle (7 to 9), then the bites, and a row exists only once the choice
 * before it is made. Tags are not unique: the back button shares 1 with the first bread, a
 * bottle's shadow shares 100 with the dog, and the sauce shares its bottle's tag, so the way a
 * sprite is looked up matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DogPlay.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using namespace dogtest;

// Runs on the freshly built scene without advancing time, because the checks on the missing breads
// and on tag 1 hold only until the first row arrives 0.3 s later.
TEST_F(DogPlay, BuildsTheStreetTheDogAndTheCar) {
    Node* l = layer();
    struct Expected {
        const char* frame;
        Vec2 place;
        int z;
        int tag;
        // Zero means the scale is not compared. The background uses it and is held to a 1280 by
        // 768 bounding box further down instead.
        float scaleX;
    };
    const Expected table[] = {
        {"s35bg.png", {640, 468}, 1, kNodeTagInvalid, 0},
        {"s35dog1.png", {653, 508}, 2, 100, 1},
        {"s35car.png", {640, 384}, 3, kNodeTagInvalid, 1.25f},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.frame);
        auto found = showing(e.frame);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->getPosition(), e.place);
        EXPECT_EQ(found[0]->getZOrder(), e.z);
        EXPECT_EQ(found[0]->getTag(), e.tag);
        if (e.scaleX > 0) {
            EXPECT_FLOAT_EQ(found[0]->getScaleX(), e.scaleX);
        }
    }
    Rect box = showing("s35bg.png")[0]->getBoundingBox();
    EXPECT_NEAR(box.size.width, 1280, 0.01);
    EXPECT_NEAR(box.size.height, 768, 0.01);
    EXPECT_TRUE(showing("s35bread").empty()) << "the breads come 0.3 s after the build";
    ASSERT_NE(l->getChildByTag(1), nullptr);
    EXPECT_NE(dynamic_cast<Menu*>(l->getChildByTag(1)), nullptr)
        << "before the breads, tag 1 is the back button";
}

// Goes through the three rows in play order, choosing the middle item of each to bring on the
// next. For each row it checks the arrival time, the starting places, a refused touch during the
// slide and the resting places.
TEST_F(DogPlay, RowsSlideInFromTheirStartsToTheRowPlacesAndRefuseTouchesMeanwhile) {
    struct Row {
        const char* frames;
        int firstTag;
        int z;
        // Item k starts at startX + startStep * k, so the third bread starts at 1025 + 2 * 290 =
        // 1605. The height y stays the same for the whole slide.
        float startX, startStep, y;
    };
    const Row rows[] = {
        {"s35bread", 1, 5, 1025, 290, 138},
        {"s35chang", 4, 4, 1025, 290, 138},
        {"s35bottle", 7, 8, 1036, 280, 275},
    };
    // Rows start 0.3 s after the build, then 0.75 s after each choice.
    double expectedAt = builtAt + 0.3;
    // The order of the table matters: the sausages appear only after a bread is taken, and the
    // bottles only after a sausage.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        const double limit = h.now() + 2;
        while (!sprite(row.firstTag) && h.now() < limit) h.frame();
        EXPECT_NEAR(h.now(), expectedAt, 2 * kFrame);
        for (int k = 0; k < 3; ++k) {
            Sprite* item = sprite(row.firstTag + k);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->displayName(), std::string(row.frames) + std::to_string(k + 1) + ".png");
            EXPECT_EQ(item->getZOrder(), row.z);
            // Seen within two frames of the 45-frame slide.
            const float start = row.startX + row.startStep * k;
            // The allowance is two frames' share of the way to the resting place. The first bread
            // travels 1025 - 275.2 = 749.8 points, so it may be about 33.3 points along when first
            // seen.
            EXPECT_NEAR(item->getPositionX(), start, (start - kRowX[k]) * 2 / 45 + 0.01)
                << "starts off to the right";
            EXPECT_NEAR(item->getPositionY(), row.y, 0.01);
        }
        // A touch in the slide is refused: nothing grows, nothing is taken.
        h.advance(0.5);
        Sprite* first = sprite(row.firstTag);
        Vec2 p = first->getPosition();
        h.down(p.x, p.y);
        h.frame();
        h.move(p.x + 1, p.y);
        h.frame();
        EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
        h.up(p.x + 1, p.y);
        // Together with the 0.5 s and the two frames above this makes about 0.83 s, past the 0.75
        // s that 45 frames last, so the row has come to rest.
        h.advance(0.3);
        for (int k = 0; k < 3; ++k) {
            Sprite* item = sprite(row.firstTag + k);
            EXPECT_NEAR(item->getPositionX(), kRowX[k], 0.01);
            EXPECT_NEAR(item->getPositionY(), row.y, 0.01);
            EXPECT_NEAR(item->getRotation(), 0, 0.01);
        }
        // The bottles are the last row. Leaving here keeps the loop from choosing a bottle, which
        // would start the sauce instead of another row.
        if (row.firstTag == 7)
            break;
        take(row.firstTag + 1);
        // take() runs two more frames after the move that makes the choice, so two frames are
        // subtracted to count the 0.75 s from the choice itself.
        expectedAt = h.now() - 2 * kFrame + 0.75;
    }
    EXPECT_EQ(plays(kSlideSound), 3u);
}

TEST_F(DogPlay, BottlesStandOnTheirNecksEachWithItsShadow) {
    waitForRow(0.3);
    take(1);
    // 0.75 s until the next row appears, then 0.8 s for its 0.75 s slide to finish, as touches are
    // refused before that.
    h.advance(0.75 + 0.8);
    take(4);
    h.advance(0.75 + 0.8);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "bottle " << k + 1);
        Sprite* bottle = sprite(7 + k);
        ASSERT_NE(bottle, nullptr);
        EXPECT_EQ(bottle->getAnchorPoint(), Vec2(0.5f, 0.8f));
        EXPECT_EQ(bottle->getPosition(), Vec2(kRowX[k], 275));
        ASSERT_EQ(bottle->getChildrenCount(), 1u);
        // Looked up through its own bottle, because the dog on the layer carries tag 100 as well.
        auto* shadow = dynamic_cast<Sprite*>(bottle->getChildByTag(100));
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->displayName(), "s35shadow.png");
        EXPECT_EQ(shadow->getPosition(), Vec2(34, 109));
        EXPECT_EQ(shadow->getZOrder(), 0);
    }
    EXPECT_EQ(sprite(100)->displayName().rfind("s35dog", 0), 0u) << "tag 100 on the layer is still the dog";
}

// Separates touching from taking: a press enlarges the bread to 1.1 and a release without movement
// puts it back, while a move of a single point sends it to the hot-dog place. Later moves of the
// same touch no longer shift it.
TEST_F(DogPlay, ATapOnlyEnlargesTheBreadAndTheSmallestMoveTakesIt) {
    waitForRow(0.3);
    Sprite* bread = sprite(2);
    h.down(kRowX[1], 138);
    h.frame();
    EXPECT_FLOAT_EQ(bread->getScale(), 1.1f);
    h.up(kRowX[1], 138);
    h.frame();
    EXPECT_FLOAT_EQ(bread->getScale(), 1.0f);
    EXPECT_EQ(bread->getPosition(), Vec2(kRowX[1], 138));
    EXPECT_EQ(plays(kBreadSound), 0u);

    h.down(kRowX[1], 138);
    h.frame();
    h.move(kRowX[1] + 1, 138);
    h.frame();
    EXPECT_EQ(bread->getPosition(), kHotDog);
    EXPECT_FLOAT_EQ(bread->getScale(), 1.0f);
    EXPECT_EQ(plays(kBreadSound), 1u);
    h.move(kRowX[1] + 50, 200);
    h.frame();
    EXPECT_EQ(bread->getPosition(), kHotDog) << "the taken bread stays on the hot-dog place";
    h.up(kRowX[1] + 50, 200);
    h.advance(0.5);
    for (int other : {1, 3}) {
        ASSERT_NE(sprite(other), nullptr) << "the other breads fade and stay";
        EXPECT_EQ(sprite(other)->getOpacity(), 0);
    }
    // About 0.83 s have passed since the bread was taken, just beyond the 0.75 s after which the
    // sausages appear.
    h.advance(0.3);
    EXPECT_NE(sprite(4), nullptr) << "the sausages come 0.75 s after the bread";
}

// Opens the game anew for each case and looks just before 5 s, just after it, and again once the
// hint's second is over. Only a touch on a bread keeps the hint away; a tap elsewhere does not.
TEST_F(DogPlay, TheHintShowsOnceFiveSecondsInUnlessABreadWasTouched) {
    struct Case {
        const char* name;
        Vec2 touch;  // none when x < 0
        bool hint;
    };
    const Case cases[] = {
        {"untouched", {-1, -1}, true},
        {"tap beside the breads", {640, 600}, true},
        {"tap on a bread", {kRowX[0], 138}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.clearTrace();
        ASSERT_NE(openAnimalGame(GameId::Dog, "DogLayer"), nullptr);
        // waitForRow and the waits below count from builtAt, so it has to follow each new opening
        // or they would be measured from the previous game.
        builtAt = openedAt;
        if (c.touch.x >= 0) {
            waitForRow(0.3);
            h.tap(c.touch.x, c.touch.y);
        }
        h.advance(builtAt + 4.9 - h.now());
        EXPECT_TRUE(showing("hand1.png").empty());
        h.advance(0.2);
        EXPECT_EQ(showing("hand1.png").size(), c.hint ? 1u : 0u);
        EXPECT_EQ(showing("point1.png").size(), c.hint ? 1u : 0u);
        if (c.hint) {
            EXPECT_EQ(showing("hand1.png")[0]->getTag(), 101);
            EXPECT_EQ(showing("hand1.png")[0]->getPosition(), Vec2(278, 77));
            EXPECT_EQ(showing("point1.png")[0]->getPosition(), Vec2(363, 95));
        }
        h.advance(1.0);
        EXPECT_TRUE(showing("hand1.png").empty());
        EXPECT_TRUE(showing("point1.png").empty());
        h.advance(10);
        EXPECT_TRUE(showing("hand1.png").empty()) << "the hint shows once";
    }
}

// Pins the hint to exact frames, where the test before it only samples around the times. With a
// build in frame 10, the hint must be absent in frame 309, present from 310 to 369 and gone in
// 370.
TEST_F(DogPlay, TheHintComesFiveSecondsAfterTheBuildAndGoesExactlyOneSecondLater) {
    // The loader reports the game to the host in the frame it builds it.
    auto reported = h.events("host", "arg", "doggame");
    ASSERT_EQ(reported.size(), 1u);
    // Rounds rather than truncates, since dividing a time by 1/60 in floating point can land a
    // hair below the whole frame number.
    const long built = std::lround(reported[0]->t() / kFrame);
    auto frameNow = [] { return static_cast<long>(Director::getInstance()->getTotalFrames()); };
    auto hintCount = [&] { return showing("hand1.png").size() + showing("point1.png").size(); };
    const long shows = built + std::lround(5.0 / kFrame);
    const long goes = shows + std::lround(1.0 / kFrame);
    // Stops one frame short, so that the single frame after it is the one that must change the
    // screen. The target has to lie ahead of the current frame, as a negative difference would
    // become a huge unsigned count.
    h.frames(static_cast<unsigned>(shows - 1 - frameNow()));
    EXPECT_EQ(hintCount(), 0u);
    h.frame();
    EXPECT_EQ(hintCount(), 2u) << "5 s after the build";
    h.frames(static_cast<unsigned>(goes - 1 - frameNow()));
    EXPECT_EQ(hintCount(), 2u) << "a frame before its second is up";
    h.frame();
    EXPECT_EQ(hintCount(), 0u) << "1 s after it came";
}

// Follows one hot dog from the touch on the bottle, with every wait reckoned from that moment so
// that errors do not add up. The looks fall about 0.05 s to either side of an event: the sauce
// sound is due at 0.8 s and is checked at 0.55 s and 0.85 s.
TEST_F(DogPlay, TheSauceFollowsItsTimelineAndTheHotDogPulses) {
    double touched = buildHotDog(1, 5, 8);
    // Kept from here on, because the sauce later takes tag 8 too and sprite(8) then answers the
    // sauce instead of the bottle.
    Sprite* bottle = sprites(8).back();
    EXPECT_EQ(sprites(7).size(), 0u) << "the other bottles are removed";
    EXPECT_EQ(sprites(9).size(), 0u);
    EXPECT_EQ(bottle->getChildByTag(100), nullptr) << "the shadow goes";
    h.advance(touched + 0.55 - h.now());
    EXPECT_EQ(bottle->getPosition(), Vec2(640, 335));
    EXPECT_NEAR(bottle->getRotation(), -140, 0.01);
    EXPECT_EQ(plays(kSauceSound), 0u);
    h.advance(touched + 0.85 - h.now());
    EXPECT_EQ(plays(kSauceSound), 1u);
    EXPECT_NEAR(playTimes(kSauceSound)[0] - touched, 0.8, 2 * kFrame);
    h.advance(touched + 1.15 - h.now());
    // The squeeze multiplies the enlarged scale: 1.1 * 0.8 = 0.88.
    EXPECT_NEAR(bottle->getScale(), 1.1f * 0.8f, 1e-4);
    EXPECT_EQ(sprites(8).size(), 1u) << "no sauce before the squeeze is over";
    h.advance(touched + 1.25 - h.now());
    ASSERT_EQ(sprites(8).size(), 2u);
    Sprite* sauce = sprites(8).front();
    EXPECT_EQ(sauce->displayName(), "s35jiang2.png");
    EXPECT_EQ(sauce->getZOrder(), 7);
    EXPECT_EQ(sauce->getPosition(), kHotDog);
    EXPECT_LT(sauce->getOpacity(), 255);
    h.advance(touched + 1.75 - h.now());
    EXPECT_EQ(sauce->getOpacity(), 255);
    EXPECT_EQ(bottle->getOpacity(), 0) << "the bottle fades and stays";
    EXPECT_EQ(plays(kCompleteSound), 1u);
    EXPECT_EQ(plays(kHotDogSound), 1u);
    EXPECT_NEAR(playTimes(kCompleteSound)[0] - touched, 1.7, 2 * kFrame);
    ASSERT_EQ(showing("s35word1.png").size(), 1u);
    Sprite* word = showing("s35word1.png").front();
    EXPECT_EQ(word->getPosition(), Vec2(860, 626));
    EXPECT_EQ(word->getZOrder(), 10);
    // The bread, the sausage and the sauce pulse; the faded bottle does not.
    h.advance(0.5);
    for (int tag : {1, 5, 8}) EXPECT_GT(sprite(tag)->getScale(), 1.1f) << tag;
    EXPECT_NEAR(bottle->getScale(), 1.1f * 0.8f, 1e-4);
    h.advance(touched + 2.65 - h.now());
    // Counted just before the wag is due at 1.7 + 1 = 2.7 s, so that dog sounds played earlier do
    // not matter.
    size_t wags = plays(kDogSound);
    h.advance(0.1);
    EXPECT_EQ(plays(kDogSound), wags + 1) << "the dog moves 1 s after the hot dog is done";
    // The word is held 2 s, then fades out in 0.5 s and stays.
    const double shown = touched + 1.7;
    h.advance(shown + 1.95 - h.now());
    EXPECT_EQ(word->getOpacity(), 255);
    h.advance(shown + 2.55 - h.now());
    EXPECT_EQ(word->getOpacity(), 0);
    EXPECT_EQ(showing("s35word1.png").size(), 1u);
}

// Taps the finished hot dog six times. The first four bites each add a picture and a sound, and
// the last two, made after the win has come, change nothing.
TEST_F(DogPlay, FourBitesWinHalfASecondAfterTheLastAndTheWordOnlyOnTheFirstTwo) {
    buildHotDog();
    h.advance(2.0);
    ASSERT_EQ(plays(kHotDogSound), 1u);
    struct Bite {
        // A running total that includes the one play at completion, so it reads 2 after the first
        // bite, 3 after the second and stays there.
        size_t hotDogWords;
        bool pictureAdded;
    };
    const Bite bites[] = {{2, true}, {3, true}, {3, true}, {3, true}, {3, false}, {3, false}};
    double fourth = 0;
    for (size_t i = 0; i < std::size(bites); ++i) {
        SCOPED_TRACE(testing::Message() << "bite " << i + 1);
        // Each bite lands on the bread, which has tag 1 like the back button.
        h.tap(kHotDog.x - 80, kHotDog.y - 30);
        if (i == 3)
            fourth = h.now();
        h.advance(0.3);
        EXPECT_EQ(plays(kHotDogSound), bites[i].hotDogWords);
        EXPECT_EQ(showing("s35eat").size(), std::min<size_t>(i + 1, 4));
        EXPECT_EQ(plays(kBiteSound), std::min<size_t>(i + 1, 4));
        if (i == 0) {
            for (int tag : {1, 4, 7}) EXPECT_FLOAT_EQ(sprite(tag)->getScale(), 1.0f) << "the pulsing ends";
        }
        if (i == 3) {
            while (!winScreen() && h.now() < fourth + 1) h.frame();
            EXPECT_NEAR(h.now() - fourth, 0.5, 2 * kFrame);
        }
    }
    ASSERT_NE(winScreen(), nullptr);
    Sprite* firstBite = showing("s35eat1.png").front();
    EXPECT_EQ(firstBite->getPosition(), Vec2(638.5f, 291.5f));
    EXPECT_FLOAT_EQ(firstBite->getScaleX(), 1.25f);
    EXPECT_EQ(firstBite->getZOrder(), 10);
    // The two extra taps must not have brought a second win screen.
    EXPECT_EQ(h.findAll([](Node* n) { return n->className() == "SKWinLayer"; }).size(), 1u);
}

TEST_F(DogPlay, AWagShowsFramesOneToFiveThenOneAgain) {
    h.advance(2.0);
    const double touched = h.now();
    h.tap(kOnDog.x, kOnDog.y);
    // Sampled in the middle of each tenth of a second from the touch.
    const int wag[] = {1, 2, 3, 4, 5, 1};
    for (int slot = 0; slot < 6; ++slot) {
        h.advance(touched + 0.05 + 0.1 * slot - h.now());
        EXPECT_EQ(sprite(100)->displayName(), "s35dog" + std::to_string(wag[slot]) + ".png")
            << "slot " << slot;
    }
    // This is 0.65 s after the touch, when the sixth and last tenth of the wag is over.
    h.advance(0.1);
    EXPECT_EQ(sprite(100)->getNumberOfRunningActions(), 0u) << "the wag plays once";
}

TEST_F(DogPlay, TouchingTheDogWagsItOnceAtATime) {
    h.advance(2.0);
    // Sounds from the first two seconds are dropped, so the counts below start from zero.
    h.clearTrace();
    h.tap(kOnDog.x, kOnDog.y);
    EXPECT_EQ(plays(kDogSound), 1u);
    h.advance(0.2);
    h.tap(kOnDog.x, kOnDog.y);
    EXPECT_EQ(plays(kDogSound), 1u) << "no wag and no sound while the dog moves";
    // Brings the time to 0.8 s after the first touch, when the wag is over and the dog takes
    // touches again.
    h.advance(0.6);
    EXPECT_EQ(sprite(100)->displayName(), "s35dog1.png");
    h.tap(kOnDog.x, kOnDog.y);
    EXPECT_EQ(plays(kDogSound), 2u);
}

// Covers the shared tag 1: the chosen bread now sits on the layer with the back button's tag, and
// a tap on the button must still lead to MainLayer, remove the game and unload its atlas.
TEST_F(DogPlay, TheBackButtonStillLeavesAfterBreadOneIsChosenAndTheAtlasGoes) {
    waitForRow(0.3);
    take(1);
    EXPECT_EQ(sprite(1)->getPosition(), kHotDog);
    h.tap(64, 691.2f);
    const double limit = h.now() + 2;
    while (!h.findByClass("MainLayer") && h.now() < limit) h.frame();
    // MainLayer can be found before the old game is gone, so half a second more passes before the
    // game and its atlas are checked.
    h.advance(0.5);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded("iPad/Tuffle/DogLayer/images/dog_pics.plist"));
}
