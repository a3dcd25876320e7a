/*
 * Lets the child drag sweets to a lion, with touch handlers and delayed calls sharing a few state
 * fields. A touch sets heldSweet, and its release sends the sweet to the lion, to the parking
 * place or home. lionEat closes the lion through lionReady and times sweetMove and sweetDisappear,
 * which work on eatingSweet; callers must set that field and raise eatenCount first. Afterwards
 * lionNormal opens the lion again or, from the eighth sweet, lionWin leads to the win screen. If
 * nothing has been eaten after the delay set in init, firstEat feeds a sweet through the same
 * lionEat.
 */
#include "TuffleLionlayer.h"

#include <cmath>
#include <limits>

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Random.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

constexpr const char* kAtlasOne = "iPad/Tuffle/lion/image/s33lionImgOne.plist";
constexpr const char* kAtlasTwo = "iPad/Tuffle/lion/image/s33lionImgTwo.plist";
// Loaded at the first eat and left loaded for the lion's next visit.
constexpr const char* kAtlasThree = "iPad/Tuffle/lion/image/s33lionImgThree.plist";
constexpr const char* kBackground = "iPad/Tuffle/lion/image/s33bg.png";
constexpr const char* kPositionList = "iPad/Tuffle/lion/image/s33lionList.plist";
constexpr const char* kPositionKey = "sweetPosition";
constexpr const char* kEatSound = "iPad/Tuffle/lion/mp3/s33eatsweet1.wav";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/pomby.mp3";
constexpr const char* kWordFrame = "s33word1.png";
constexpr const char* kSweetFrameOne = "s33dount1.png";
constexpr const char* kSweetFrameTwo = "s33dount2.png";
constexpr float kSweetScaleOne = 1.0f;
constexpr float kSweetScaleTwo = 0.9f;

constexpr int kBackgroundTag = 0;
constexpr int kBackgroundZ = -1;
constexpr int kLionTag = 1;
constexpr int kLionZ = 1;
// Tag minus 11 is a sweet's index in the position array and, for tags 11 to 17, in sweetSounds.
constexpr int kFirstSweetTag = 11;
constexpr int kLastSweetTag = 18;
constexpr int kSweetCount = kLastSweetTag - kFirstSweetTag + 1;
constexpr int kSweetZ = 2;
constexpr int kWordTag = 99;
constexpr int kWordZ = 10;
// Lies outside the sweet tags, so sweet() answers it with null.
constexpr int kNone = -1;
// The demonstration feeds the last sweet; its counting sound follows the sweets still there.
constexpr int kDemoSweetTag = kLastSweetTag;
constexpr int kCountingSoundCount = 7;
constexpr int kLastSweetCountedForEighteen = 16;

const Vec2 kFirstLionPlace{1000, 386};
const Vec2 kLionPlace{1025, 386};
// Below the lion's zone, whose lower bound is y 200, so a parked sweet has to be dragged again to
// be eaten.
const Vec2 kParkPlace{872, 162};
const Vec2 kMouthPlace{776, 348};
const Vec2 kWordPlace{696, 553};
const Vec2 kDemoSweetPlace{970, 340};
// Where a sweet held at the demonstration's start counts as let go.
constexpr float kDemoReleaseX = 335, kDemoReleaseY = 227;

// Drops inside this box (bounds excluded) go to the lion.
constexpr float kLionZoneLeft = 860, kLionZoneRight = 1080, kLionZoneBottom = 200, kLionZoneTop = 550;
// Letting go this far from home counts the sweet again.
constexpr float kFarFromHome = 500;

constexpr float kDemoDelaySeconds = 5.0f;
constexpr float kDemoGlideSeconds = 0.5f;
constexpr float kDemoEatDelaySeconds = 0.6f;
constexpr float kSweetHomeSeconds = 0.2f;
constexpr float kResetTouchSeconds = 0.2f;
constexpr float kSwallowStepSeconds = 0.1f;
// Slightly longer than the eating look, 6 frames of 0.1 s, so the animation finishes before the
// lion sprite is replaced.
constexpr float kLionBusySeconds = 0.7f;
// Leaves room for the winning look, which takes 6 frames of 0.3 s, or 1.8 s.
constexpr float kWinDelaySeconds = 1.9f;
constexpr int kSweetsToWin = 8;
constexpr int kEatsWithWord = 3;
constexpr int kEatsThatHoldTouch = 2;

const WordCue kWord{
    .picture = kWordFrame, .place = kWordPlace, .z = kWordZ, .tag = kWordTag, .sound = kWordSound};

// One look of the lion: its first frame and its animation.
struct LionLook {
    const char* firstFrame;
    const char* baseName;
    int frameCount;
    float secondsPerFrame;
    bool loop;
};
constexpr LionLook kWaitingLook{"s33lionwait1.png", "s33lionwait", 13, 0.1f, true};
constexpr LionLook kEatingLook{"s33lioneat1.png", "s33lioneat", 6, 0.1f, false};
constexpr LionLook kWinningLook{"s33lionwin1.png", "s33lionwin", 6, 0.3f, false};

const LayoutEntry kLayout[] = {
    {.name = kWaitingLook.firstFrame, .place = kFirstLionPlace, .z = kLionZ, .tag = kLionTag},
};

// A number, or a string holding one (packers write numbers both ways).
bool holdsNumber(const PlistValue* value) {
    // NaN serves as the default for a value that is no number, so a genuine 0 still counts as one.
    return value && !std::isnan(value->asReal(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace

RefPtr<TuffleLionlayer> TuffleLionlayer::create() {
    return createInit<TuffleLionlayer>();
}

RefPtr<Scene> TuffleLionlayer::scene() {
    return sceneOf<TuffleLionlayer>();
}

// Building ------------------------------------------------------------------------------------------

bool TuffleLionlayer::init() {
    if (!LayerManeger::init())
        return false;
    demoRunning = false;
    touchReady = true;
    eatenCount = 0;
    heldSweet = kNone;
    lionReady = true;
    parkedSweet = kNone;
    demoSweet = kNone;
    sweetSounds.clear();
    for (int i = 1; i <= kCountingSoundCount; ++i)
        sweetSounds.push_back("iPad/Tuffle/lion/mp3/s33sweetnum" + std::to_string(i) + ".wav");

    loadAtlas(kAtlasOne);
    loadAtlas(kAtlasTwo);

    addCoverBackground(kBackground, kBackgroundZ, kBackgroundTag);
    buildLayout(this, kLayout);
    if (Sprite* lion = lionSprite())
        init_Action_Rest(kWaitingLook.baseName, kWaitingLook.frameCount, lion, kWaitingLook.loop,
                         kWaitingLook.secondsPerFrame);

    if (auto list = loadPlist(kPositionList)) {
        // The pointer leads into the list, which lives only as long as this if block; the member
        // keeps the array for homeOf, which is also used whenever a sweet returns.
        if (const PlistValue* positions = list->find(kPositionKey); positions && positions->isArray())
            sweetPositions = *positions;
        else
            reportMissing(kPositionList, std::string("no array under \"") + kPositionKey + "\"");
    }

    std::string homeless;
    for (int k = 0; k < kSweetCount; ++k) {
        bool odd = (random32() & 1u) != 0;
        int tag = kFirstSweetTag + k;
        Vec2 home;
        // A sweet without a usable home is not created, since there would be nowhere to send it
        // back to; its tag is collected for a single report after the loop.
        if (homeOf(tag, home)) {
            if (auto sweetSprite = Sprite::createWithSpriteFrameName(odd ? kSweetFrameTwo : kSweetFrameOne)) {
                sweetSprite->setScale(odd ? kSweetScaleTwo : kSweetScaleOne);
                sweetSprite->setPosition(home);
                addChild(sweetSprite, kSweetZ, tag);
            }
        } else {
            homeless += (homeless.empty() ? "" : ", ") + std::to_string(tag);
        }
        afterDelay(kDemoDelaySeconds, [this] { firstEat(); });
    }
    if (!homeless.empty())
        reportMissing(kPositionList, "no place (\"s_x\", \"s_y\") for the sweets " + homeless + "; left out");
    return true;
}

void TuffleLionlayer::onEnter() {
    setTouchEnabled(true);
    LayerManeger::onEnter();
}

// Touches -------------------------------------------------------------------------------------------

bool TuffleLionlayer::onTouchBegan(Touch* touch) {
    if (demoRunning)
        return false;
    // Refusing takes both conditions. A second finger is turned away while a sweet is held, but
    // touchReady being false on its own, as during a swallow, still lets the child pick up another
    // sweet.
    if (!touchReady && heldSweet != kNone)
        return false;
    Vec2 point = convertTouchToNodeSpace(touch);
    // The lowest tag wins where sweets overlap. A parked sweet is still an ordinary child and can
    // be picked up again here.
    for (int tag = kFirstSweetTag; tag <= kLastSweetTag; ++tag) {
        Node* candidate = sweet(tag);
        if (candidate && candidate->getBoundingBox().containsPoint(point)) {
            heldSweet = tag;
            sweetMusic(tag);
            touchReady = false;
            return true;
        }
    }
    // Reached when no sweet was hit; the touch is then claimed only if an earlier one still holds
    // a sweet.
    return heldSweet != kNone;
}

void TuffleLionlayer::onTouchMoved(Touch* touch) {
    if (heldSweet == kNone)
        return;
    if (Node* held = sweet(heldSweet))
        held->setPosition(convertTouchToNodeSpace(touch));
}

void TuffleLionlayer::onTouchEnded(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    // All four bounds are strict: (900, 300) is inside, while x = 860 or y = 200 is outside.
    bool inLionZone = point.x > kLionZoneLeft && point.x < kLionZoneRight && point.y > kLionZoneBottom &&
                      point.y < kLionZoneTop;
    // A sweet swallowed while the child held it is no longer held: it must not be eaten twice.
    if (heldSweet != kNone && !sweet(heldSweet))
        heldSweet = kNone;
    if (inLionZone && heldSweet != kNone) {
        if (lionReady) {
            ++eatenCount;
            if (eatenCount <= kEatsThatHoldTouch)
                touchReady = false;
            // Copied because heldSweet is cleared at the end of this method, while the swallow
            // needs the tag 0.1 s and 0.2 s later.
            eatingSweet = heldSweet;
            lionEat();
        } else if (parkedSweet == kNone) {
            parkedSweet = heldSweet;
            // Needs no null test, as the check above has already let go of a sweet that no longer
            // exists.
            sweet(parkedSweet)->setPosition(kParkPlace);
        } else {
            // The lion is busy and the parking place taken, so the sweet goes home.
            sweetReturnPosition(heldSweet, point.x, point.y);
        }
    } else if (heldSweet != kNone) {
        sweetReturnPosition(heldSweet, point.x, point.y);
    } else {
        afterDelay(kResetTouchSeconds, [this] { resetTouch(); });
    }
    heldSweet = kNone;
}

void TuffleLionlayer::onTouchCancelled(Touch* touch) {
    // A cancelled touch counts as a release at its last point, so the sweet does not stay stuck to
    // heldSweet.
    onTouchEnded(touch);
}

// The lion ------------------------------------------------------------------------------------------

void TuffleLionlayer::init_Action_Rest(const std::string& baseName, int count, Node* node, bool loop,
                                       float secondsPerFrame) {
    runFrameAnimation(node, FrameAnimation::ascending(baseName, count, secondsPerFrame, loop));
}

void TuffleLionlayer::showLion(LionMood mood) {
    const LionLook& look = mood == LionMood::Waiting  ? kWaitingLook
                           : mood == LionMood::Eating ? kEatingLook
                                                      : kWinningLook;
    // Each change of mood builds a new sprite under the same tag, so a pointer from lionSprite()
    // must not be kept across this call. The old sprite goes first, otherwise two lions would
    // share the tag. If the new frame is missing, no lion is left and lionEat and lionWin skip
    // their animations.
    if (Sprite* old = lionSprite())
        removeChild(old, true);
    auto lion = Sprite::createWithSpriteFrameName(look.firstFrame);
    if (!lion)
        return;
    lion->setPosition(kLionPlace);
    addChild(lion, kLionZ, kLionTag);
    init_Action_Rest(look.baseName, look.frameCount, lion, look.loop, look.secondsPerFrame);
}

void TuffleLionlayer::lionNormal() {
    // Set before the sprite check, so the lion accepts sweets again even when there is no sprite
    // to change.
    lionReady = true;
    if (lionSprite())
        showLion(LionMood::Waiting);
}

void TuffleLionlayer::lionWin() {
    if (!lionSprite())
        return;
    showLion(LionMood::Winning);
    afterDelay(kWinDelaySeconds, [this] {
        lionNormal();
        WinLayer();
    });
}

void TuffleLionlayer::lionEat() {
    if (eatenCount == 1) {
        loadAtlas(kAtlasThree, AtlasStay::Kept);
        // From here touches are accepted again, while the lion is still swallowing the
        // demonstration's sweet.
        demoRunning = false;
    }
    if (lionSprite()) {
        // While this is false, onTouchEnded starts no other eat, so eatingSweet keeps its value
        // until the swallow is over.
        lionReady = false;
        showLion(LionMood::Eating);
        playEffect(kEatSound);
        // The sweet sets off for the mouth at 0.1 s, takes 0.1 s to get there and is removed at
        // 0.2 s.
        runAction(Sequence::create(
            {DelayTime::create(kSwallowStepSeconds), CallFunc::create([this] { sweetMove(); }),
             DelayTime::create(kSwallowStepSeconds), CallFunc::create([this] { sweetDisappear(); })}));
        // lionWin takes the place of lionNormal here, so lionReady stays false until the winning
        // look is over, about 2.6 s after the eighth bite.
        if (eatenCount >= kSweetsToWin)
            afterDelay(kLionBusySeconds, [this] { lionWin(); });
        else
            afterDelay(kLionBusySeconds, [this] { lionNormal(); });
    }
    if (eatenCount <= kEatsWithWord)
        readDount();
}

void TuffleLionlayer::readDount() {
    showWordCue(kWord);
}

// The sweets ----------------------------------------------------------------------------------------

void TuffleLionlayer::sweetMusic(int tag) {
    int index = tag - kFirstSweetTag;
    // Tag 18 would give index 7, past the seven sounds. It takes the index of the highest tag from
    // 11 to 16 still there instead: with all present that is 5, with only 11 and 13 left it is 2,
    // and with none it is 0.
    if (tag == kDemoSweetTag) {
        index = 0;
        for (int i = kFirstSweetTag; i <= kLastSweetCountedForEighteen; ++i)
            if (sweet(i))
                index = i - kFirstSweetTag;
    }
    if (index < 0 || index >= static_cast<int>(sweetSounds.size()))
        return;
    playEffect(sweetSounds[index]);
}

void TuffleLionlayer::sweetMove() {
    // demoSweet is set only by firstEat, so this makes the demonstration's swallow work on the
    // last sweet.
    if (demoSweet == kDemoSweetTag)
        eatingSweet = kDemoSweetTag;
    if (Node* eaten = sweet(eatingSweet))
        eaten->runAction(MoveTo::create(kSwallowStepSeconds, kMouthPlace));
}

void TuffleLionlayer::sweetDisappear() {
    // A parked sweet that is now being eaten frees the parking place for the next one.
    if (parkedSweet == eatingSweet)
        parkedSweet = kNone;
    if (demoSweet == kDemoSweetTag) {
        eatingSweet = kDemoSweetTag;
        demoSweet = kNone;
    }
    if (Node* eaten = sweet(eatingSweet))
        removeChild(eaten, true);
    touchReady = true;
}

void TuffleLionlayer::sweetReturnPosition(int tag, float x, float y) {
    Vec2 home;
    if (!homeOf(tag, home))
        return;
    // Compares the point of release, not the sprite, with the home: for a home at x 300, letting
    // go at 801 plays the sound and at 800 does not. Distance counts to the left, to the right and
    // upwards, but not downwards.
    if (x > home.x + kFarFromHome || x < home.x - kFarFromHome || y > home.y + kFarFromHome)
        sweetMusic(tag);
    if (Node* returning = sweet(tag))
        returning->runAction(MoveTo::create(kSweetHomeSeconds, home));
    afterDelay(kResetTouchSeconds, [this] { resetTouch(); });
}

void TuffleLionlayer::resetTouch() {
    touchReady = true;
}

void TuffleLionlayer::firstEat() {
    // init asks for this call once per sweet tag. The first one through sets eatenCount to 1, so
    // the others return here, as they do when the child has already fed the lion.
    if (eatenCount != 0)
        return;
    if (heldSweet != kNone)
        sweetReturnPosition(heldSweet, kDemoReleaseX, kDemoReleaseY);
    touchReady = false;
    // Blocks new touches for the 0.6 s until lionEat clears it, so eatenCount is still 1 when
    // lionEat runs and the third atlas gets loaded.
    demoRunning = true;
    eatingSweet = kDemoSweetTag;
    demoSweet = kDemoSweetTag;
    eatenCount = 1;
    if (Node* demo = sweet(kDemoSweetTag))
        demo->runAction(MoveTo::create(kDemoGlideSeconds, kDemoSweetPlace));
    afterDelay(kDemoEatDelaySeconds, [this] { lionEat(); });
    // The finger may still be down. With nothing held, its later moves do nothing and its release
    // only resets touchReady.
    heldSweet = kNone;
}

// Look-ups ------------------------------------------------------------------------------------------

Sprite* TuffleLionlayer::lionSprite() const {
    // Tag 1 is also the back button's menu; only the sprite is the lion.
    for (const auto& child : getChildren())
        if (child->getTag() == kLionTag)
            if (auto* lion = dynamic_cast<Sprite*>(child.get()))
                return lion;
    return nullptr;
}

Node* TuffleLionlayer::sweet(int tag) const {
    // Keeps kNone and the tags of the background, the lion and the word from being taken for a
    // sweet.
    if (tag < kFirstSweetTag || tag > kLastSweetTag)
        return nullptr;
    return getChildByTag(tag);
}

bool TuffleLionlayer::homeOf(int tag, Vec2& home) const {
    // A smaller tag would give a negative index, which turns into a huge one when cast to size_t.
    // When this method returns false, home is left untouched.
    if (tag < kFirstSweetTag)
        return false;
    const PlistValue* entry = sweetPositions.at(static_cast<size_t>(tag - kFirstSweetTag));
    if (!entry || !entry->isDict())
        return false;
    const PlistValue* x = entry->find("s_x");
    const PlistValue* y = entry->find("s_y");
    if (!holdsNumber(x) || !holdsNumber(y))
        return false;
    home = Vec2(static_cast<float>(x->asInt()), static_cast<float>(y->asInt()));
    return true;
}
