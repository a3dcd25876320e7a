// The elephant game as the child plays it: rounds started by a touch, bubbles popped where they
// float, the next round by itself, the win after three rounds, and the fish and the hot dog.
#include <algorithm>
#include <cmath>
#include <set>

#include "ElephantPlay.h"
#include "engine/ParticleSystem.h"

using namespace elephanttest;
using engine::Vec2;

TEST_F(ElephantPlay, BuildsTheSceneryTheSwimmersAndWaitsForATouch) {
    ASSERT_NE(sprite(kElephantTag), nullptr);
    EXPECT_EQ(sprite(kElephantTag)->displayFrame()->getName(), "s40elep1.png");
    EXPECT_EQ(sprite(kElephantTag)->getPosition(), Vec2(513, 293));
    ASSERT_NE(sprite(kWaveStripTag), nullptr);
    EXPECT_FLOAT_EQ(sprite(kWaveStripTag)->getScaleX(), 2);
    EXPECT_EQ(sprite(kWaveStripTag)->getZOrder(), 3);
    EXPECT_EQ(layer()->getEleState(), 1);
    // The swimmers arrive from their first swims: the fish in 2 s, the hot dog in 3 s.
    h.advance(3.1);
    EXPECT_EQ(sprite(kFishTag)->getPosition(), Vec2(750, 40));
    EXPECT_EQ(sprite(kHotDogTag)->getPosition(), Vec2(414, 78));
    EXPECT_EQ(plays(kSuck), 0u);
}

TEST_F(ElephantPlay, TouchesAwayFromTheElephantStartNothing) {
    h.advance(3.1);
    for (Vec2 p : {Vec2(1200, 600), Vec2(100, 400), Vec2(640, 700)}) h.tap(p.x, p.y);
    h.advance(6);
    EXPECT_EQ(layer()->getEleState(), 1);
    EXPECT_EQ(plays(kSuck), 0u);
    EXPECT_TRUE(bubbles().empty());
}

// The round's timeline: two sucks, then three waves of 3, 4 and 3 bubbles, each with its sound.
TEST_F(ElephantPlay, ARoundSucksTwiceAndBlowsThreeWavesOnTime) {
    touchElephant();
    double start = h.now() - 2 * kFrame;
    EXPECT_EQ(layer()->getEleState(), 2);
    h.advance(11);
    auto sucks = playTimes(kSuck);
    ASSERT_EQ(sucks.size(), 2u);
    EXPECT_NEAR(sucks[0] - start, 1.0 / 3, 2 * kFrame);
    EXPECT_NEAR(sucks[1] - start, 1.0 / 3 + 1.5, 2 * kFrame);
    auto blows = playTimes(kBlow);
    ASSERT_EQ(blows.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(blows[i] - start, kWaveSeconds[i], 2 * kFrame) << "wave " << i + 1;
    EXPECT_EQ(layer()->getBubbleWave(), 3);
    std::set<int> tags;
    for (auto* b : bubbles()) tags.insert(b->getTag());
    EXPECT_EQ(tags.size(), 10u);
    EXPECT_EQ(*tags.begin(), kFirstBubble);
    EXPECT_EQ(*tags.rbegin(), kLastBubble);
}

TEST_F(ElephantPlay, WaveCountsAreThreeFourAndThree) {
    touchElephant();
    double start = h.now() - 2 * kFrame;
    const int expected[] = {3, 7, 10};
    for (int wave = 0; wave < 3; ++wave) {
        h.advance(kWaveSeconds[wave] + 0.05 - (h.now() - start));
        EXPECT_EQ(bubbles().size(), static_cast<size_t>(expected[wave])) << "after wave " << wave + 1;
    }
}

TEST_F(ElephantPlay, TheFirstWaveStripAlsoStartsTheRound) {
    h.advance(3.1);
    engine::Rect strip = child(kWaveStripTag)->getBoundingBox();
    // Clear of the fish and the hot dog.
    h.tap(strip.getMinX() + 250, strip.getMidY());
    EXPECT_EQ(layer()->getEleState(), 2);
    h.advance(0.5);
    EXPECT_EQ(plays(kSuck), 1u);
}

// A bubble flies at 0.004 s a point and grows over the whole of its flight.
TEST_F(ElephantPlay, BubblesFlyAtTheirSpeedAndGrowAllTheWay) {
    touchElephant();
    double start = h.now() - 2 * kFrame;
    h.advance(kWaveSeconds[0] - (h.now() - start) + kFrame);
    double blownAt = h.now() - kFrame;
    engine::Node* twoLegs = child(7777);
    engine::Node* waits = child(7779);
    ASSERT_TRUE(twoLegs && waits);
    // 7777 flies to (652, 442), then on to (302–321, 626); 7779 waits 0.3 s, then flies once.
    double firstLeg = Vec2(652, 442).distance(Vec2(613, 391)) * 0.004;
    double twoLegsLanded = 0, waitsLanded = 0, waitsLeft = 0;
    float scaleAtFirstPoint = 0;
    while (h.now() - blownAt < 4 && (!twoLegsLanded || !waitsLanded)) {
        h.frame();
        double t = h.now() - blownAt;
        if (!scaleAtFirstPoint && t >= firstLeg)
            scaleAtFirstPoint = twoLegs->getScale();
        if (!waitsLeft && waits->getPosition() != Vec2(613, 391))
            waitsLeft = t;
        if (!twoLegsLanded && twoLegs->getNumberOfRunningActions() == 0)
            twoLegsLanded = t;
        if (!waitsLanded && waits->getNumberOfRunningActions() == 0)
            waitsLanded = t;
    }
    float x = twoLegs->getPositionX();
    EXPECT_GE(x, 302);
    EXPECT_LT(x, 322);
    EXPECT_EQ(twoLegs->getPositionY(), 626);
    double whole = firstLeg + Vec2(x, 626).distance(Vec2(652, 442)) * 0.004;
    EXPECT_NEAR(twoLegsLanded, whole, 2 * kFrame);
    float grown = twoLegs->getScale();
    EXPECT_GE(grown, 0.80f);
    EXPECT_LT(grown, 1.195f);
    // Growing over the whole flight: at the first point it has the share of the time flown so far.
    EXPECT_NEAR(scaleAtFirstPoint, grown * firstLeg / whole, 0.05);
    EXPECT_NEAR(waitsLeft, 0.3, 2 * kFrame);
    EXPECT_EQ(waits->getPositionY(), 658);
    EXPECT_NEAR(waitsLanded, 0.3 + waits->getPosition().distance(Vec2(613, 391)) * 0.004, 2 * kFrame);
}

TEST_F(ElephantPlay, APopLeavesAJelloABurstASoundAndTheWordOnlyAtTheFirst) {
    touchElephant();
    h.advance(kAllRestingSeconds);
    engine::Node* bubble = child(7780);
    ASSERT_NE(bubble, nullptr);
    Vec2 place = bubble->getPosition();
    h.down(centre(bubble).x, centre(bubble).y);
    EXPECT_EQ(child(7780), nullptr);
    engine::Node* jello = child(7780 + kJelloOffset);
    ASSERT_NE(jello, nullptr);
    EXPECT_EQ(jello->getPosition(), place);
    EXPECT_FLOAT_EQ(jello->getScale(), 1.2f);
    EXPECT_GE(jello->getRotation(), -30);
    EXPECT_LT(jello->getRotation(), 30);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(jello)->displayFrame()->getName().rfind("s40jello", 0), 0u);
    auto bursts =
        h.findAll([](engine::Node* n) { return dynamic_cast<engine::ParticleSystem*>(n) != nullptr; });
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), place);
    EXPECT_EQ(bursts[0]->getZOrder(), 99);
    h.up(centre(jello).x, centre(jello).y);
    size_t popSounds = 0;
    for (int n = 1; n <= 5; ++n) popSounds += plays(popSound(n));
    EXPECT_EQ(popSounds, 1u);
    EXPECT_EQ(plays(kWordSound), 1u);
    EXPECT_NE(h.findAll([](engine::Node* n) {
                   auto* s = dynamic_cast<engine::Sprite*>(n);
                   return s && s->displayFrame() && s->displayFrame()->getName() == "s40word1.png";
               }).size(),
              0u);
    tapOn(child(7777));
    EXPECT_EQ(layer()->getPopCount(), 2);
    EXPECT_EQ(plays(kWordSound), 1u);
    // The burst goes by itself.
    h.advance(2);
    EXPECT_TRUE(h.findAll([](engine::Node* n) {
                     return dynamic_cast<engine::ParticleSystem*>(n) != nullptr;
                 }).empty());
}

// The ninth pop clears the jellos and starts the next round at once, its first pop with the word.
TEST_F(ElephantPlay, TheNinthPopStartsTheNextRoundAtOnce) {
    touchElephant();
    playRound();
    double ninth = h.now();
    EXPECT_EQ(layer()->getRoundCount(), 1);
    EXPECT_EQ(layer()->getPopCount(), 0);
    EXPECT_EQ(layer()->getBubbleWave(), 0);
    EXPECT_EQ(layer()->getEleState(), 2);
    EXPECT_TRUE(jellos().empty());
    EXPECT_GT(child(kElephantTag)->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(waitFor([&] { return playTimes(kBlow).size() == 4; }, 6));
    EXPECT_NEAR(playTimes(kBlow)[3] - ninth, kWaveSeconds[0], 3 * kFrame);
    h.advance(kAllRestingSeconds - kWaveSeconds[0]);
    tapOn(bubbles().front());
    EXPECT_EQ(plays(kWordSound), 2u);
}

// A round ends at the ninth pop with a bubble still resting: it stays, and a touch on it later counts
// in the round then running.
TEST_F(ElephantPlay, ABubbleLeftOverStaysAndCountsInTheRoundThenRunning) {
    touchElephant();
    ASSERT_NO_FATAL_FAILURE(leaveOneBubble(7779));
    EXPECT_EQ(layer()->getRoundCount(), 1);
    engine::Node* left = child(7779);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(bubbles().size(), 1u);
    tapOn(left);
    EXPECT_EQ(layer()->getPopCount(), 1);
    EXPECT_EQ(plays(kWordSound), 2u);
    EXPECT_NE(child(7779 + kJelloOffset), nullptr);
}

// The leftover and its twin of the next round rest a few points apart: one touch on both pops both.
TEST_F(ElephantPlay, EveryBubbleUnderTheFingerPopsTheLeftoverAndItsTwinToo) {
    touchElephant();
    ASSERT_NO_FATAL_FAILURE(leaveOneBubble(7779));
    h.advance(kAllRestingSeconds);
    auto twins = spritesTagged(7779);
    ASSERT_EQ(twins.size(), 2u);
    engine::Rect a = twins[0]->getBoundingBox(), b = twins[1]->getBoundingBox();
    float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    ASSERT_LT(left, right);
    ASSERT_LT(bottom, top);
    h.tap((left + right) / 2, (bottom + top) / 2);
    EXPECT_TRUE(spritesTagged(7779).empty());
    EXPECT_EQ(layer()->getPopCount(), 2);
    EXPECT_EQ(jellos().size(), 2u);
}

TEST_F(ElephantPlay, TheWinComesHalfASecondAfterTheTwentySeventhPopAndPlayGoesOnBeneath) {
    touchElephant();
    for (int round = 0; round < 3; ++round) ASSERT_NO_FATAL_FAILURE(playRound());
    double last = h.now() - kFrame;
    EXPECT_EQ(layer()->getRoundCount(), 3);
    EXPECT_EQ(winScreen(), nullptr);
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 1));
    EXPECT_NEAR(h.now() - last, 0.5, 2 * kFrame);
    EXPECT_EQ(plays(kWinSound), 1u);
    // The fourth round runs beneath the win screen and never wins again.
    ASSERT_NO_FATAL_FAILURE(playRound());
    EXPECT_EQ(layer()->getRoundCount(), 4);
    h.advance(1);
    EXPECT_EQ(plays(kWinSound), 1u);
}

TEST_F(ElephantPlay, TheBusyElephantIgnoresTouchesAndTheIdleOneReacts) {
    touchElephant();
    h.advance(2);
    touchElephant();
    EXPECT_EQ(plays(kTouched), 0u);
    EXPECT_EQ(plays(kSuck), 2u);
    // The round's frames end 10.58 s in; the idle reaction comes by itself at 11.33 s.
    h.advance(10.7 - 2);
    EXPECT_EQ(child(kElephantTag)->getNumberOfRunningActions(), 0u);
    touchElephant();
    EXPECT_EQ(plays(kTouched), 1u);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(child(kElephantTag))->displayFrame()->getName(), "s40elep16.png");
    h.advance(1.0);
    EXPECT_EQ(plays(kTouched), 2u);
    EXPECT_EQ(layer()->getRoundCount(), 0);
}

struct SwimmerCase {
    int tag;
    float firstSwimSeconds;
    Vec2 flippedBase;
    float flippedDirection;
    Vec2 unflippedBase;
    float unflippedDirection;
};

class SwimmerPlay : public ElephantPlay, public ::testing::WithParamInterface<SwimmerCase> {};

bool inTarget(Vec2 p, Vec2 base, float direction) {
    float dx = (p.x - base.x) * direction;
    float dy = p.y - base.y;
    return dx >= 0 && dx < 20 && dy >= 0 && dy < 20;
}

TEST_P(SwimmerPlay, TurnsAndSwimsOnlyWhenAtRest) {
    const SwimmerCase& c = GetParam();
    engine::Sprite* swimmer = sprite(c.tag);
    ASSERT_NE(swimmer, nullptr);
    // Still on its first swim: nothing.
    h.advance(c.firstSwimSeconds - 0.2);
    tapOn(swimmer);
    EXPECT_FALSE(swimmer->isFlipX());
    EXPECT_EQ(plays(kSwimmerSound), 0u);
    h.advance(0.3);
    for (int touch = 1; touch <= 4; ++touch) {
        tapOn(swimmer);
        EXPECT_EQ(plays(kSwimmerSound), static_cast<size_t>(touch));
        bool flipped = touch % 2 == 1;
        EXPECT_EQ(swimmer->isFlipX(), flipped);
        // During the half-second swim another touch does nothing.
        h.advance(0.2);
        tapOn(swimmer);
        EXPECT_EQ(plays(kSwimmerSound), static_cast<size_t>(touch));
        h.advance(0.3);
        Vec2 p = swimmer->getPosition();
        if (flipped)
            EXPECT_TRUE(inTarget(p, c.flippedBase, c.flippedDirection)) << p.x << "," << p.y;
        else
            EXPECT_TRUE(inTarget(p, c.unflippedBase, c.unflippedDirection)) << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(FishAndHotDog, SwimmerPlay,
                         ::testing::Values(SwimmerCase{kFishTag, 2.0f, {770, 60}, +1, {730, 60}, -1},
                                           SwimmerCase{kHotDogTag, 3.0f, {394, 58}, -1, {434, 68}, +1}));

TEST_F(ElephantPlay, EverySoundIsRecordedSoBackSilencesThem) {
    touchElephant();
    h.advance(0.5);
    h.tap(64, 691.2f);
    EXPECT_EQ(h.count("effect", "op", "stopAll"), 1u);
}
