/*
 * Runs a game in which a hot dog is put together and then eaten, with one stage number deciding
 * what a touch may do. Each row of items slides in while touches are off and sets the stage for
 * its own choice; a choice moves the stage to busy, and timers bring on what follows. The tags of
 * the chosen pieces are gathered on the way, and the pulse and the bites find their sprites
 * through them. Taps on the finished hot dog are counted, and the fourth leads to the win screen.
 */
#include "DogLayer.h"

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "iPad/Tuffle/DogLayer/images/dog_pics.plist";

constexpr const char* kSlideInSound = "iPad/Tuffle/DogLayer/audio/s35in.wav";
constexpr const char* kBreadSound = "iPad/Tuffle/DogLayer/audio/s35bread.wav";
constexpr const char* kSausageSound = "iPad/Tuffle/DogLayer/audio/s35chang.wav";
constexpr const char* kSauceSound = "iPad/Tuffle/DogLayer/audio/s35jiang.wav";
constexpr const char* kCompleteSound = "iPad/Tuffle/DogLayer/audio/s35complete.wav";
constexpr const char* kHotDogSound = "iPad/Tuffle/DogLayer/audio/s35hotdog.mp3";
constexpr const char* kBiteSound = "iPad/Tuffle/DogLayer/audio/s35eat.wav";
constexpr const char* kDogSound = "iPad/Tuffle/DogLayer/audio/s35touchin.wav";

constexpr int kStageBread = 0;
constexpr int kStageSausage = 1;
constexpr int kStageSauce = 2;
constexpr int kStageBusy = 3;
constexpr int kStageEat = 4;

constexpr int kDogTag = 100;
// The dog has the same number, but a shadow is a child of its bottle and item() looks only at the
// layer's own children, so the two can't be mixed up.
constexpr int kShadowTag = 100;
constexpr int kHandTag = 101;
constexpr int kFirstBreadTag = 1;
constexpr int kFirstSausageTag = 4;
constexpr int kFirstBottleTag = 7;
constexpr int kRowLength = 3;
// The sauce picture of bottle 7 is s35jiang1.png, and so on.
constexpr int kSauceNumberOffset = 6;
constexpr int kSauceZ = 7;
constexpr int kBiteZ = 10;

// Stretched to the window's size, though set above its centre.
const LayoutEntry kBackground{.name = "s35bg.png", .place = {640, 468}, .z = 1};
const LayoutEntry kLayout[] = {
    {.name = "s35car.png", .place = {640, 384}, .z = 3, .scaleX = 1.25f},
    {.name = "s35dog1.png", .place = {653, 508}, .z = 2, .tag = kDogTag},
};

const LayoutEntry kShadow{.name = "s35shadow.png", .place = {34, 109}, .tag = kShadowTag};
// The bottle moves and turns about this point, four fifths of the way up its picture, so this
// point and not the middle lands on kSqueezePlace.
const Vec2 kBottleAnchor{0.5f, 0.8f};
const LayoutEntry kHint[] = {
    {.name = "point1.png", .place = {363, 95}, .z = 10},
    {.name = "hand1.png", .place = {278, 77}, .z = 10, .tag = kHandTag},
};
const Vec2 kHotDogPlace{640, 283};
// The name is left null because biteAt copies the entry and fills in the picture of the current
// bite.
const LayoutEntry kBite{.name = nullptr, .place = {638.5f, 291.5f}, .z = kBiteZ, .scaleX = 1.25f};
const WordCue kWord{.picture = "s35word1.png", .place = {860, 626}, .z = 10, .showSeconds = 2.0f};
// Frame 1 comes once more after frame 5, so the dog ends on the picture it was laid out with.
const FrameAnimation kWag{"s35dog", 1, {{1, 5}, {1, 1}}, 0.1f};

// The places of a row lie a fraction of the window's width apart, from a fraction in.
constexpr float kRowFirstFraction = 0.215f;
// In a window 1280 wide the three places are x = 275.2, 637.44 and 999.68.
constexpr float kRowStepFraction = 0.283f;

constexpr float kFirstRowDelaySeconds = 0.3f;
constexpr float kFirstWagDelaySeconds = 0.5f;
constexpr float kHintAfterSeconds = 5.0f;
constexpr float kHintShowSeconds = 1.0f;
constexpr float kSlideSeconds = 0.75f;
constexpr float kTouchesBackSeconds = 0.75f;
constexpr float kNextRowDelaySeconds = 0.75f;
constexpr uint32_t kTurnRange = 360;
constexpr float kLeastTurnDegrees = 100;
constexpr float kHeldScale = 1.1f;
constexpr float kFadeSeconds = 0.5f;
const Vec2 kSqueezePlace{640, 335};
constexpr float kBottleFlightSeconds = 0.5f;
constexpr float kBottleTurnDegrees = -140;
constexpr float kBeforeSqueezeSeconds = 0.3f;
constexpr float kSqueezeSeconds = 0.2f;
constexpr float kSqueezeScale = 0.8f;
constexpr float kAfterSqueezeSeconds = 0.2f;
constexpr float kSauceSoundDelaySeconds = 0.8f;
constexpr float kHotDogDelaySeconds = 0.5f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalfSeconds = 0.5f;
constexpr float kHappyDogDelaySeconds = 1.0f;
constexpr float kBiteWordDelaySeconds = 0.1f;
constexpr int kBitesWithWord = 2;
constexpr int kBitesToWin = 4;
constexpr float kWinDelaySeconds = 0.5f;

constexpr const char* kHintSchedule = "showHand";

}  // namespace

// One row of three items sliding in from the right, each from its own start.
struct DogRow {
    const char* frameBase;
    int firstTag;
    int z;
    // Item k starts at startX + k * startStep: the breads at 1025, 1315 and 1605.
    float startX;
    float startStep;
    float y;
    // Set as soon as the row is launched, not when it arrives; touches are off during the slide,
    // so the stage can't be acted on early.
    int stageAfter;
    bool withShadow;
};

namespace {

// The draw orders stack the hot dog: sausages at 4 lie behind breads at 5, the sauce at 7 covers
// both, and the bottles at 8 pass in front of everything on it.
const DogRow kBreadRow{"s35bread", kFirstBreadTag, 5, 1025, 290, 138, kStageBread, false};
const DogRow kSausageRow{"s35chang", kFirstSausageTag, 4, 1025, 290, 138, kStageSausage, false};
const DogRow kBottleRow{"s35bottle", kFirstBottleTag, 8, 1036, 280, 275, kStageSauce, true};

// Frames of this game are numbered without leading zeros.
std::string numbered(const char* base, int number) {
    return PersonalApi::frameName(base, number, 1);
}

}  // namespace

RefPtr<DogLayer> DogLayer::create() {
    return createInit<DogLayer>();
}

RefPtr<Scene> DogLayer::scene() {
    return sceneOf<DogLayer>();
}

// Building ------------------------------------------------------------------------------------------

bool DogLayer::init() {
    if (!LayerManeger::init())
        return false;
    biteCount = 0;
    chosenTags.clear();
    setTouchEnabled(true);

    loadAtlas(kAtlas);
    addCoverBackground(kBackground);
    buildLayout(this, kLayout);

    // The breads start at 0.3 seconds and the dog first wags at 0.8, while their slide of 0.75
    // seconds is still going on.
    runAction(Sequence::create(
        {DelayTime::create(kFirstRowDelaySeconds), CallFunc::create([this] { addBread(); }),
         DelayTime::create(kFirstWagDelaySeconds), CallFunc::create([this] { dogAnimate(); })}));
    // This would repeat every five seconds, so showHand unschedules it on its first call; holding
    // a bread before then cancels the hint altogether.
    schedule(
        kHintSchedule, [this](float elapsed) { showHand(elapsed); }, kHintAfterSeconds);
    return true;
}

// The rows ------------------------------------------------------------------------------------------

void DogLayer::addBread() {
    bringInRow(kBreadRow);
}

void DogLayer::addChang() {
    bringInRow(kSausageRow);
}

void DogLayer::addJiang() {
    bringInRow(kBottleRow);
}

void DogLayer::bringInRow(const DogRow& row) {
    // An item must not be picked up while its slide still moves it. reset turns touches on again
    // after 0.75 seconds, the length of the slide, so a longer slide needs a longer delay there
    // too.
    setTouchEnabled(false);
    const float width = Director::getInstance()->getWinSize().width;
    for (int k = 0; k < kRowLength; ++k) {
        auto piece = Sprite::createWithSpriteFrameName(numbered(row.frameBase, k + 1));
        // A missing picture leaves a gap; the other items keep their places and tags, because both
        // follow from k.
        if (!piece)
            continue;
        if (row.withShadow) {
            piece->setAnchorPoint(kBottleAnchor);
            if (auto shadow = makeLayoutSprite(kShadow))
                piece->addChild(shadow, kShadow.z, kShadow.tag);
        }
        piece->setPosition(row.startX + row.startStep * static_cast<float>(k), row.y);
        // A whole number from 100 to 459 degrees. The turn to 0 runs beside the move and takes
        // equally long, so the item arrives upright.
        piece->setRotation(static_cast<float>(random32() % kTurnRange) + kLeastTurnDegrees);
        const Vec2 place{kRowFirstFraction * width + kRowStepFraction * width * static_cast<float>(k), row.y};
        piece->runAction(
            Spawn::create({MoveTo::create(kSlideSeconds, place), RotateTo::create(kSlideSeconds, 0)}));
        addChild(piece, row.z, row.firstTag + k);
    }
    playEffect(kSlideInSound);
    stage = row.stageAfter;
    afterDelay(kTouchesBackSeconds, [this] { reset(); });
}

void DogLayer::reset() {
    setTouchEnabled(true);
}

// Touches ---------------------------------------------------------------------------------------

bool DogLayer::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // A tap that bites goes no further, so it doesn't reach the dog's own check where the two
    // boxes overlap. A tap that misses the hot dog still does.
    if (stage == kStageEat && biteAt(point))
        return true;
    if (Sprite* dog = item(kDogTag); dog && dog->getBoundingBox().containsPoint(point))
        dogAnimate();
    if (stage == kStageBread) {
        if (holdItemAt(point, kFirstBreadTag))
            unschedule(kHintSchedule);
    } else if (stage == kStageSausage) {
        holdItemAt(point, kFirstSausageTag);
    } else if (stage == kStageSauce) {
        chooseBottleAt(point);
    }
    return true;
}

bool DogLayer::holdItemAt(Vec2 point, int firstTag) {
    bool hit = false;
    for (int tag = firstTag; tag < firstTag + kRowLength; ++tag) {
        Sprite* piece = item(tag);
        if (piece && piece->getBoundingBox().containsPoint(point)) {
            // Every piece under the finger grows; the last one is the one held.
            piece->setScale(kHeldScale);
            heldItem = piece;
            hit = true;
        }
    }
    return hit;
}

void DogLayer::onTouchMoved(Touch* touch) {
    if (!heldItem)
        return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The piece is put under the finger before the test, so its box normally contains the point at
    // once: the first move after the touch takes it, and it need not be dragged to the hot dog.
    heldItem->setPosition(point);
    if (heldItem->getBoundingBox().containsPoint(point))
        takeHeldItem();
}

void DogLayer::takeHeldItem() {
    const bool bread = stage == kStageBread;
    const int firstTag = bread ? kFirstBreadTag : kFirstSausageTag;
    Sprite* taken = heldItem;
    // Cleared while the finger is still down, so that further moves don't pull the piece off the
    // hot dog and the end of the touch leaves it alone.
    heldItem = nullptr;
    chosenTags.push_back(taken->getTag());
    taken->setPosition(kHotDogPlace);
    taken->setScale(1.0f);
    stage = kStageBusy;
    playEffect(bread ? kBreadSound : kSausageSound);
    // The pieces not chosen turn transparent but stay in the layer. They can't be picked later,
    // because the stage moves on and holdItemAt tries only the tags of the current row.
    for (int tag = firstTag; tag < firstTag + kRowLength; ++tag)
        if (Sprite* other = item(tag); other && other != taken)
            other->runAction(FadeOut::create(kFadeSeconds));
    // By 0.75 seconds the half-second fade is over. The new row ends the busy stage by setting its
    // own.
    if (bread)
        afterDelay(kNextRowDelaySeconds, [this] { addChang(); });
    else
        afterDelay(kNextRowDelaySeconds, [this] { addJiang(); });
    dogAnimate();
}

// Without a move the piece goes back to normal size where it lies, the stage stays as it was, and
// the piece can be touched again.
void DogLayer::onTouchEnded(Touch* /*touch*/) {
    if (!heldItem)
        return;
    heldItem->setScale(1.0f);
    heldItem = nullptr;
}

void DogLayer::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

// The sauce -------------------------------------------------------------------------------------

void DogLayer::chooseBottleAt(Vec2 point) {
    Sprite* bottle = nullptr;
    // The search stops at the first bottle hit, the one with the lowest tag, whereas holdItemAt
    // lets the last hit win.
    for (int tag = kFirstBottleTag; tag < kFirstBottleTag + kRowLength && !bottle; ++tag)
        if (Sprite* candidate = item(tag); candidate && candidate->getBoundingBox().containsPoint(point))
            bottle = candidate;
    if (!bottle)
        return;
    bottle->setScale(kHeldScale);
    // The shadow is a child of the bottle and would otherwise fly and tilt along with it.
    bottle->removeChildByTag(kShadowTag);
    chosenTags.push_back(bottle->getTag());
    for (int tag = kFirstBottleTag; tag < kFirstBottleTag + kRowLength; ++tag)
        if (Sprite* other = item(tag); other && other != bottle)
            removeChild(other);
    // Flight 0.5, wait 0.3, squeeze 0.2 and pause 0.2 seconds: ShowJiang comes 1.2 seconds after
    // the touch. ScaleBy multiplies the held size, so the squeeze ends at 1.1 * 0.8 = 0.88.
    bottle->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(kBottleFlightSeconds, kSqueezePlace),
                        RotateTo::create(kBottleFlightSeconds, kBottleTurnDegrees)}),
         DelayTime::create(kBeforeSqueezeSeconds), ScaleBy::create(kSqueezeSeconds, kSqueezeScale),
         DelayTime::create(kAfterSqueezeSeconds),
         CallFuncN::create([this](Node* node) { ShowJiang(node); })}));
    stage = kStageBusy;
    // The 0.8 seconds are the flight plus the wait, so the sound starts with the squeeze; change
    // it together with those two times.
    afterDelay(kSauceSoundDelaySeconds, [this] { playJiangSound(); });
}

void DogLayer::playJiangSound() {
    playEffect(kSauceSound);
}

void DogLayer::ShowJiang(Node* bottle) {
    bottle->runAction(FadeOut::create(kFadeSeconds));
    const int tag = bottle->getTag();
    // Bottle 8 gives sauce picture 2. The sauce takes over the bottle's tag, which is already in
    // chosenTags, so the pulse and the bites reach it without another entry.
    if (auto sauce = Sprite::createWithSpriteFrameName(numbered("s35jiang", tag - kSauceNumberOffset))) {
        sauce->setPosition(kHotDogPlace);
        sauce->setOpacity(0);
        addChild(sauce, kSauceZ, tag);
        sauce->runAction(FadeIn::create(kFadeSeconds));
    }
    stage = kStageBusy;
    afterDelay(kHotDogDelaySeconds, [this] { showHotDog(); });
}

// The hot dog -----------------------------------------------------------------------------------

void DogLayer::showHotDog() {
    // Each part swells to 1.2 and shrinks back within a second, and all start together so the hot
    // dog pulses as one. The loop has no end of its own; the first bite stops it.
    for (int tag : chosenTags)
        if (Sprite* part = item(tag))
            part->runAction(
                RepeatForever::create(Sequence::create({ScaleTo::create(kPulseHalfSeconds, kPulseScale),
                                                        ScaleTo::create(kPulseHalfSeconds, 1.0f)})));
    stage = kStageEat;
    showWord(0);
    afterDelay(kHappyDogDelaySeconds, [this] { dogAnimate(); });
    playEffect(kCompleteSound);
}

void DogLayer::showWord(float delay) {
    showWordCue(kWord);
    // A delay of 0 says the word at once, as when the hot dog is finished; the bites pass 0.1 so
    // that it follows the bite sound.
    if (delay == 0)
        playHotDogSound();
    else
        afterDelay(delay, [this] { playHotDogSound(); });
}

void DogLayer::playHotDogSound() {
    playEffect(kHotDogSound);
}

bool DogLayer::biteAt(Vec2 point) {
    bool onHotDog = false;
    for (int tag : chosenTags)
        if (Sprite* part = item(tag); part && part->getBoundingBox().containsPoint(point))
            onHotDog = true;
    if (!onHotDog)
        return false;
    // The count runs on past four. Later taps on the hot dog are still answered with true, but
    // they add no bite and can't call gameOver a second time.
    ++biteCount;
    if (biteCount == 1)
        for (int tag : chosenTags)
            if (Sprite* part = item(tag)) {
                // Stopping the pulse leaves the part at whatever size it has just then, up to 1.2,
                // so the size has to be set back by hand.
                part->stopAllActions();
                part->setScale(1.0f);
            }
    if (biteCount <= kBitesToWin) {
        LayoutEntry bite = kBite;
        // Kept in a local string because bite.name only points into it; the text has to live until
        // makeLayoutSprite has read it.
        const std::string picture = numbered("s35eat", biteCount);
        bite.name = picture.c_str();
        if (auto eaten = makeLayoutSprite(bite))
            addChild(eaten, bite.z);
        playEffect(kBiteSound);
        if (biteCount <= kBitesWithWord)
            showWord(kBiteWordDelaySeconds);
        if (biteCount == kBitesToWin)
            gameOver();
    }
    return true;
}

// The dog and the hint --------------------------------------------------------------------------

void DogLayer::dogAnimate() {
    // Any running action counts as moving, so a second call neither restarts the wag nor repeats
    // the sound. Timers and touches can therefore call this without checking first.
    Sprite* dog = item(kDogTag);
    if (!dog || dog->getNumberOfRunningActions() > 0)
        return;
    runFrameAnimation(dog, kWag);
    playEffect(kDogSound);
}

void DogLayer::showHand(float /*elapsed*/) {
    unschedule(kHintSchedule);
    for (Sprite* hint : buildLayout(this, kHint))
        if (hint)
            hint->runAction(Sequence::create({DelayTime::create(kHintShowSeconds),
                                              CallFuncN::create([this](Node* node) { RemoveSelf(node); })}));
}

void DogLayer::RemoveSelf(Node* node) {
    if (node)
        node->removeFromParent();
}

// The win ---------------------------------------------------------------------------------------

void DogLayer::gameOver() {
    dogAnimate();
    afterDelay(kWinDelaySeconds, [this] { successLayer(); });
}

void DogLayer::successLayer() {
    WinLayer();
}

// Look-ups --------------------------------------------------------------------------------------

Sprite* DogLayer::item(int tag) const {
    // Only direct children are searched, and one that isn't a sprite is passed over even if its
    // tag fits. The layer keeps ownership of the result, and callers have to expect null.
    for (const auto& child : getChildren())
        if (child->getTag() == tag)
            if (auto* sprite = dynamic_cast<Sprite*>(child.get()))
                return sprite;
    return nullptr;
}
