/*
 * Plays each pull as a chain of timed callbacks. A touch on the crocodile clears canFish and
 * starts the pull, and a random draw then leads to getSomethingBad or getGift. Both ways pass
 * through crocodileGetBadAnimation to continueFishing, which brings back the ripple and the idle
 * loop and sets canFish again; a break in this chain would leave the game deaf to touches. A gift
 * also sends a loaf to the basket, and addBread shows the win screen when the third has landed.
 * Junk and box backdrop are found again by tag when they have to go.
 */
#include "CrocodileLayer.h"

#include <algorithm>

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Random.h"

using namespace engine;

namespace {

constexpr const char* kAtlases[] = {
    "iPad/Tuffle/crocodileLayer/images/croc_crocs1.plist",
    "iPad/Tuffle/crocodileLayer/images/croc_crocs2.plist",
    "iPad/Tuffle/crocodileLayer/images/croc_pics.plist",
};

constexpr const char* kBackgroundFrame = "s34Bg.png";
constexpr const char* kFlowerFrame = "s34flower.png";
constexpr const char* kWaveFrame = "s34wave1.png";
constexpr const char* kCrocFrame = "s34croc1.png";
constexpr const char* kLinePicture = "iPad/Tuffle/crocodileLayer/images/line.png";
constexpr const char* kBasketPicture = "iPad/Tuffle/crocodileLayer/images/basket.png";
constexpr const char* kBoxBackdropPicture = "iPad/Tuffle/crocodileLayer/images/boxbg1.png";
constexpr const char* kLoafPicture = "iPad/Tuffle/crocodileLayer/images/bread.png";
constexpr const char* kWordFrame = "s34word1.png";

constexpr const char* kHeadShakeSound = "iPad/Tuffle/crocodileLayer/audio/crocs_ditou.wav";
constexpr const char* kWaterSound = "iPad/Tuffle/crocodileLayer/audio/crocs_water.mp3";
constexpr const char* kGiftSound = "iPad/Tuffle/crocodileLayer/audio/crocs_gift.mp3";
constexpr const char* kWordSound = "iPad/Tuffle/crocodileLayer/audio/s34bread.mp3";
// These two are asked for by bare name: the audio engine finds them through the search paths.
constexpr const char* kJunkSoundPrefix = "crocs_laji";
constexpr const char* kOpenSoundPrefix = "crocs_open";
constexpr int kSoundVariants = 3;

constexpr int kJunkTag = 10;
constexpr int kGiftTag = 11;
constexpr int kBoxBackdropTag = 123;
constexpr int kJunkZ = 0;
constexpr int kGiftZ = 4;
constexpr int kBoxBackdropZ = 1;
// Below the basket's 3, so a landed loaf draws behind the basket.
constexpr int kLoafZ = 1;

const Vec2 kGiftPlace{268, 141};
const Vec2 kOpenGiftPlace{288, 161};
const Vec2 kBoxBackdropPlace{280, 180};
const Vec2 kLoafPlace{288, 168};

// Stretched over the window; added first, so that it draws under the ripple and the crocodile.
const LayoutEntry kBackground{.name = kBackgroundFrame, .place = {640, 384}};
// In the order they are added: children of equal z-order draw in that order.
const LayoutEntry kLayout[] = {
    {.name = kFlowerFrame, .place = {1011, 64}, .z = 4},
    {.name = kWaveFrame, .place = {235, 156}},
    {.name = kCrocFrame, .place = {585, 458}},
    {.name = kLinePicture, .from = From::Picture, .place = {973, 268}, .z = 1},
    {.name = kBasketPicture, .from = From::Picture, .place = {969, 208}, .z = 3},
};
// Indexes into kLayout, which have to change with the order of its entries.
constexpr size_t kWaveEntry = 1;
constexpr size_t kCrocEntry = 2;

const WordCue kWord{
    .picture = kWordFrame, .place = {510, 651}, .z = 10, .sound = kWordSound, .showSeconds = 2.0f};

constexpr float kFrameSeconds = 0.1f;
// Runs up from 1 to 6 and back to 2, 11 frames or 1.1 s. Frame 1 is left out at the end because
// the loop starts with it again.
const FrameAnimation kIdleFishing{"s34croc", 1, {{1, 6}, {6, 2}}, kFrameSeconds, true};
const FrameAnimation kRipple{"s34wave", 1, {{1, 10}}, kFrameSeconds, true};
const FrameAnimation kPull{"s34croc", 1, {{6, 12}}, kFrameSeconds};
const FrameAnimation kHeadShake{"s34croc", 1, {{13, 16}}, kFrameSeconds};
constexpr int kJunkFrames = 10;
constexpr int kGiftShakingLast = 9;
constexpr int kGiftOpeningLast = 13;

// Each kind is listed twice, so all three are equally likely.
constexpr const char* kJunkKinds[] = {"wheel", "applecroe", "bucket", "wheel", "applecroe", "bucket"};

struct JunkPlace {
    const char* name;
    Vec2 place;
};
const JunkPlace kJunkPlaces[] = {
    {"wheel", {335, 120}},
    {"applecroe", {309, 164}},
    {"bucket", {320, 126}},
};

// Where each loaf lands in the basket and how far it turns on the way, by the loaves already won.
struct LoafFlight {
    Vec2 target;
    float turnDegrees;
};
// One entry for each loaf needed to win; giftOpenAnimation limits its index by kLoavesToWin, so
// the two have to agree.
const LoafFlight kLoafFlights[] = {
    {{1027, 251}, 760},
    {{988, 263}, 730},
    {{911, 234}, 690},
};

constexpr int kGiftTypes = 3;
// One pull in four brings a gift, and the fourth pull since the last gift always does.
constexpr uint32_t kGiftChance = 4;
constexpr uint32_t kGiftDraw = 3;
constexpr int kPullsToSureGift = 4;
constexpr int kLoavesToWin = 3;

constexpr float kGiftDelaySeconds = 0.15f;
constexpr float kJunkDelaySeconds = 0.3f;
constexpr float kAfterHeadShakeSeconds = 1.0f;
constexpr float kLoafWaitSeconds = 0.2f;
constexpr float kLoafFlightSeconds = 1.5f;
constexpr float kLoafJumpHeight = 400;
constexpr int kLoafJumps = 1;
constexpr float kLoafRestSeconds = 1.0f;
// Counted from the end of the opening, so the box goes about 0.4 + 1.5 = 1.9 s after the opening
// began. Fishing resumes after 1.8 s and the next gift needs 0.15 s more, 1.95 s in all. A longer
// stay could leave two gifts under the same tag.
constexpr float kOpenBoxStaysSeconds = 1.5f;

std::string soundVariant(const char* prefix) {
    // The remainder 0 to 2 plus 1 gives files such as crocs_open1.mp3 to crocs_open3.mp3.
    return prefix + std::to_string(random32() % kSoundVariants + 1) + ".mp3";
}

std::string giftBase(int giftType) {
    return "s34gift" + std::to_string(giftType) + "_";
}

Vec2 junkPlace(const std::string& name) {
    for (const JunkPlace& junk : kJunkPlaces)
        if (name == junk.name)
            return junk.place;
    // A name without an entry lands at the default point, so a new kind needs a place as well.
    return {};
}

}  // namespace

RefPtr<CrocodileLayer> CrocodileLayer::create() {
    return createInit<CrocodileLayer>();
}

RefPtr<Scene> CrocodileLayer::scene() {
    return sceneOf<CrocodileLayer>();
}

// Building ------------------------------------------------------------------------------------------

bool CrocodileLayer::init() {
    if (!LayerManeger::init())
        return false;
    // Drawn once, 1 to 3, so all the gifts of one game look alike.
    giftType = static_cast<int>(random32() % kGiftTypes) + 1;
    canFish = true;
    breadCount = 0;
    pullsSinceGift = 0;
    junkNames.assign(std::begin(kJunkKinds), std::end(kJunkKinds));
    for (const char* atlas : kAtlases) loadAtlas(atlas);

    // Added before the layout because the ripple and the crocodile have no z of their own to lift
    // them above it.
    addCoverBackground(kBackground);
    std::vector<Sprite*> sprites = buildLayout(this, kLayout);
    waveSprite = sprites[kWaveEntry];
    crocSprite = sprites[kCrocEntry];
    waveWaving();
    crocodileFishing();
    setTouchEnabled(true);
    return true;
}

void CrocodileLayer::crocodileFishing() {
    runFrameAnimation(crocSprite, kIdleFishing);
}

void CrocodileLayer::waveWaving() {
    runFrameAnimation(waveSprite, kRipple);
}

// A pull ----------------------------------------------------------------------------------------------

bool CrocodileLayer::onTouchBegan(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    bool onCrocodile = crocSprite && crocSprite->getBoundingBox().containsPoint(point);
    // breadCount already stands at three while the last loaf is still flying, so no further pull
    // can start before the win screen.
    if (!onCrocodile || !canFish || breadCount >= kLoavesToWin)
        return true;

    // Cleared at once, so that further touches during the pull do nothing until continueFishing.
    canFish = false;
    // The idle loop never ends by itself and would fight with the pull over the frames.
    crocSprite->stopAllActions();
    if (waveSprite) {
        waveSprite->stopAllActions();
        waveSprite->setVisible(false);
    }
    crocSprite->runAction(makeTimedFrameAnimation(kPull));

    uint32_t draw = random32();
    // Counted before the test: after three junk pulls the fourth makes 4 and brings a gift
    // whatever the draw. The three loaves therefore take twelve pulls at most.
    ++pullsSinceGift;
    if (draw % kGiftChance == kGiftDraw || pullsSinceGift >= kPullsToSureGift) {
        pullsSinceGift = 0;
        afterDelay(kGiftDelaySeconds, [this] { getGift(); });
    } else {
        afterDelay(kJunkDelaySeconds, [this] { getSomethingBad(); });
    }
    return true;
}

// Starts 0.3 s into the 0.7 s pull. The junk shows its ten frames for 1 s and then stays until
// continueFishing removes it.
void CrocodileLayer::getSomethingBad() {
    playEffect(soundVariant(kJunkSoundPrefix));
    const std::string& name = junkNames[random32() % junkNames.size()];
    const FrameAnimation junkAnimation{"s34" + name, 1, {{1, kJunkFrames}}, kFrameSeconds};
    auto junk = Sprite::createWithSpriteFrameName(junkAnimation.frameNames().front());
    if (!junk) {
        // Without the picture the chain still has to go on, or canFish would never be set again.
        crocodileGetBadAnimation();
        return;
    }
    junk->setPosition(junkPlace(name));
    addChild(junk, kJunkZ, kJunkTag);
    junk->runAction(Sequence::create(
        {makeTimedFrameAnimation(junkAnimation), CallFunc::create([this] { crocodileGetBadAnimation(); })}));
}

// Shared by both outcomes, in spite of its name: the head shake also follows an opened gift. Its
// 0.4 s and the 1 s pause come before the next pull is allowed.
void CrocodileLayer::crocodileGetBadAnimation() {
    if (crocSprite)
        crocSprite->runAction(
            Sequence::create({makeTimedFrameAnimation(kHeadShake), DelayTime::create(kAfterHeadShakeSeconds),
                              CallFunc::create([this] { continueFishing(); })}));
    playEffect(kHeadShakeSound);
}

void CrocodileLayer::continueFishing() {
    playEffect(kWaterSound);
    removeChildByTag(kJunkTag);
    crocodileFishing();
    if (waveSprite) {
        waveSprite->setVisible(true);
        waveWaving();
    }
    // Set last, when the crocodile and the water are back in their idle state.
    canFish = true;
}

// A gift ----------------------------------------------------------------------------------------------

void CrocodileLayer::getGift() {
    // The gift shakes for nine frames, 0.9 s, and the same sprite then plays the opening. If it
    // cannot be made, the opening follows at once.
    playEffect(kGiftSound);
    const FrameAnimation shaking{giftBase(giftType), 1, {{1, kGiftShakingLast}}, kFrameSeconds};
    auto gift = Sprite::createWithSpriteFrameName(shaking.frameNames().front());
    if (!gift) {
        giftOpenAnimation();
        return;
    }
    gift->setPosition(kGiftPlace);
    addChild(gift, kGiftZ, kGiftTag);
    gift->runAction(Sequence::create(
        {makeTimedFrameAnimation(shaking), CallFunc::create([this] { giftOpenAnimation(); })}));
}

void CrocodileLayer::giftOpenAnimation() {
    playEffect(soundVariant(kOpenSoundPrefix));
    Node* gift = getChildByTag(kGiftTag);
    if (gift)
        gift->setPosition(kOpenGiftPlace);
    if (auto backdrop = Sprite::create(kBoxBackdropPicture)) {
        backdrop->setPosition(kBoxBackdropPlace);
        addChild(backdrop, kBoxBackdropZ, kBoxBackdropTag);
    }

    // The flight is chosen by the count before this loaf: the first takes entry 0, the third entry
    // 2.
    const LoafFlight& flight = kLoafFlights[std::min(breadCount, kLoavesToWin - 1)];
    // Counted at the opening, not at the landing. Fishing resumes after about 1.8 s but the loaf
    // takes 0.2 + 1.5 + 1.0 = 2.7 s, so a later count would allow a fourth pull.
    ++breadCount;
    if (auto loaf = Sprite::create(kLoafPicture)) {
        loaf->setPosition(kLoafPlace);
        addChild(loaf, kLoafZ);
        loaf->runAction(Sequence::create(
            {DelayTime::create(kLoafWaitSeconds),
             Spawn::create({JumpTo::create(kLoafFlightSeconds, flight.target, kLoafJumpHeight, kLoafJumps),
                            RotateBy::create(kLoafFlightSeconds, flight.turnDegrees)}),
             DelayTime::create(kLoafRestSeconds),
             CallFuncN::create([this](Node* node) { addBread(node); })}));
    }

    const FrameAnimation opening{
        giftBase(giftType), 1, {{kGiftShakingLast + 1, kGiftOpeningLast}}, kFrameSeconds};
    auto afterOpening = Sequence::create({makeTimedFrameAnimation(opening),
                                          CallFunc::create([this] { crocodileGetBadAnimation(); }),
                                          DelayTime::create(kOpenBoxStaysSeconds),
                                          CallFuncN::create([this](Node* node) { openGiftOver(node); })});
    // Without a gift sprite the layer runs the sequence itself, so that fishing still resumes and
    // the backdrop still goes.
    if (gift)
        gift->runAction(afterOpening);
    else
        runAction(afterOpening);
    showWord();
}

void CrocodileLayer::openGiftOver(Node* node) {
    // The node is the layer itself when there was no gift sprite, and the layer must not be
    // removed.
    if (node && node != this)
        node->removeFromParent();
    removeChildByTag(kBoxBackdropTag);
}

void CrocodileLayer::showWord() {
    showWordCue(kWord);
}

// Runs once a loaf has rested in the basket for 1 s. Nothing removes the loaf, so the basket fills
// up.
void CrocodileLayer::addBread(Node* /*node*/) {
    if (breadCount >= kLoavesToWin)
        WinLayer();
}
