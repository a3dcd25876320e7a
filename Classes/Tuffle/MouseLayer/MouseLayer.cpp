/*
 * Moves each acorn through a chain of timed actions whose callbacks start the next step. A tap or
 * the one-time prompt enters at touchAcron, which takes the acorn out of acronArray at once and
 * lets it wobble. touchAcronBlock then branches on isGood, to success and the path or to fail and
 * the drop. acronArray holds the acorns still to be tapped, so its being empty marks the end;
 * goodCount steers the word, the pile place and the mouse's animation. Both branches end in
 * endOfGameCheck, which starts the win countdown.
 */
#include "MouseLayer.h"

#include <algorithm>
#include <string>

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "iPad/Tuffle/MouseLayer/images/mouse_pics.plist";
constexpr const char* kAcornFrame = "s38acron.png";
constexpr const char* kMouseFrames = "s38mouse";
constexpr const char* kWordSound = "iPad/Tuffle/MouseLayer/audio/s38acorn.mp3";
constexpr const char* kMouseTouchSound = "iPad/Tuffle/MouseLayer/audio/s38mouse_koushao.wav";
constexpr const char* kArrivalSoundPrefix = "iPad/Tuffle/MouseLayer/audio/s38in";
constexpr unsigned kArrivalSounds = 2;
constexpr const char* kDropSoundPrefix = "iPad/Tuffle/MouseLayer/audio/s38drop";
constexpr unsigned kDropSounds = 3;

const LayoutEntry kScenery[] = {
    {.name = "s38bg1.png", .place = {640, 384}, .z = 1},
    {.name = "s38bg2.png", .place = {335, 564.4f}, .z = 1},
    {.name = "s38bg3.png", .place = {482, 426.6f}, .z = 1},
    {.name = "s38bg4.png", .place = {633.2f, 73.9f}, .z = 2},
    {.name = "s38bg5.png", .place = {441.1f, 307.6f}, .z = 2},
    {.name = "s38bg6.png", .place = {632.8f, 50.2f}, .z = 4},
    {.name = "s38bg7.png", .place = {512, 663}, .z = 5},
};
const LayoutEntry kMouse{
    .name = "s38mouse1.png", .place = {790, 177}, .z = 5, .scaleX = 1.2f, .scaleY = 1.2f};

struct HangingAcorn {
    int tag;
    Vec2 place;
};
const HangingAcorn kAcorns[] = {
    {10086, {223, 718}}, {10087, {171, 641}}, {10088, {941, 746}}, {10089, {887, 676}}, {10090, {277, 710}},
    {10091, {437, 720}}, {10092, {655, 715}}, {10093, {770, 667}}, {10094, {531, 672}}, {10095, {390, 631}},
};
constexpr int kAcornCount = std::size(kAcorns);
constexpr int kAcornZ = 5;

// Scale: (80 + r mod 40) / 100, enlarged by 1.2, the largest brought back by 0.8.
constexpr unsigned kScaleBase = 80;
constexpr unsigned kScaleSpread = 40;
constexpr float kScaleEnlarge = 1.2f;
constexpr float kScaleLimit = 1.3f;
constexpr float kScaleReduce = 0.8f;
constexpr unsigned kTiltSpread = 50;
constexpr int kTiltOffset = 25;
constexpr unsigned kBadDraws = 10;
constexpr unsigned kBadDrawsUpTo = 3;
constexpr int kMostDrawnBad = 3;
constexpr int kFewestBad = 2;

constexpr float kWobbleDegrees = 20;
constexpr float kWobbleStepSeconds = 0.06f;
constexpr unsigned kWobbles = 2;
constexpr float kAfterWobbleSeconds = 0.2f;

constexpr float kFadeSeconds = 0.2f;
// Above the scenery at z 1 and 2 but below the pieces at 4 and 5, so a travelling acorn passes
// behind those where they overlap.
constexpr int kTravellerZ = 3;
const Vec2 kPathStart{353, 607};
struct PathLeg {
    Vec2 to;
    float seconds;
};
const PathLeg kPath[] = {{{296, 530}, 0.1f}, {{399, 418}, 0.3f}, {{332, 276}, 0.4f}, {{645, 95}, 0.7f}};
constexpr float kFirstTilt = -50;
constexpr float kSecondTilt = -65;
constexpr float kPileX = 645;
constexpr float kPileY = 95;
constexpr float kPileStep = 5;
constexpr int kPileRowOf = 3;
constexpr float kPileColumnBase = 80;

struct DropRule {
    int tag;
    float base;
    unsigned spread;
};
const DropRule kDropRules[] = {{10091, 80, 10}, {10092, 180, 20}};
// The fallback of dropHeight. Its tag 0 is not compared with anything; only the base and the
// spread count.
const DropRule kOtherDrop{0, 110, 50};
constexpr float kDropSeconds = 1.0f;

constexpr int kWordedGoodAcorns = 3;
constexpr float kWordDelaySeconds = 2.0f;
const WordCue kWord{.picture = "s38word1.png", .place = {563, 355}, .z = 10, .sound = kWordSound};

// Runs from the end of the fade, the moment the traveller sets off. The four legs of kPath add up
// to 1.5 s, so an acorn that starts the countdown reaches the pile half a second before the win.
constexpr float kGoodCountdownSeconds = 2.0f;
constexpr float kBadCountdownSeconds = 1.5f;
constexpr float kPromptSeconds = 5.0f;
const std::string kPromptKey = "prompt";

const FrameAnimation kWaiting{
    .baseName = kMouseFrames, .runs = {{1, 5}}, .secondsPerFrame = 0.1f, .forever = true};
const FrameAnimation kHappy{.baseName = kMouseFrames, .runs = {{6, 16}}, .secondsPerFrame = 0.1f};
// With six good acorns handled the mouse is happy twice over.
const FrameAnimation kVeryHappy{
    .baseName = kMouseFrames, .runs = {{6, 16}, {6, 16}}, .secondsPerFrame = 0.1f};
constexpr int kVeryHappyAt = 6;

std::string numberedSound(const char* prefix, unsigned number) {
    return prefix + std::to_string(number) + ".wav";
}

}  // namespace

RefPtr<MouseLayer> MouseLayer::create() {
    return createInit<MouseLayer>();
}

RefPtr<Scene> MouseLayer::scene() {
    return sceneOf<MouseLayer>();
}

// Building ------------------------------------------------------------------------------------------

bool MouseLayer::init() {
    if (!LayerManeger::init())
        return false;
    setTouchEnabled(true);
    acronArray.clear();
    goodCount = 0;
    winCountdownStarted = false;
    // Must come before the scenery, the acorns and the mouse are built, since all of them take
    // their frames from this atlas.
    loadAtlas(kAtlas);

    auto scenery = buildLayout(this, kScenery);
    // Only the first scenery entry is stretched to the window's width; its height stays as it is.
    // The width test keeps an empty picture from causing a division by zero.
    if (Sprite* back = scenery.front()) {
        float width = back->getContentSize().width;
        if (width > 0)
            back->setScaleX(Director::getInstance()->getWinSize().width / width);
    }
    addAcorns();
    mouseSprite = buildLayout(this, {&kMouse, 1}).front();
    mouseWaitAnimation();
    // The schedule would repeat every 5 s, but prompt and the first tap on an acorn both
    // unschedule the key, so the game helps at most once.
    schedule(
        kPromptKey, [this](float dt) { prompt(dt); }, kPromptSeconds);
    return true;
}

float MouseLayer::acornScale(unsigned r) {
    // r mod 40 gives 0.80 to 1.19, or 0.96 to 1.428 after enlarging. A remainder of 28 gives 1.296
    // and stays; 29 gives 1.308, is over the limit and shrinks to about 1.046. No acorn therefore
    // ends up larger than 1.3.
    float scale = static_cast<float>(kScaleBase + r % kScaleSpread) / 100 * kScaleEnlarge;
    return scale > kScaleLimit ? scale * kScaleReduce : scale;
}

float MouseLayer::acornRotation(unsigned r) {
    // Yields -25 to 24 degrees. The remainder is cast to int before the subtraction, because an
    // unsigned one would wrap round below 25.
    return static_cast<float>(static_cast<int>(r % kTiltSpread) - kTiltOffset);
}

void MouseLayer::addAcorns() {
    int bad = 0;
    for (int i = 0; i < kAcornCount; ++i) {
        auto acorn = mmSprite::createWithSpriteFrameName(kAcornFrame);
        // An acorn without a picture never enters acronArray, so the end of the game does not wait
        // for it.
        if (!acorn) {
            log("acorn %d left out: it has no picture", kAcorns[i].tag);
            continue;
        }
        acorn->setScale(acornScale(random32()));
        acorn->isGood = true;
        acorn->setTag(kAcorns[i].tag);
        acorn->setRotation(acornRotation(random32()));
        // Draws 0 to 3 out of 0 to 9 mean bad, four chances in ten. The count is tested before it
        // is raised, so a fourth bad acorn still passes and a fifth does not. With all ten acorns
        // present at least six are good, enough for goodCount to reach kVeryHappyAt.
        if (random32() % kBadDraws <= kBadDrawsUpTo && bad <= kMostDrawnBad) {
            acorn->isGood = false;
            ++bad;
        }
        // The last acorns make up the fewest bad ones the layout must have.
        if (bad + (kAcornCount - i) <= kFewestBad) {
            // With no bad acorn among the first eight, i = 8 gives 0 + 2 and i = 9 gives 1 + 1, so
            // the last two both turn bad. With one bad so far and a good draw at i = 8, only i = 9
            // is forced.
            acorn->isGood = false;
            ++bad;
        }
        acorn->setPosition(kAcorns[i].place);
        acronArray.push_back(acorn);
        addChild(acorn, kAcornZ, kAcorns[i].tag);
    }
}

// Touches -------------------------------------------------------------------------------------------

bool MouseLayer::onTouchBegan(Touch* touch) {
    if (acronArray.empty())
        return true;
    Vec2 point = convertTouchToNodeSpace(touch);
    if (mouseSprite && mouseSprite->getBoundingBox().containsPoint(point)) {
        // The waiting animation loops forever, so it has to be stopped before the happy one
        // starts; mouseSuccessAnimation leaves that to its callers.
        mouseSprite->stopAllActions();
        mouseSuccessAnimation();
        playEffect(kMouseTouchSound);
    }
    // Where acorns overlap, the one that comes first in acronArray is taken, and one touch picks
    // at most one acorn.
    auto hit = std::find_if(acronArray.begin(), acronArray.end(), [&point](const RefPtr<mmSprite>& acorn) {
        return acorn->getBoundingBox().containsPoint(point);
    });
    if (hit != acronArray.end()) {
        unschedule(kPromptKey);
        touchAcron(hit->get());
    }
    return true;
}

void MouseLayer::prompt(float /*dt*/) {
    // Unscheduled before the empty check, so the timer ends whichever way this returns. The check
    // also keeps the modulo below from dividing by zero.
    unschedule(kPromptKey);
    if (acronArray.empty())
        return;
    size_t index = random32() % acronArray.size();
    touchAcron(acronArray[index].get());
}

// An acorn tapped -----------------------------------------------------------------------------------

void MouseLayer::touchAcron(mmSprite* acorn) {
    RefPtr<mmSprite> held = acorn;
    // Leaving the array at once means a second tap cannot find this acorn while it still wobbles.
    // It also means the array can be empty before the last acorn has finished, which is why the
    // end is checked in successBlock and failBlock and not here.
    std::erase(acronArray, held);
    float a = acorn->getRotation();
    auto wobble = Repeat::create(Sequence::create({RotateTo::create(kWobbleStepSeconds, a + kWobbleDegrees),
                                                   RotateTo::create(kWobbleStepSeconds, a - kWobbleDegrees),
                                                   RotateTo::create(kWobbleStepSeconds, a)}),
                                 kWobbles);
    // Two wobbles of three 0.06 s turns and the 0.2 s pause make 0.56 s before touchAcronBlock
    // runs.
    if (acorn->getNumberOfRunningActions() == 0)
        acorn->runAction(Sequence::create({wobble, DelayTime::create(kAfterWobbleSeconds),
                                           CallFuncN::create([this](Node* n) { touchAcronBlock(n); })}));
}

void MouseLayer::touchAcronBlock(Node* node) {
    auto* acorn = dynamic_cast<mmSprite*>(node);
    if (!acorn)
        return;
    if (!acorn->isGood) {
        fail(acorn);
        return;
    }
    success(acorn);
    // success only starts the fade, so the count is already raised when successBlock and the later
    // steps of this acorn run.
    ++goodCount;
    if (goodCount <= kWordedGoodAcorns)
        afterDelay(kWordDelaySeconds, [this] { showWord(); });
}

// A good acorn goes down the path to the pile -------------------------------------------------------

void MouseLayer::success(Node* acorn) {
    acorn->runAction(Sequence::create(
        {FadeOut::create(kFadeSeconds), CallFuncN::create([this](Node* n) { successBlock(n); })}));
}

void MouseLayer::successBlock(Node* acorn) {
    endOfGameCheck(kGoodCountdownSeconds);
    acorn->removeFromParent();
    // The traveller is a new sprite with no tilt and scale, and it is not in acronArray, so it
    // cannot be tapped. The rotation toggles rely on its starting at exactly 0.
    auto traveller = Sprite::createWithSpriteFrameName(kAcornFrame);
    if (!traveller)
        return;
    traveller->setPosition(kPathStart);
    addChild(traveller, kTravellerZ);
    acronAction(traveller.get());
}

void MouseLayer::acronAction(Sprite* sprite) {
    // The tilt goes from 0 to -50 after the first leg, back to 0 after the second and to -65 after
    // the third. Nothing resets it afterwards, so the acorn lies on the pile at -65.
    auto block1 = [this](Node* n) { acronsBlock1(n); };
    sprite->runAction(Sequence::create({
        MoveTo::create(kPath[0].seconds, kPath[0].to),
        CallFuncN::create(block1),
        MoveTo::create(kPath[1].seconds, kPath[1].to),
        CallFuncN::create(block1),
        MoveTo::create(kPath[2].seconds, kPath[2].to),
        CallFuncN::create([this](Node* n) { acronsBlock2(n); }),
        MoveTo::create(kPath[3].seconds, kPath[3].to),
        CallFuncN::create([this](Node* n) { acronsBlock3(n); }),
    }));
}

void MouseLayer::acronsBlock1(Node* sprite) {
    sprite->setRotation(sprite->getRotation() == 0 ? kFirstTilt : 0);
}

void MouseLayer::acronsBlock2(Node* sprite) {
    sprite->setRotation(sprite->getRotation() == 0 ? kSecondTilt : 0);
}

// The first three lie side by side to the left: n = 1, 2, 3 give x 640, 635, 630 at y 95. From the
// fourth on they stack upwards at x 645: n = 4 gives y 100 and n = 6 gives 110.
Vec2 MouseLayer::pilePlace(int n) {
    if (n <= kPileRowOf)
        return Vec2(kPileX - kPileStep * static_cast<float>(n), kPileY);
    return Vec2(kPileX, kPileColumnBase + kPileStep * static_cast<float>(n));
}

void MouseLayer::acronsBlock3(Node* sprite) {
    // Uses goodCount as it stands on arrival, about 1.7 s after this acorn was counted, so good
    // acorns handled in the meantime are included.
    sprite->setPosition(pilePlace(goodCount));
    if (mouseSprite) {
        mouseSprite->stopAllActions();
        mouseSuccessAnimation();
    }
    playEffect(numberedSound(kArrivalSoundPrefix, 1 + random32() % kArrivalSounds));
}

// A bad acorn drops ---------------------------------------------------------------------------------

float MouseLayer::dropHeight(int tag, unsigned r) {
    // Tag 10091 lands at y 80 to 89, 10092 at 180 to 199 and the others at 110 to 159.
    const DropRule* rule = &kOtherDrop;
    for (const DropRule& candidate : kDropRules)
        if (candidate.tag == tag)
            rule = &candidate;
    return rule->base + static_cast<float>(r % rule->spread);
}

void MouseLayer::fail(Node* acorn) {
    Vec2 to(acorn->getPositionX(), dropHeight(acorn->getTag(), random32()));
    acorn->runAction(Sequence::create(
        {MoveTo::create(kDropSeconds, to), CallFuncN::create([this](Node* n) { failBlock(n); })}));
}

// A dropped acorn stays where it landed as scenery; unlike a good one it is not removed.
void MouseLayer::failBlock(Node* /*acorn*/) {
    playEffect(numberedSound(kDropSoundPrefix, 1 + random32() % kDropSounds));
    endOfGameCheck(kBadCountdownSeconds);
}

// The end -------------------------------------------------------------------------------------------

void MouseLayer::endOfGameCheck(float countdownSeconds) {
    if (!acronArray.empty())
        return;
    // Several acorns may still be wobbling or falling when the array is empty. The first of them
    // to get here starts the countdown with its own length, and the flag turns the later ones
    // away.
    setTouchEnabled(false);
    if (winCountdownStarted)
        return;
    winCountdownStarted = true;
    afterDelay(countdownSeconds, [this] { WinLayer(); });
}

void MouseLayer::showWord() {
    showWordCue(kWord);
}

// The mouse -----------------------------------------------------------------------------------------

void MouseLayer::mouseWaitAnimation() {
    runFrameAnimation(mouseSprite, kWaiting);
}

void MouseLayer::mouseSuccessAnimation() {
    if (!mouseSprite)
        return;
    // The usual run of 11 frames lasts 1.1 s and the double one 2.2 s. The choice looks at the
    // current goodCount, so a touch on the mouse while it stands at six also gets the double run.
    // The callback then puts the mouse back to waiting.
    mouseSprite->runAction(
        Sequence::create({makeTimedFrameAnimation(goodCount == kVeryHappyAt ? kVeryHappy : kHappy),
                          CallFunc::create([this] { mouseSuccessCallblock(); })}));
}

void MouseLayer::mouseSuccessCallblock() {
    mouseWaitAnimation();
}
