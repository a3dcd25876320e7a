/*
 * Fills twelve shelf places with sweets drawn at random from a content list and lets the child
 * drag them, one at a time, into three bottles. init builds the scene; pickSweetAt then records a
 * drag in dragTag, dragIndex, dragZOrder and dragOrigin, and onTouchEnded compares the sweet's
 * kind with the bottle under it. A match goes through removeImg, which also counts towards the
 * win; otherwise the sweet glides home and its shadow is put back. The timed call-backs still read
 * those drag fields, so touches are held off until delayIstouch clears them.
 */
#include "TuffleWormlayer.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "iPad/Tuffle/worm/image/s42wormImg.plist";
constexpr const char* kBackground = "iPad/Tuffle/worm/image/s42bg.png";
constexpr const char* kContentFile = "iPad/Tuffle/worm/image/s42wormInfolist.plist";
constexpr const char* kWordPicture = "iPad/Tuffle/worm/image/s42word1.png";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/cakepop.mp3";
constexpr const char* kWrongBottleSound = "iPad/Tuffle/worm/mp3/s42backMusic.mp3";
constexpr const char* kWormTouchSound = "iPad/Tuffle/worm/mp3/s42ohmusic.mp3";

constexpr int kBackgroundTag = 0;
constexpr int kBackgroundZ = -1;
constexpr int kFirstBottleTag = 1;
constexpr int kBottleZ = 1000;
constexpr int kWormTag = 4;
constexpr int kWormZ = 1;
// A sweet on shelf place i stands at z-order i + 11; its shadow has tag i + 51, its z-order + 40.
constexpr int kFirstSweetZ = 11;
constexpr int kShadowTagAboveSweetZ = 40;
constexpr int kDraggedSweetZ = 21;
constexpr int kShadowZ = 1;
constexpr int kWordTag = 99;
constexpr int kWordZ = 500;
// Doubles as the value of dragTag while nothing is held, so no sweet may carry it as its tag;
// isReservedTag refuses it.
constexpr int kNoDrag = 111;
constexpr int kNoIndex = -1;
constexpr int kNoEffect = -1;

constexpr int kPlaceCount = 12;
constexpr int kSweetsPerKind = 4;
constexpr int kBottleCount = 3;
constexpr int kWormTouched = 2;

// Bottle centres lie at x = 384, 704 and 1024 (384 + 320 * i), in layer units and not as shares of
// the window like the shelf places.
constexpr float kBottleFirstX = 384;
constexpr float kBottleSpacing = 320;
// The left bottle takes sweets over its lower half and as far again below it, 90 % of its width.
constexpr float kLeftAreaWidthShare = 0.9f;
// A shadow lies this share of the window height below its sweet.
constexpr float kShadowDropShare = 0.03f;

constexpr float kReturnSeconds = 0.5f;
constexpr float kReturnShadowSeconds = 0.5f;
// Must stay longer than kReturnShadowSeconds: returnAddShadow reads dragZOrder and dragOrigin at
// 0.5 s, and a new pick before that would overwrite them.
constexpr float kTouchOffAfterReturnSeconds = 0.6f;
constexpr float kTouchOffAfterAcceptSeconds = 0.2f;
constexpr float kWinDelaySeconds = 3.0f;
// One cheer lasts 5 frames * 0.1 s = 0.5 s, so the second starts at 0.6 s and is over by 1.1 s,
// just before the normal look returns at 1.2 s.
constexpr float kCheerAgainSeconds = 0.6f;
constexpr float kCheerEndSeconds = 1.2f;
// The unhappy animation takes 4 frames * 0.2 s = 0.8 s; the normal look follows once it has played
// out.
constexpr float kUnhappyEndSeconds = 0.9f;

// Shelf places as shares of the window: the top shelves left and right, the low shelf in the middle.
struct ShelfPlace {
    float x, y;
};
// The order matters, since the index also sets the z-order. In each group of four the two higher
// places come first and the two lower ones after them, so the front sweets are drawn over the back
// ones.
constexpr ShelfPlace kShelfPlaces[kPlaceCount] = {
    {0.18f, 0.65f},  {0.295f, 0.65f}, {0.235f, 0.615f}, {0.345f, 0.615f},
    {0.655f, 0.65f}, {0.755f, 0.65f}, {0.705f, 0.615f}, {0.805f, 0.615f},
    {0.425f, 0.45f}, {0.525f, 0.45f}, {0.475f, 0.415f}, {0.575f, 0.415f},
};

// What each bottle, left to right, takes and how it sounds when it does.
struct BottleRule {
    int kind;
    const char* sound;
};
// Kinds run against the bottle order: bottle 0, the left one, takes kind 3 and bottle 2, the right
// one, takes kind 1. Compare a sweet with the rule's kind, not with the bottle's index.
constexpr BottleRule kBottleRules[kBottleCount] = {
    {3, "iPad/Tuffle/worm/mp3/s42bottleMusicThree.mp3"},
    {2, "iPad/Tuffle/worm/mp3/s42bottleMusicTwo.mp3"},
    {1, "iPad/Tuffle/worm/mp3/s42bottleMusicOne.mp3"},
};

// The worm's looks: its still frame and the three animations.
const Vec2 kWormPlace{123, 175};
constexpr const char* kWormStillFrame = "s42cakepop1.png";
struct WormLook {
    const char* frames;
    int count;
    float secondsPerFrame;
    bool forever;
};
constexpr WormLook kNormalLook{"s42cakepop", 5, 0.1f, true};
constexpr WormLook kCheeringLook{"s42cakepopRight", 5, 0.1f, false};
constexpr WormLook kUnhappyLook{"s42cakepopWrong", 4, 0.2f, false};

const LayoutEntry kWormLayout[] = {
    {.name = kWormStillFrame, .place = kWormPlace, .z = kWormZ, .tag = kWormTag},
};

const WordCue kWord{.picture = kWordPicture,
                    .from = From::Picture,
                    .place = {372, 365},
                    .z = kWordZ,
                    .tag = kWordTag,
                    .sound = kWordSound};

// The last "oh", whichever worm layer said it: the next one cuts it off.
int wormTouchEffectId = kNoEffect;

// The kind of content entry v: entries 0-3 go to the left bottle, 4-7 the middle, 8-11 the right.
int kindOfEntry(int v) {
    // Entry 5 gives 5 / 4 = 1, the middle bottle's rule, hence kind 2. v must lie in 0-11, or the
    // table is read out of bounds.
    return kBottleRules[v / kSweetsPerKind].kind;
}

// Tags the layer's own children use, and the one that means "no sweet".
bool isReservedTag(long long tag) {
    // The shadows' tags run from 11 + 40 = 51 to 62. A sweet with one of these would be confused
    // with a shadow in the look-ups by tag.
    constexpr int kFirstShadowTag = kFirstSweetZ + kShadowTagAboveSweetZ;
    return (tag >= kBackgroundTag && tag <= kWormTag) ||
           (tag >= kFirstShadowTag && tag < kFirstShadowTag + kPlaceCount) || tag == kWordTag ||
           tag == kNoDrag || tag == kNodeTagInvalid;
}

// The content file's fields, read one at a time; a fault is reported against the file.
void reportContent(const std::string& what) {
    reportMissing(kContentFile, what);
}

// A null list counts as a missing entry, so callers may pass on what arrayOf returned without
// testing it first.
const PlistValue* entryOf(const PlistValue* list, const char* listName, size_t index) {
    const PlistValue* entry = list ? list->at(index) : nullptr;
    if (!entry || !entry->isDict()) {
        reportContent(std::string("\"") + listName + "\" has no entry " + std::to_string(index));
        return nullptr;
    }
    return entry;
}

// An empty text is reported and refused just like an absent one, so a returned value has at least
// one character.
std::optional<std::string> textOf(const PlistValue& entry, const char* key, const char* listName,
                                  size_t index) {
    const PlistValue* value = entry.find(key);
    if (!value || !value->isString() || value->asString().empty()) {
        reportContent(std::string("\"") + listName + "\" entry " + std::to_string(index) + " has no \"" +
                      key + "\" text");
        return std::nullopt;
    }
    return value->asString();
}

// Integers are written as strings; a plain integer is taken too.
std::optional<int> integerOf(const PlistValue& entry, const char* key, const char* listName, size_t index) {
    const PlistValue* value = entry.find(key);
    long long number = 0;
    bool read = false;
    if (value && value->isInteger()) {
        number = value->asInt();
        read = true;
    } else if (value && value->isString()) {
        std::string text = value->asString();
        // The whole text must be the number: "12" passes, while "12a", " 12" and "+12" are refused
        // because the parse stops early or fails at once.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        read = error == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    // Reading into a long long first lets a number too big for int be reported here instead of
    // being cut down by the cast below.
    if (!read || number < INT_MIN || number > INT_MAX) {
        reportContent(std::string("\"") + listName + "\" entry " + std::to_string(index) +
                      " has no whole \"" + key + "\"");
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// The pointer leads into the dictionary passed in and is good only as long as that dictionary
// lives unchanged.
const PlistValue* arrayOf(const PlistValue& dict, const char* key) {
    const PlistValue* list = dict.find(key);
    if (!list || !list->isArray()) {
        reportContent(std::string("no array under \"") + key + "\"");
        return nullptr;
    }
    return list;
}

}  // namespace

RefPtr<TuffleWormlayer> TuffleWormlayer::create() {
    return createInit<TuffleWormlayer>();
}

RefPtr<Scene> TuffleWormlayer::scene() {
    return sceneOf<TuffleWormlayer>();
}

TuffleWormlayer::~TuffleWormlayer() {
    // Sprites go first so that nothing of this game holds a texture when the cache is purged.
    removeAllChildren();
    // The arrays hold references of their own, so removing the children alone would leave the
    // sweets and shadows alive, and their textures with them.
    sweetArray.clear();
    shadowArray.clear();
    randomIndexArray.clear();
    TextureCache::instance().removeAllTextures();
}

// Building ------------------------------------------------------------------------------------------

bool TuffleWormlayer::init() {
    if (!LayerManeger::init())
        return false;
    dragTag = kNoDrag;
    dragIndex = kNoIndex;
    canPick = true;
    touchActive = true;
    sweetCount = 0;
    sweetsOnShelves = 0;
    bottleCounts = {};
    bottleRects = {};
    showWordFlag = false;
    loadAtlas(kAtlas);

    addCoverBackground(kBackground, kBackgroundZ, kBackgroundTag);

    randomIndexArray.clear();
    sweetArray.clear();
    shadowArray.clear();
    infoDict = PlistValue::dict();
    if (auto content = loadPlist(kContentFile)) {
        if (content->isDict())
            infoDict = std::move(*content);
        else
            reportContent("the content is not a dictionary");
    }
    // sweetInfo and positionInfo point inside infoDict, so they are set only after the loaded
    // content has been moved into it. Assigning infoDict again later would leave both dangling.
    sweetInfo = arrayOf(infoDict, "sweet");
    positionInfo = arrayOf(infoDict, "position");

    // setSweet uses up the list of indices filled here, so the two calls belong together in this
    // order.
    setAweetRandomAry();
    setSweet();

    init_Action_Rest(kNormalLook.frames, kNormalLook.count, buildLayout(this, kWormLayout).front(),
                     kNormalLook.forever, kNormalLook.secondsPerFrame);

    addBottles();
    setTouchEnabled(true);
    return true;
}

// Fills the pool with the content indices "0" to "11" in order; the shuffling comes from the
// random draws in setSweet.
void TuffleWormlayer::setAweetRandomAry() {
    randomIndexArray.clear();
    for (int v = 0; v < kPlaceCount; ++v) randomIndexArray.push_back(std::to_string(v));
}

// Draws one content entry per shelf place without putting it back, so no entry appears twice. An
// entry that cannot be used is spent all the same and its place stays empty; sweetsOnShelves
// counts just the sweets that were really added.
void TuffleWormlayer::setSweet() {
    Size win = Director::getInstance()->getWinSize();
    for (int place = 0; place < kPlaceCount && !randomIndexArray.empty(); ++place) {
        // The loop condition keeps the pool from being empty here, which would make this a
        // division by zero.
        size_t drawn = random32() % randomIndexArray.size();
        int v = std::stoi(randomIndexArray[drawn]);
        randomIndexArray.erase(randomIndexArray.begin() + static_cast<std::ptrdiff_t>(drawn));

        const PlistValue* entry = entryOf(sweetInfo, "sweet", static_cast<size_t>(v));
        if (!entry)
            continue;
        auto frame = textOf(*entry, "img", "sweet", static_cast<size_t>(v));
        auto tag = integerOf(*entry, "tag", "sweet", static_cast<size_t>(v));
        if (!frame || !tag)
            continue;
        // Dragging finds the sweet by its tag, so two sweets sharing one would make the wrong
        // sprite move or vanish.
        bool tagTaken = std::any_of(sweetArray.begin(), sweetArray.end(),
                                    [&](const RefPtr<WormSprite>& s) { return s->getTag() == *tag; });
        if (isReservedTag(*tag) || tagTaken) {
            reportContent("\"sweet\" entry " + std::to_string(v) + " has the tag " + std::to_string(*tag) +
                          " that another child uses");
            continue;
        }
        auto sweet = WormSprite::createWithSpriteFrameName(*frame);
        if (!sweet)
            continue;
        sweet->setTag(*tag);
        // The kind follows the content entry v and not the shelf place, which is random.
        sweet->sweetKind = kindOfEntry(v);
        Vec2 point(kShelfPlaces[place].x * win.width, kShelfPlaces[place].y * win.height);
        sweet->setPosition(point);
        addChild(sweet, kFirstSweetZ + place, *tag);
        sweetArray.push_back(sweet);
        ++sweetsOnShelves;
        // A null shadow is stored too: skipping it would shift the later entries, and removeImg
        // erases from both arrays with one index.
        shadowArray.emplace_back(addShadow(place, point));
    }
}

Sprite* TuffleWormlayer::addShadow(int place, Vec2 sweetPlace) {
    const PlistValue* entry = entryOf(positionInfo, "position", static_cast<size_t>(place));
    if (!entry)
        return nullptr;
    auto frame = textOf(*entry, "shadow_img", "position", static_cast<size_t>(place));
    if (!frame)
        return nullptr;
    auto shadow = Sprite::createWithSpriteFrameName(*frame);
    if (!shadow)
        return nullptr;
    // In a window 768 high the drop is 0.03 * 768, about 23 units.
    float drop = kShadowDropShare * Director::getInstance()->getWinSize().height;
    shadow->setPosition(sweetPlace.x, sweetPlace.y - drop);
    addChild(shadow, kShadowZ, kFirstSweetZ + place + kShadowTagAboveSweetZ);
    return shadow.get();
}

void TuffleWormlayer::addBottles() {
    const PlistValue* bottles = arrayOf(infoDict, "bottle");
    for (int i = 0; i < kBottleCount; ++i) {
        // A missing array was already reported by arrayOf, so entryOf is not called to report it
        // again for each bottle.
        const PlistValue* entry = bottles ? entryOf(bottles, "bottle", static_cast<size_t>(i)) : nullptr;
        if (!entry)
            continue;
        auto frame = textOf(*entry, "img", "bottle", static_cast<size_t>(i));
        auto y = integerOf(*entry, "b_y", "bottle", static_cast<size_t>(i));
        if (!frame || !y)
            continue;
        auto bottle = Sprite::createWithSpriteFrameName(*frame);
        if (!bottle)
            continue;
        Vec2 place(kBottleFirstX + kBottleSpacing * static_cast<float>(i), static_cast<float>(*y));
        bottle->setPosition(place);
        addChild(bottle, kBottleZ, kFirstBottleTag + i);
        const Size& size = bottle->getContentSize();
        // With the bottle at y = 200 and 100 high, the left area spans y = 100 to 200, while the
        // other bottles' areas are centred and would span 150 to 250. The x range starts at the
        // bottle's left edge, so the missing tenth is on the right.
        if (i == 0)
            bottleRects[i] = Rect(place.x - size.width / 2, place.y - size.height,
                                  kLeftAreaWidthShare * size.width, size.height);
        else
            bottleRects[i] =
                Rect(place.x - size.width / 2, place.y - size.height / 2, size.width, size.height);
    }
}

// Touches -------------------------------------------------------------------------------------------

bool TuffleWormlayer::onTouchBegan(Touch* touch) {
    // canPick is false from a pick until the drag is settled; touchActive is false while a refused
    // sweet glides home. Either one turns a new touch away.
    if (!touchActive || !canPick)
        return false;
    // The touch is accepted even when it hits no sweet, so that onTouchMoved can still pick one up
    // and onTouchEnded can notice a touch on the worm.
    pickSweetAt(convertTouchToNodeSpace(touch));
    return true;
}

void TuffleWormlayer::onTouchMoved(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    if (Node* dragged = dragTag != kNoDrag ? getChildByTag(dragTag) : nullptr) {
        canPick = false;
        dragged->setPosition(point);
    }
    // A finger that came down beside the sweets takes the first one it slides over. Once one is
    // held, canPick is false and sliding over others does nothing.
    if (canPick)
        pickSweetAt(point);
}

void TuffleWormlayer::onTouchEnded(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    // Tested where the finger lifts, whether or not a sweet is held, so a sweet let go over the
    // worm sets off this reaction and is then judged as usual.
    if (Node* worm = getChildByTag(kWormTag); worm && worm->getBoundingBox().containsPoint(point))
        changeWormWrong(kWormTouched);

    WormSprite* sweet = draggedSweet();
    if (!sweet) {
        canPick = true;
        return;
    }
    // Judged by the sweet's position, which is still its shelf place if the finger never moved.
    std::optional<int> bottle = bottleAt(sweet->getPosition());
    if (bottle && sweet->sweetKind == kBottleRules[*bottle].kind) {
        playEffect(kBottleRules[*bottle].sound);
        // The count reaches 1 just once per bottle, so the word is asked for at most three times.
        // The flag has to be set before removeImg, which shows the word and clears it.
        if (++bottleCounts[static_cast<size_t>(*bottle)] == 1)
            showWordFlag = true;
        removeImg(dragTag, dragIndex);
        afterDelay(kTouchOffAfterAcceptSeconds, [this] { delayIstouch(); });
        return;
    }
    // Released outside the bottles or over the wrong one, the sweet goes home; the wrong bottle
    // also upsets the worm.
    touchActive = false;
    if (bottle)
        changeWormWrong(1);
    // Gives back the z-order from before the drag, from which the shadow's tag is worked out.
    reorderChild(sweet, dragZOrder);
    sweet->runAction(MoveTo::create(kReturnSeconds, dragOrigin));
    afterDelay(kReturnShadowSeconds, [this] { returnAddShadow(); });
    afterDelay(kTouchOffAfterReturnSeconds, [this] { delayIstouch(); });
}

void TuffleWormlayer::onTouchCancelled(Touch* touch) {
    // A touch taken away by the system counts as a release, so the held sweet is still settled and
    // picking is opened again.
    onTouchEnded(touch);
}

// Searches in shelf order, so where two sweets overlap the one on the lower-numbered place is
// taken.
void TuffleWormlayer::pickSweetAt(Vec2 point) {
    for (size_t i = 0; i < sweetArray.size(); ++i) {
        WormSprite* sweet = sweetArray[i].get();
        if (!sweet->getBoundingBox().containsPoint(point))
            continue;
        canPick = false;
        dragTag = sweet->getTag();
        // Read before reorderChild changes it: this value leads back to the shelf place and to the
        // shadow. A sweet on place 3 has z-order 14 and the shadow tag 54.
        dragZOrder = sweet->getZOrder();
        dragOrigin = sweet->getPosition();
        reorderChild(sweet, kDraggedSweetZ);
        dragIndex = static_cast<int>(i);
        removeChildByTag(dragZOrder + kShadowTagAboveSweetZ);
        return;
    }
}

std::optional<int> TuffleWormlayer::bottleAt(Vec2 point) const {
    for (int i = 0; i < kBottleCount; ++i)
        if (bottleRects[i] && bottleRects[i]->containsPoint(point))
            return i;
    return std::nullopt;
}

// Null when nothing is held, and also in the short time after a sweet was accepted, when dragTag
// is still set but the child is gone.
WormSprite* TuffleWormlayer::draggedSweet() const {
    if (dragTag == kNoDrag)
        return nullptr;
    return dynamic_cast<WormSprite*>(getChildByTag(dragTag));
}

// Call-backs ----------------------------------------------------------------------------------------

void TuffleWormlayer::removeImg(int tag, int index) {
    if (index < 0 || index >= static_cast<int>(sweetArray.size()))
        return;
    if (showWordFlag) {
        showWordCue(kWord);
        showWordFlag = false;
    }
    removeChildByTag(tag);
    sweetArray.erase(sweetArray.begin() + index);
    if (index < static_cast<int>(shadowArray.size()))
        shadowArray.erase(shadowArray.begin() + index);
    changeWormRight();
    // Compared with the sweets really placed, so content with unusable entries can still be won:
    // with 10 on the shelves, the tenth ends the game.
    if (++sweetCount == sweetsOnShelves)
        afterDelay(kWinDelaySeconds, [this] { WinLayer(); });
}

// Works the shelf place back out of the z-order, such as 14 - 11 = 3, and does nothing if a shadow
// with that tag is already there.
void TuffleWormlayer::returnAddShadow() {
    int place = dragZOrder - kFirstSweetZ;
    if (place < 0 || place >= kPlaceCount || getChildByTag(dragZOrder + kShadowTagAboveSweetZ))
        return;
    addShadow(place, dragOrigin);
}

// Ends a drag after either outcome; it has to come last, because returnAddShadow and removeImg
// depend on what the drag recorded.
void TuffleWormlayer::delayIstouch() {
    canPick = true;
    touchActive = true;
    dragTag = kNoDrag;
    dragIndex = kNoIndex;
}

// The worm ------------------------------------------------------------------------------------------

void TuffleWormlayer::init_Action_Rest(const std::string& name, int count, Sprite* sprite, bool forever,
                                       float delay) {
    runFrameAnimation(sprite, FrameAnimation::ascending(name, count, delay, forever));
}

bool TuffleWormlayer::replaceWorm(const char* frames, int count, float delay, bool forever) {
    Node* old = getChildByTag(kWormTag);
    if (!old)
        return false;
    // The old worm goes before the new one is built, as both carry kWormTag and later look-ups
    // must find the new one. Building afresh also restarts the animation from its first frame.
    removeChild(old, true);
    Sprite* worm = buildLayout(this, kWormLayout).front();
    init_Action_Rest(frames, count, worm, forever, delay);
    return true;
}

void TuffleWormlayer::changeWormRight() {
    if (!replaceWorm(kCheeringLook.frames, kCheeringLook.count, kCheeringLook.secondsPerFrame,
                     kCheeringLook.forever))
        return;
    afterDelay(kCheerAgainSeconds, [this] { changeWormRight2(); });
    afterDelay(kCheerEndSeconds, [this] { changeWormNormal(); });
}

void TuffleWormlayer::changeWormRight2() {
    replaceWorm(kCheeringLook.frames, kCheeringLook.count, kCheeringLook.secondsPerFrame,
                kCheeringLook.forever);
}

void TuffleWormlayer::changeWormNormal() {
    replaceWorm(kNormalLook.frames, kNormalLook.count, kNormalLook.secondsPerFrame, kNormalLook.forever);
}

void TuffleWormlayer::changeWormWrong(int reason) {
    // Just the touch sound keeps its effect id, so quick taps cut off the previous "oh" instead of
    // piling up.
    if (reason == kWormTouched) {
        if (wormTouchEffectId != kNoEffect)
            AudioEngine::instance().stopEffect(static_cast<unsigned>(wormTouchEffectId));
        wormTouchEffectId = static_cast<int>(AudioEngine::instance().playEffect(kWormTouchSound));
    } else {
        playEffect(kWrongBottleSound);
    }
    if (!replaceWorm(kUnhappyLook.frames, kUnhappyLook.count, kUnhappyLook.secondsPerFrame,
                     kUnhappyLook.forever))
        return;
    afterDelay(kUnhappyEndSeconds, [this] { changeWormNormal(); });
}
