/*
 * Runs a bubble-popping game in rounds. A touch on the resting elephant starts one action sequence
 * that sucks in water and blows three waves of bubbles, each wave read from a table of flights;
 * popped bubbles turn into jellos. Nine pops end a round, clear jellos away and start the next
 * sequence without a touch, and the third finished round leads to the win screen. The sequence's
 * callbacks and the touch code share the state, the wave number and the pop count, so these are
 * set back together when a round ends. Two swimmers and the drifting waves run beside this.
 */
#include "ElephantLayer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Factory.h"
#include "FrameAnimation.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"

using namespace engine;

namespace {

constexpr const char* kCharacterAtlas = "iPad/Tuffle/ElephantLayer/images/ele_eles.plist";
constexpr const char* kPictureAtlas = "iPad/Tuffle/ElephantLayer/images/ele_pics.plist";
constexpr const char* kBackground = "iPad/Tuffle/ElephantLayer/images/s40bg.png";
constexpr const char* kWaveStrip = "iPad/Tuffle/ElephantLayer/images/s40wave.png";
constexpr const char* kBubbleParticle = "iPad/Tuffle/ElephantLayer/images/whitebob.plist";
constexpr const char* kSuckSound = "iPad/Tuffle/ElephantLayer/audio/ele_xishui.mp3";
constexpr const char* kBlowSound = "iPad/Tuffle/ElephantLayer/audio/ele_tubaobao.mp3";
constexpr const char* kElephantTouchedSound = "iPad/Tuffle/ElephantLayer/audio/ele_touchin.wav";
constexpr const char* kPopSoundBase = "iPad/Tuffle/ElephantLayer/audio/ele_bubbletouch";
constexpr const char* kSwimmerSound = "iPad/Tuffle/ElephantLayer/audio/ele_fish.wav";
constexpr const char* kWordSound = "iPad/Tuffle/ElephantLayer/audio/s40jello.mp3";
constexpr const char* kElephantFrames = "s40elep";
constexpr const char* kBubbleFrame = "s40buble.png";
constexpr const char* kJelloFrames = "s40jello";
constexpr const char* kWordFrame = "s40word1.png";

constexpr int kFishTag = 20;
constexpr int kHotDogTag = 21;
constexpr int kElephantTag = 22;
constexpr int kWaveStripOneTag = 1186;
constexpr int kFirstBubbleTag = 7777;
constexpr int kLastBubbleTag = 7786;
// A jello carries the tag of the bubble it replaced, moved up by this much.
constexpr int kJelloTagOffset = 2309;
// Jello tags run from 10086 to 10095, clear of the bubble tags 7777 to 7786, so the search for
// popped bubbles never finds a jello.
constexpr int kFirstJelloTag = kFirstBubbleTag + kJelloTagOffset;
constexpr int kLastJelloTag = kLastBubbleTag + kJelloTagOffset;

constexpr int kStateWaiting = 1;
constexpr int kStatePlaying = 2;
constexpr int kPopsPerRound = 9;
constexpr int kRoundsToWin = 3;
constexpr int kLastWave = 3;

constexpr int kBackgroundZ = 1;
constexpr int kCharacterZ = 2;
constexpr int kWaveZ = 3;
constexpr int kBubbleZ = 3;
constexpr int kJelloZ = 3;
constexpr int kWordZ = 10;
constexpr int kParticleZ = 99;

constexpr float kBackgroundScaleX = 1.25f;
constexpr float kWaveStripScale = 2.0f;
constexpr float kJelloScale = 1.2f;
constexpr unsigned kJelloKinds = 5;
constexpr unsigned kJelloTurnRange = 60;
constexpr float kJelloTurnOffset = 30;
constexpr unsigned kPopSoundKinds = 5;

// Bubbles fly at 250 points a second and grow to 80–119 % over their whole flight.
constexpr float kBubbleSecondsPerPoint = 0.004f;
constexpr unsigned kBubbleScaleBase = 80;
constexpr unsigned kBubbleScaleRange = 40;
constexpr float kPercent = 100.0f;
constexpr unsigned kTargetSpread = 20;
const Vec2 kTrunkPlace{613, 391};

constexpr float kIdleAfterLastWaveSeconds = 1.5f;
constexpr float kWinDelaySeconds = 0.5f;

const WordCue kWord{.picture = kWordFrame, .place = {812, 541}, .z = kWordZ, .sound = kWordSound};

// The round: a breath in, two sucks of water, a swallow, then three blows of bubbles.
const FrameAnimation kBreath{kElephantFrames, 1, {{1, 4}}, 1.0f / 12};
const FrameAnimation kSuck{kElephantFrames, 1, {{5, 7}}, 0.5f};
constexpr unsigned kSucks = 2;
const FrameAnimation kSwallow{kElephantFrames, 1, {{8, 9}}, 0.25f};
const FrameAnimation kBlow{kElephantFrames, 1, {{10, 15}}, 0.25f};
constexpr float kAfterBlowSeconds = 0.75f;
// The idle reaction: the trunk up and down again.
const FrameAnimation kIdle{kElephantFrames, 1, {{16, 20}, {19, 16}}, 0.1f};
constexpr unsigned kIdleRepeats = 2;

// The wave strips drift left, rising and falling by turns, and wrap round when they leave the screen.
constexpr float kWaveStepSeconds = 0.5f;
constexpr float kWaveStepX = -32;
constexpr float kWaveStepY = 20;
constexpr float kWaveLowY = 52;
constexpr float kWaveWrapX = -512;
// The strips start 1024 points apart, at 512 and 1536. When one reaches -512, after 32 steps or 16
// seconds, the other stands at 512, so coming back in at 1536 restores the gap. Change the start
// places and these bounds together.
constexpr float kWaveReenterX = 1536;

const LayoutEntry kScenery[] = {
    {.name = kBackground,
     .from = From::Picture,
     .place = {640, 386},
     .z = kBackgroundZ,
     .scaleX = kBackgroundScaleX},
    {.name = "s40elep1.png", .place = {513, 293}, .z = kCharacterZ, .tag = kElephantTag},
    {.name = kWaveStrip,
     .from = From::Picture,
     .place = {512, kWaveLowY},
     .z = kWaveZ,
     .tag = kWaveStripOneTag,
     .scaleX = kWaveStripScale,
     .scaleY = kWaveStripScale},
    {.name = kWaveStrip,
     .from = From::Picture,
     .place = {kWaveReenterX, kWaveLowY},
     .z = kWaveZ,
     .scaleX = kWaveStripScale,
     .scaleY = kWaveStripScale},
};
// Position of the first strip in kScenery. init sets everything from here on drifting, so the
// strips have to stay last in the list.
constexpr size_t kFirstWaveStrip = 2;

// Where a bubble flies: to its first point, then maybe on to a second; a point's x may be spread by
// up to 19 points.
struct BubbleFlight {
    // bubblesUp launches the entries whose number equals the current wave: three bubbles in wave
    // 1, four in wave 2 and three in wave 3.
    int wave;
    // The tags have to stay within kFirstBubbleTag to kLastBubbleTag, the range a touch searches
    // for bubbles to pop.
    int tag;
    // The bubble spends this time at the trunk at scale 0, so it can't be seen yet.
    float waitSeconds;
    Vec2 first;
    bool firstSpreads;
    bool hasSecond;
    Vec2 second;
    bool secondSpreads;
};
constexpr float kBubbleWait = 0.3f;
const BubbleFlight kBubbleFlights[] = {
    {1, 7777, 0, {652, 442}, false, true, {302, 626}, true},
    {1, 7778, 0, {582, 442}, false, true, {919, 640}, true},
    {1, 7779, kBubbleWait, {539, 658}, true, false, {}, false},
    {2, 7780, 0, {649, 473}, false, true, {165, 558}, true},
    {2, 7781, 0, {556, 506}, false, true, {693, 675}, true},
    {2, 7782, kBubbleWait, {448, 580}, true, false, {}, false},
    {2, 7783, kBubbleWait, {787, 574}, true, false, {}, false},
    {3, 7784, 0, {279, 530}, true, false, {}, false},
    {3, 7785, 0, {628, 558}, true, false, {}, false},
    // Blown far past the right edge on purpose: a round ends after nine pops, not ten.
    {3, 7786, 0, {619, 536}, true, true, {8805, 676}, true},
};

// The fish and the hot dog: a first swim when the layer is built, then a turn and a short swim to a
// spread-out target each time they are touched while not swimming.
struct SwimTarget {
    Vec2 base;
    float xDirection;  // +1: x grows with the spread, -1: it shrinks; y always grows
};
struct Swimmer {
    int tag;
    const char* frameBase;
    Vec2 start;
    Vec2 firstSwimTo;
    float firstSwimSeconds;
    // Chosen by the side the swimmer faces after its turn. The flipped fish swims to x 770 to 789,
    // the unflipped one to x 711 to 730, both at y 60 to 79.
    SwimTarget whenFlipped;
    SwimTarget whenUnflipped;
};
const Swimmer kSwimmers[] = {
    {kFishTag, "s40fish", {878, 20}, {750, 40}, 2.0f, {{770, 60}, +1}, {{730, 60}, -1}},
    {kHotDogTag, "s40hotdog", {114, 52}, {414, 78}, 3.0f, {{394, 58}, -1}, {{434, 68}, +1}},
};
constexpr float kSwimmerSecondsPerFrame = 1.0f / 12;
constexpr int kSwimmerFrameCount = 2;
constexpr float kTouchSwimSeconds = 0.5f;
// The frame loop alone: the swimmer is not swimming.
constexpr size_t kActionsWhenResting = 1;

// Gives whole numbers from 0 to bound - 1; a bound of 0 is not allowed, as the remainder would be
// undefined.
float randomBelow(unsigned bound) {
    return static_cast<float>(random32() % bound);
}

Vec2 spread(Vec2 base, bool spreads) {
    return spreads ? Vec2(base.x + randomBelow(kTargetSpread), base.y) : base;
}

// A swimmer at rest under the point turns round and swims to its target; answers whether it did.
bool turnAndSwim(Node* node, const Swimmer& swimmer, Vec2 point) {
    // A null node or one that isn't a sprite casts to null, so a swimmer whose picture was missing
    // just doesn't react.
    auto* sprite = dynamic_cast<Sprite*>(node);
    // A second action beside the frame loop means a swim is under way. This also shuts out touches
    // during the first swim, two seconds for the fish and three for the hot dog.
    if (!sprite || !sprite->getBoundingBox().containsPoint(point) ||
        sprite->getNumberOfRunningActions() != kActionsWhenResting)
        return false;
    // The turn comes first because the target is picked by the new direction; the other way round
    // the swimmer would head for the wrong target.
    sprite->setFlipX(!sprite->isFlipX());
    const SwimTarget& target = sprite->isFlipX() ? swimmer.whenFlipped : swimmer.whenUnflipped;
    float x = target.base.x + target.xDirection * randomBelow(kTargetSpread);
    float y = target.base.y + randomBelow(kTargetSpread);
    sprite->runAction(MoveTo::create(kTouchSwimSeconds, Vec2(x, y)));
    return true;
}

// The bubble's whole flight from the trunk: its legs, growing all the way.
ActionPtr bubbleFlight(const BubbleFlight& flight) {
    // Times follow from distances, so the speed is the same on both legs. Bubble 7777 goes 64.2
    // points to (652, 442) in 0.26 seconds, then, with no spread, 395.4 points to (302, 626) in
    // 1.58, and grows for the whole 1.84 seconds.
    Vec2 first = spread(flight.first, flight.firstSpreads);
    float firstSeconds = first.distance(kTrunkPlace) * kBubbleSecondsPerPoint;
    std::vector<ActionPtr> legs{MoveTo::create(firstSeconds, first)};
    float flightSeconds = firstSeconds;
    if (flight.hasSecond) {
        Vec2 second = spread(flight.second, flight.secondSpreads);
        float secondSeconds = second.distance(first) * kBubbleSecondsPerPoint;
        legs.push_back(MoveTo::create(secondSeconds, second));
        flightSeconds += secondSeconds;
    }
    float grownScale = static_cast<float>(kBubbleScaleBase + random32() % kBubbleScaleRange) / kPercent;
    // Legs and growth take equally long, so full size is reached at the last point.
    ActionPtr fly = Spawn::create({Sequence::create(legs), ScaleTo::create(flightSeconds, grownScale)});
    // The delay goes in front of the combined action; put among the legs alone, it would let the
    // bubble grow while still waiting at the trunk.
    if (flight.waitSeconds > 0)
        fly = Sequence::create({DelayTime::create(flight.waitSeconds), fly});
    return fly;
}

}  // namespace

RefPtr<ElephantLayer> ElephantLayer::create() {
    return createInit<ElephantLayer>();
}

RefPtr<Scene> ElephantLayer::scene() {
    return sceneOf<ElephantLayer>();
}

// Building ------------------------------------------------------------------------------------------

bool ElephantLayer::init() {
    if (!LayerManeger::init())
        return false;
    eleState = kStateWaiting;
    bubbleWave = 0;
    popCount = 0;
    roundCount = 0;
    setTouchEnabled(true);
    loadAtlas(kCharacterAtlas);
    loadAtlas(kPictureAtlas);

    std::vector<Sprite*> scenery = buildLayout(this, kScenery);
    for (size_t i = kFirstWaveStrip; i < scenery.size(); ++i)
        if (Sprite* strip = scenery[i])
            strip->runAction(
                Sequence::create({MoveBy::create(kWaveStepSeconds, Vec2(kWaveStepX, kWaveStepY)),
                                  CallFuncN::create([this](Node* s) { wavesMoveCallBack(s); })}));

    for (const Swimmer& swimmer : kSwimmers) {
        auto sprite = Sprite::createWithSpriteFrameName(PersonalApi::frameName(swimmer.frameBase, 1, 1));
        if (!sprite)
            continue;
        sprite->setPosition(swimmer.start);
        addChild(sprite, kCharacterZ, swimmer.tag);
        // This loop is the one action a resting swimmer keeps. The first swim runs beside it and
        // ends by itself, and from then on turnAndSwim accepts touches.
        runFrameAnimation(sprite, FrameAnimation::ascending(swimmer.frameBase, kSwimmerFrameCount,
                                                            kSwimmerSecondsPerFrame, true));
        sprite->runAction(MoveTo::create(swimmer.firstSwimSeconds, swimmer.firstSwimTo));
    }
    return true;
}

void ElephantLayer::wavesMoveCallBack(Node* strip) {
    // Each step ends by calling back here, which starts the next one. That keeps the drift going
    // and gives a moment between steps to check the position and wrap round.
    if (strip->getPositionX() <= kWaveWrapX)
        strip->setPositionX(kWaveReenterX);
    // The step started in init lifts a strip from 52 to 72; from 72 the next one goes down, and at
    // 52 it turns up again.
    float rise = strip->getPositionY() <= kWaveLowY ? kWaveStepY : -kWaveStepY;
    strip->runAction(Sequence::create({MoveBy::create(kWaveStepSeconds, Vec2(kWaveStepX, rise)),
                                       CallFuncN::create([this](Node* s) { wavesMoveCallBack(s); })}));
}

// Touches -------------------------------------------------------------------------------------------

bool ElephantLayer::onTouchBegan(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    for (const Swimmer& swimmer : kSwimmers)
        if (turnAndSwim(getChildByTag(swimmer.tag), swimmer, point))
            playEffect(kSwimmerSound);

    Node* ele = elephant();
    Node* stripOne = getChildByTag(kWaveStripOneTag);
    // The box of the tagged wave strip counts as the elephant too, so a touch on the water there
    // has the same effect.
    bool onElephant = (ele && ele->getBoundingBox().containsPoint(point)) ||
                      (stripOne && stripOne->getBoundingBox().containsPoint(point));
    // During its sequence or its idle movement the elephant has running actions, so a touch can't
    // start a second one on top.
    if (onElephant && ele && ele->getNumberOfRunningActions() == 0) {
        if (eleState == kStateWaiting)
            touchEle();
        else
            elephantWait();
    }

    if (eleState == kStatePlaying) {
        // Every bubble under the finger pops, a leftover of the round before as well as its twin.
        std::vector<RefPtr<Node>> hit;
        // The bubbles are collected before any is popped, because popping removes children and
        // adds others, which must not happen while the child list is being walked. The references
        // held in hit keep each bubble alive until its turn.
        for (int tag = kFirstBubbleTag; tag <= kLastBubbleTag; ++tag)
            for (const auto& child : getChildren())
                if (child->getTag() == tag && child->getBoundingBox().containsPoint(point))
                    hit.push_back(child);
        // If the ninth pop happens inside this loop, popBubble has already set the count back to
        // 0, and the bubbles still waiting count towards the next round.
        for (const auto& bubble : hit) popBubble(bubble);
    }
    return true;
}

// The round -----------------------------------------------------------------------------------------

void ElephantLayer::touchEle() {
    // The blowing part of the round hangs on one sequence run by the elephant, so stopping the
    // elephant's actions also cancels the waves still to come. Each blow calls bubblesUp once its
    // frames have played, and the pause after it sets the waves apart.
    if (Node* ele = elephant())
        ele->runAction(Sequence::create({
            makeTimedFrameAnimation(kBreath),
            Repeat::create(
                Spawn::create({makeTimedFrameAnimation(kSuck), CallFunc::create([this] { playxishui(); })}),
                kSucks),
            makeTimedFrameAnimation(kSwallow),
            Repeat::create(
                Sequence::create({makeTimedFrameAnimation(kBlow), CallFunc::create([this] { bubblesUp(); }),
                                  DelayTime::create(kAfterBlowSeconds)}),
                kLastWave),
        }));
    // Set at once and not at the end of the sequence, so the first bubbles can be popped while the
    // elephant is still blowing.
    eleState = kStatePlaying;
}

void ElephantLayer::playxishui() {
    playEffect(kSuckSound);
}

void ElephantLayer::bubblesUp() {
    playEffect(kBlowSound);
    ++bubbleWave;
    // The three blows of a round count 1, 2, 3. The limit keeps any further call on the last wave,
    // where otherwise no entry of the table would match.
    int wave = std::min(bubbleWave, kLastWave);
    for (const BubbleFlight& flight : kBubbleFlights) {
        if (flight.wave != wave)
            continue;
        auto bubble = Sprite::createWithSpriteFrameName(kBubbleFrame);
        if (!bubble)
            continue;
        bubble->setPosition(kTrunkPlace);
        bubble->setScale(0);
        bubble->runAction(bubbleFlight(flight));
        addChild(bubble, kBubbleZ, flight.tag);
    }
    if (bubbleWave >= kLastWave) {
        eleState = kStatePlaying;
        // The last blow is followed by a pause of 0.75 seconds, so in a round still going on the
        // sequence has ended by 1.5 seconds and the idle movement has the elephant to itself.
        afterDelay(kIdleAfterLastWaveSeconds, [this] { elephantWait(); });
    }
}

void ElephantLayer::elephantWait() {
    // Leaves eleState alone: bubbles can still be popped while the idle movement runs.
    playEffect(kElephantTouchedSound);
    if (Node* ele = elephant())
        ele->runAction(Repeat::create(makeTimedFrameAnimation(kIdle), kIdleRepeats));
}

void ElephantLayer::showWord() {
    showWordCue(kWord);
}

// Pops ----------------------------------------------------------------------------------------------

void ElephantLayer::popBubble(Node* bubble) {
    ++popCount;
    // popCount starts again at 0 each round, so the word comes with the first pop of every round.
    if (popCount == 1)
        showWord();
    // Place and tag are read before the bubble leaves the layer, since the burst and the jello
    // both need them afterwards.
    Vec2 place = bubble->getPosition();
    int tag = bubble->getTag();
    if (auto burst = ParticleSystem::create(kBubbleParticle)) {
        burst->setPosition(place);
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, kParticleZ);
    }
    removeChild(bubble, true);

    int jelloKind = 1 + static_cast<int>(random32() % kJelloKinds);
    if (auto jello = Sprite::createWithSpriteFrameName(PersonalApi::frameName(kJelloFrames, jelloKind, 1))) {
        jello->setPosition(place);
        jello->setScale(kJelloScale);
        // The tilt is a whole number from -30 to 29 degrees.
        jello->setRotation(randomBelow(kJelloTurnRange) - kJelloTurnOffset);
        addChild(jello, kJelloZ, tag + kJelloTagOffset);
    }
    int popSound = 1 + static_cast<int>(random32() % kPopSoundKinds);
    playEffect(kPopSoundBase + std::to_string(popSound) + ".mp3");

    if (popCount != kPopsPerRound)
        return;
    ++roundCount;
    // Waiting lasts only until touchEle below sets playing again, so the player has to touch the
    // elephant just for the first round.
    eleState = kStateWaiting;
    popCount = 0;
    bubbleWave = 0;
    // Bubbles not yet popped are left in place and can still be popped in the next round.
    for (int jelloTag = kFirstJelloTag; jelloTag <= kLastJelloTag; ++jelloTag)
        removeChildByTag(jelloTag, true);
    // A round can end with blows still to come, when bubbles left from the round before add to the
    // seven of waves 1 and 2. Without this stop the old sequence would go on calling bubblesUp and
    // push the new round's wave number ahead.
    if (Node* ele = elephant())
        ele->stopAllActions();
    touchEle();
    // roundCount is not set back between rounds, so this holds once and the win is scheduled once.
    // The sequence just started plays on during the half second before it.
    if (roundCount == kRoundsToWin)
        afterDelay(kWinDelaySeconds, [this] { WinLayer(); });
}

Node* ElephantLayer::elephant() const {
    return getChildByTag(kElephantTag);
}
