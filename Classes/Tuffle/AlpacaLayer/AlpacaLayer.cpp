/*
 * Runs a candy-pattern game: five candies show a repeating pattern, and the player drags seven
 * loose ones onto the desk to continue it. Building lays out scenery, pattern row, shadows and
 * loose candies from the level's rules. A drag or the one-time hint then settles a candy on the
 * next place. Both paths meet in settleOnNextPlace, which advances placedCount, the shared index
 * of the place being filled. The seventh candy swaps in the final scenery, plays the last
 * animation and opens the win layer.
 */
#include "AlpacaLayer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Factory.h"
#include "FrameAnimation.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/Log.h"

using namespace engine;

namespace {

constexpr const char* kPictureAtlas = "iPad/Tuffle/AlpacaLayer/images/alpaca_pics.plist";
constexpr const char* kAlpacaAtlas = "iPad/Tuffle/AlpacaLayer/images/alpaca_alpacas.plist";
constexpr const char* kFirstBackground = "iPad/Tuffle/AlpacaLayer/images/s41bg1.png";
constexpr const char* kDesk = "iPad/Tuffle/AlpacaLayer/images/s41desk.png";
constexpr const char* kFinalBackground = "iPad/Tuffle/AlpacaLayer/images/s41bg2.png";
constexpr const char* kAlpacaFrames = "s41alpha";
constexpr const char* kCandyFrames = "s41candy";
constexpr const char* kShadowFrame = "s41shadow.png";
constexpr const char* kWordFrame = "s41word1.png";
// The pattern row counts by bare names, found through the asset search paths; the desk counts by
// the game's own folder.
constexpr const char* kPatternCountBase = "s33sweetnum";
constexpr const char* kDeskCountBase = "iPad/Tuffle/AlpacaLayer/audio/s33sweetnum";
constexpr const char* kCountExtension = ".wav";
constexpr const char* kAlpacaSound = "iPad/Tuffle/AlpacaLayer/audio/s41alpacatouch.wav";
constexpr const char* kWordSound = "iPad/Tuffle/AlpacaLayer/audio/s41chocalate.mp3";
constexpr const char* kHintKey = "promptt";

constexpr int kCandyCount = 7;
constexpr int kPatternCount = 5;
// Tags tie the parts together: loose candies take 1 to 7, the pattern row 11 to 15, candy shadows
// 101 to 107, background and desk 201 and 202. The ranges must stay apart, because lookups and the
// final clearing go by tag.
constexpr int kFirstCandyTag = 1;
constexpr int kLastCandyTagCleared = 10;
// Added to a candy's tag to get its shadow's tag, so candy 3 owns shadow 103. It must agree with
// kFirstShadowTag minus kFirstCandyTag.
constexpr int kShadowTagOffset = 100;
constexpr int kFirstShadowTag = 101;
constexpr int kLastShadowTagCleared = 110;
constexpr int kFirstPatternTag = 11;
constexpr int kFirstBackgroundTag = 201;
constexpr int kDeskTag = 202;

constexpr int kBackgroundZ = 1;
constexpr int kAlpacaZ = 2;
constexpr int kTableZ = 3;
constexpr int kWordZ = 10;

constexpr float kBackgroundScale = 1.25f;
constexpr float kLooseCandyScale = 1.2f;
constexpr float kPatternGrownScale = 1.265f;
constexpr float kPatternFirstDelay = 0.5f;
constexpr float kPatternStepDelay = 0.4f;
constexpr float kPatternGrowSeconds = 0.2f;
constexpr float kShadowDrop = 20;

constexpr float kHintSeconds = 5.0f;
constexpr float kHintFlightSeconds = 1.0f;
// Compared with the count after a candy has settled, so the first three candies show the word and
// later ones do not.
constexpr int kLastPlaceWithWord = 3;
constexpr float kCompleteDelaySeconds = 0.5f;
constexpr float kFinalAnimationDelaySeconds = 0.5f;
constexpr float kAfterFinalFramesSeconds = 0.5f;

const Vec2 kAlpacaPlace{428, 464};
const Vec2 kFinalAlpacaPlace{517, 435};
constexpr const char* kFinalAlpacaFrame = "s41alpha8.png";

// Indexed by candy tag minus one. Whether that index is odd also decides a candy's kind and mark.
const std::array<Vec2, kCandyCount> kHomePoints{
    {{991, 300}, {937, 300}, {964, 269}, {889, 286}, {1017, 267}, {934, 254}, {868, 262}}};
// Filled strictly in this order, left to right. The first place, at x 395, follows the pattern
// row's last candy at x 354, so both read as one line.
const std::array<Vec2, kCandyCount> kSlotPoints{
    {{395, 174}, {444, 169}, {494, 167}, {544, 165}, {594, 166}, {645, 172}, {696, 180}}};
const std::array<Vec2, kPatternCount> kPatternPoints{
    {{179, 258}, {218, 237}, {260, 215}, {309, 198}, {354, 183}}};

// A level: the pattern row's kinds (1 or 2, the candy frame's number), the kinds of the loose
// candies at even and odd homes (the odd ones are marked), the desk places that take a marked candy,
// and the loose candy the hint places first.
struct AlpacaLevel {
    std::array<int, kPatternCount> pattern;
    int evenHomeKind;
    // Homes 1, 3 and 5 hold this kind, three candies against four at the even homes.
    int oddHomeKind;
    // Needs exactly three true entries, one for each marked candy; with another number the desk
    // could not be filled.
    std::array<bool, kCandyCount> placeTakesMarked;
    // A tag, not an index, and its candy must fit place 0, since the hint runs only while the desk
    // is empty. Tag 5 is home 4, even and so unmarked; tag 2 is home 1, odd and so marked.
    int hintCandyTag;
};
// The desk carries each pattern on. In the first level the row 1 2 1 2 1 is followed by 2 1 2 1 2
// 1 2: unmarked candies are kind 2 and take places 0, 2, 4 and 6. In the third, 1 1 2 1 1 is
// followed by 2 1 1 2 1 1 2, with the marked kind 2 at places 0, 3 and 6.
const std::array<AlpacaLevel, AlpacaLayer::kLevelCount> kLevels{{
    {{1, 2, 1, 2, 1}, 2, 1, {false, true, false, true, false, true, false}, 5},
    {{2, 1, 2, 1, 2}, 1, 2, {false, true, false, true, false, true, false}, 5},
    {{1, 1, 2, 1, 1}, 1, 2, {true, false, false, true, false, false, true}, 2},
    {{2, 2, 1, 2, 2}, 2, 1, {true, false, false, true, false, false, true}, 2},
}};

const LayoutEntry kScenery[] = {
    {.name = kFirstBackground,
     .from = From::Picture,
     .place = {640, 384},
     .z = kBackgroundZ,
     .tag = kFirstBackgroundTag,
     .scaleX = kBackgroundScale,
     .scaleY = kBackgroundScale},
    {.name = "s41alpha1.png", .place = kAlpacaPlace, .z = kAlpacaZ},
    {.name = kDesk, .from = From::Picture, .place = {640, 161}, .z = kTableZ, .tag = kDeskTag},
};
// Position of the alpaca in kScenery; it must change if the entries are reordered.
constexpr size_t kAlpacaEntry = 1;

const LayoutEntry kFinalScenery[] = {
    {.name = kFinalBackground,
     .from = From::Picture,
     .place = {640, 384},
     .z = kBackgroundZ,
     .scaleX = kBackgroundScale},
    {.name = kFinalAlpacaFrame, .place = kFinalAlpacaPlace, .z = kAlpacaZ},
};
// Position of the alpaca in kFinalScenery, tied to that table's order in the same way.
constexpr size_t kFinalAlpacaEntry = 1;

const WordCue kWord{.picture = kWordFrame, .place = {611, 653}, .z = kWordZ, .sound = kWordSound};

const FrameAnimation kWaiting{kAlpacaFrames, 1, {{1, 4}}, 0.2f, true};
const FrameAnimation kHappy{kAlpacaFrames, 1, {{5, 7}}, 0.1f};
const FrameAnimation kFinal{kAlpacaFrames, 1, {{8, 13}}, 0.2f};

std::string candyFrame(int kind) {
    return PersonalApi::frameName(kCandyFrames, kind, 1);
}

std::string numbered(const char* base, int number) {
    return base + std::to_string(number) + kCountExtension;
}

}  // namespace

RefPtr<AlpacaLayer> AlpacaLayer::create(int level) {
    return createInit<AlpacaLayer>(level);
}

RefPtr<Scene> AlpacaLayer::scene(int level) {
    return sceneOf<AlpacaLayer>(level);
}

// Building ------------------------------------------------------------------------------------------

bool AlpacaLayer::init(int levelToPlay) {
    // Checked first because the level indexes kLevels here and again in later touches and hints.
    if (levelToPlay < 0 || levelToPlay >= kLevelCount) {
        log("AlpacaLayer: there is no level %d", levelToPlay);
        return false;
    }
    if (!LayerManeger::init())
        return false;
    level = levelToPlay;
    const AlpacaLevel& rules = kLevels[static_cast<size_t>(level)];
    setTouchEnabled(true);
    // The atlases come before the scenery and candies, which look up their frames by name.
    loadAtlas(kPictureAtlas);
    loadAtlas(kAlpacaAtlas);

    alpacaSprite = buildLayout(this, kScenery)[kAlpacaEntry];
    homePoints.assign(kHomePoints.begin(), kHomePoints.end());
    placedCount = 0;

    for (int i = 0; i < kPatternCount; ++i) {
        auto candy = Sprite::createWithSpriteFrameName(candyFrame(rules.pattern[static_cast<size_t>(i)]));
        if (!candy)
            continue;
        candy->setPosition(kPatternPoints[static_cast<size_t>(i)]);
        // The row grows one candy after another, each counted aloud once grown. Candy i waits 0.5
        // + 0.4 * i seconds and grows for 0.2, so the first is counted at about 0.7 s and the
        // fifth at about 2.3 s.
        candy->runAction(Sequence::create({
            DelayTime::create(kPatternFirstDelay + kPatternStepDelay * static_cast<float>(i)),
            ScaleTo::create(kPatternGrowSeconds, kPatternGrownScale),
            CallFuncN::create([this, i](Node* grown) { candyScallBack(grown, i); }),
        }));
        addChild(candy, kTableZ, kFirstPatternTag + i);
    }

    slotPoints.assign(kSlotPoints.begin(), kSlotPoints.end());

    candyArray.clear();
    for (int j = 0; j < kCandyCount; ++j) {
        const Vec2& home = homePoints[static_cast<size_t>(j)];
        bool odd = j % 2 == 1;
        if (auto shadow = Sprite::createWithSpriteFrameName(kShadowFrame)) {
            shadow->setPosition(home.x, home.y - kShadowDrop);
            addChild(shadow, kTableZ, kFirstShadowTag + j);
        }
        auto candy =
            AlpacaSprite::createWithSpriteFrameName(candyFrame(odd ? rules.oddHomeKind : rules.evenHomeKind));
        if (!candy)
            continue;
        // The mark stands for the kind during play: takes() compares it with the place's rule and
        // does not look at the picture.
        candy->isMarked = odd;
        candy->setPosition(home);
        candy->setScale(candy->getScale() * kLooseCandyScale);
        // The tag records the home index j, so a candy finds its way back even after others have
        // left candyArray.
        addChild(candy, kTableZ, kFirstCandyTag + j);
        candyArray.push_back(candy);
    }

    alpacaWaitAnimation();
    // The timer is dropped by whichever comes first, the hint itself or the first candy placed by
    // hand, so the hint runs at most once.
    schedule(
        kHintKey, [this](float) { promptt(); }, kHintSeconds);
    return true;
}

// Touches -------------------------------------------------------------------------------------------

bool AlpacaLayer::onTouchBegan(Touch* touch) {
    Vec2 point = convertTouchToNodeSpace(touch);
    if (alpacaSprite && alpacaSprite->getBoundingBox().containsPoint(point)) {
        playEffect(kAlpacaSound);
        // The running animation is stopped first, so that it does not change frames alongside the
        // happy one.
        alpacaSprite->stopAllActions();
        alpacaSuccessAnimation();
    }
    // Only loose candies are searched, so one settled on the desk cannot be picked up again. Where
    // boxes overlap, the first in home order wins.
    for (const auto& candy : candyArray) {
        if (candy->getBoundingBox().containsPoint(point)) {
            dragCandy = candy.get();
            if (Node* shadow = shadowOf(candy))
                shadow->setVisible(false);
            break;
        }
    }
    return true;
}

// A candy snaps into place during the drag, without waiting for the finger to lift. The test is
// whether its box covers the next place's point and its mark fits; a wrong candy just keeps
// following the finger.
void AlpacaLayer::onTouchMoved(Touch* touch) {
    // Placing clears dragCandy, so further moves of that finger do nothing. The count check keeps
    // placedCount a valid index into slotPoints.
    if (!dragCandy || placedCount >= kCandyCount)
        return;
    dragCandy->setPosition(convertTouchToNodeSpace(touch));
    const Vec2& place = slotPoints[static_cast<size_t>(placedCount)];
    if (dragCandy->getBoundingBox().containsPoint(place) && takes(*dragCandy, placedCount))
        placeOnDesk(dragCandy);
}

// A drag still open here has not been placed, so the candy goes back; after a placement dragCandy
// is null and nothing happens.
void AlpacaLayer::onTouchEnded(Touch* /*touch*/) {
    if (dragCandy)
        sendHome(dragCandy);
}

void AlpacaLayer::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

// The desk ------------------------------------------------------------------------------------------

bool AlpacaLayer::takes(const AlpacaSprite& candy, int place) const {
    return kLevels[static_cast<size_t>(level)].placeTakesMarked[static_cast<size_t>(place)] == candy.isMarked;
}

void AlpacaLayer::placeOnDesk(AlpacaSprite* candy) {
    // Once the player has placed a candy the hint is no longer due, which also keeps its candy
    // from being sent to a later place it may not fit.
    unschedule(kHintKey);
    candy->setPosition(slotPoints[static_cast<size_t>(placedCount)]);
    settleOnNextPlace(candy);
    // Settling has already raised placedCount, so the first candy plays number 1 and the last
    // number 7.
    playEffect(numbered(kDeskCountBase, placedCount));
    if (placedCount == kCandyCount)
        afterDelay(kCompleteDelaySeconds, [this] { gameComplete(); });
    else if (placedCount <= kLastPlaceWithWord)
        showWord();
    alpacaSuccessAnimation();
}

void AlpacaLayer::sendHome(AlpacaSprite* candy) {
    // Tag 1 maps to home 0 and tag 7 to home 6.
    candy->setPosition(homePoints[static_cast<size_t>(candy->getTag() - kFirstCandyTag)]);
    if (Node* shadow = shadowOf(candy))
        shadow->setVisible(true);
    dragCandy = nullptr;
}

// Shared by the drag and the hint. It does not move the candy itself: the caller must already have
// it at the place placedCount names.
void AlpacaLayer::settleOnNextPlace(Node* candy) {
    const Vec2& place = slotPoints[static_cast<size_t>(placedCount)];
    if (Node* shadow = shadowOf(candy))
        shadow->setPosition(place.x, place.y - kShadowDrop);
    // Ends the drag, so that lifting the finger does not send the settled candy home.
    dragCandy = nullptr;
    // The layer still holds the candy; only the list of loose ones lets it go.
    std::erase_if(candyArray, [candy](const RefPtr<AlpacaSprite>& loose) { return loose.get() == candy; });
    // Raised last, because the shadow's place above is read with the old count. From here on the
    // next place is the target.
    ++placedCount;
    if (alpacaSprite)
        alpacaSprite->stopAllActions();
}

Node* AlpacaLayer::shadowOf(const Node* candy) const {
    return getChildByTag(candy->getTag() + kShadowTagOffset);
}

void AlpacaLayer::candyScallBack(Node* /*candy*/, int number) {
    playEffect(numbered(kPatternCountBase, number + 1));
}

void AlpacaLayer::showWord() {
    showWordCue(kWord);
}

// The hint ------------------------------------------------------------------------------------------

void AlpacaLayer::promptt() {
    unschedule(kHintKey);
    // Touches stay off during the flight so that no drag can change placedCount: the flight's
    // target and the place settled on arrival must be the same.
    setTouchEnabled(false);
    // An open drag is ended first. This may be the hint candy itself, and sendHome shows its
    // shadow again, so the shadow is hidden only afterwards.
    if (dragCandy)
        sendHome(dragCandy);
    Node* hint = getChildByTag(kLevels[static_cast<size_t>(level)].hintCandyTag);
    // A tag alone does not prove the child is a candy. Without one there is no flight to turn
    // touches back on, so it is done here.
    if (!dynamic_cast<AlpacaSprite*>(hint)) {
        setTouchEnabled(true);
        return;
    }
    if (Node* shadow = shadowOf(hint))
        shadow->setVisible(false);
    hint->runAction(Sequence::create({
        MoveTo::create(kHintFlightSeconds, slotPoints[static_cast<size_t>(placedCount)]),
        CallFuncN::create([this](Node* arrived) { prompttBlockk(arrived); }),
    }));
}

void AlpacaLayer::prompttBlockk(Node* candy) {
    settleOnNextPlace(candy);
    showWord();
    alpacaSuccessAnimation();
    setTouchEnabled(true);
}

// The alpaca ----------------------------------------------------------------------------------------

void AlpacaLayer::alpacaWaitAnimation() {
    runFrameAnimation(alpacaSprite, kWaiting);
}

// Plays the happy frames once, then returns to waiting. Callers stop the alpaca's running actions
// beforehand.
void AlpacaLayer::alpacaSuccessAnimation() {
    if (alpacaSprite)
        alpacaSprite->runAction(Sequence::create(
            {makeTimedFrameAnimation(kHappy), CallFunc::create([this] { alpacaWaitAnimation(); })}));
}

// The end -------------------------------------------------------------------------------------------

void AlpacaLayer::gameComplete() {
    // Only the game's own candies: the back button's menu carries tag 1 as well.
    std::vector<Node*> candies;
    // Candies are collected first and removed afterwards, so the child list does not change while
    // it is being walked.
    for (const auto& child : getChildren())
        if (child->getTag() >= kFirstCandyTag && child->getTag() <= kLastCandyTagCleared &&
            dynamic_cast<AlpacaSprite*>(child.get()))
            candies.push_back(child.get());
    for (Node* candy : candies) removeChild(candy, true);
    for (int tag = kFirstShadowTag; tag <= kLastShadowTagCleared; ++tag) removeChildByTag(tag, true);
    removeChildByTag(kFirstBackgroundTag, true);
    removeChildByTag(kDeskTag, true);
    for (int i = 0; i < kPatternCount; ++i) removeChildByTag(kFirstPatternTag + i, true);

    if (alpacaSprite)
        removeChild(alpacaSprite, true);
    // From here alpacaSprite is the final scene's alpaca, which alpacaCompleteAnimation animates
    // half a second later.
    alpacaSprite = buildLayout(this, kFinalScenery)[kFinalAlpacaEntry];
    afterDelay(kFinalAnimationDelaySeconds, [this] { alpacaCompleteAnimation(); });
    setTouchEnabled(false);
}

void AlpacaLayer::alpacaCompleteAnimation() {
    playEffect(kAlpacaSound);
    // If the alpaca could not be built, the layer runs the sequence instead, so the win layer
    // still follows.
    Node* performer = alpacaSprite ? static_cast<Node*>(alpacaSprite) : this;
    performer->runAction(Sequence::create({
        makeTimedFrameAnimation(kFinal),
        DelayTime::create(kAfterFinalFramesSeconds),
        CallFunc::create([this] { WinLayer(); }),
    }));
}
