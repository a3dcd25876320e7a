/*
 * Runs the game on three timers that init starts: foodFall adds items to fallingItems, judge tests
 * them against the cat, and prompt fires once if no drag has cancelled it. An item leaves the list
 * through judge when it is caught or through foodsRemoveNode at the end of its fall. droppedCount
 * sets the pace, the fall time, the chance of bombs and the height of the catch line, while
 * caughtCount sets the tray place and the win. Either count can lead to endDrops, from which
 * CatHappy, gameComplete and succueeLayer follow in turn. While frozen is set, touches and judging
 * pause, but items go on dropping.
 */
#include "CatLayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Factory.h"
#include "FrameAnimation.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "iPad/Tuffle/CatLayer/images/cat_pics.plist";
constexpr const char* kFoodPositions = "iPad/Tuffle/CatLayer/images/s36foodPositions.plist";
constexpr const char* kFoodPositionsKey = "foodinfos";
constexpr const char* kBlackCatPicture = "iPad/Tuffle/CatLayer/images/blackCat.png";
constexpr const char* kBombPicture = "iPad/Tuffle/CatLayer/images/boom.png";
constexpr const char* kMusic = "iPad/Tuffle/CatLayer/audio/bread_music.mp3";
constexpr const char* kDisappearSound = "iPad/Tuffle/CatLayer/audio/s36disappear.wav";
// The catch sound is asked for by its bare name; it lies at the top of the asset folder.
constexpr const char* kCatchSound = "s36get1.mp3";
constexpr const char* kWordSound = "iPad/Tuffle/CatLayer/audio/s36hamburger.mp3";
constexpr const char* kSuccessSound = "iPad/Tuffle/CatLayer/audio/s36success.wav";
constexpr const char* kFoodFrame = "s36food.png";
constexpr const char* kCatFrames = "s36cat";

constexpr int kSceneryBackZ = 1;
constexpr int kSceneryFrontZ = 2;
constexpr int kCatZ = 3;
constexpr int kItemZ = 3;
// The hand, the black cat and the caught pieces are children of the cat, so their z values rank
// them only among themselves: the hand at 2 draws over the other two at 0.
constexpr int kHandZ = 2;
constexpr int kHandTag = 1999;
constexpr int kBlackCatZ = 0;
constexpr int kBlackCatTag = 2000;
constexpr int kBombTag = 777;
constexpr int kTrayZ = 0;

const Vec2 kCatPlace{736, 171};
const Vec2 kCentre{640, 384};
const Vec2 kHandPlace{125, 24};
const Vec2 kWordPlace{500, 518};
constexpr int kWordZ = 10;

// init takes the last entry as the cat, so s36cat1.png has to stay at the end.
const LayoutEntry kLayerLayout[] = {
    {.name = "s36bg2.png", .place = kCentre, .z = kSceneryBackZ, .scaleX = 1.5f},
    {.name = "s36bg3.png", .place = kCentre, .z = kSceneryFrontZ, .scaleX = 1.3f, .scaleY = 1.3f},
    {.name = "s36cat1.png", .place = kCatPlace, .z = kCatZ},
};
// init reads these by index, the hand first and the black cat second. Both start hidden; prompt
// shows the hand and catchBomb the black cat.
const LayoutEntry kCatLayout[] = {
    {.name = "s36catHand.png",
     .place = kHandPlace,
     .z = kHandZ,
     .tag = kHandTag,
     .scaleX = 0.7f,
     .scaleY = 0.7f,
     .visible = false},
    {.name = kBlackCatPicture,
     .from = From::Picture,
     .place = {0, 0},
     .z = kBlackCatZ,
     .tag = kBlackCatTag,
     .anchor = {0, 0},
     .visible = false},
};

const WordCue kWord{.picture = "s36word1.png", .place = kWordPlace, .z = kWordZ, .sound = kWordSound};

// Drops: the first comes 0.2 s after the start, the next ones after 1.5 s, from the tenth on after
// 1.2 s; the 0.2 s timer makes the middle gaps 1.6 s.
constexpr float kDropInterval = 0.2f;
constexpr float kFirstDropThreshold = 0.2f;
constexpr float kEarlyDropThreshold = 1.5f;
constexpr float kLateDropThreshold = 1.2f;
constexpr int kLateDropsFrom = 10;
// Sums of timer steps land a hair below the threshold they stand for.
constexpr float kTimerTolerance = 1e-4f;
// Compared with the count before the new piece is added: it is 0 to 4 for the first five items, so
// those are certain to be food.
constexpr int kAlwaysFoodUpTo = 4;
constexpr unsigned kItemDraws = 10;
// Draws 0, 1 and 2 out of 0 to 9 give a bomb, about three in ten.
constexpr unsigned kBombDrawsUpTo = 2;
constexpr float kDropLeft = 100;
constexpr unsigned kDropSpread = 800;
constexpr float kDropTop = 800;
constexpr float kDropBottom = 190;
constexpr float kFallBaseSeconds = 3.0f;
constexpr float kFallSpeedUpPerDrop = 0.08f;
// The formula reaches 3.0 - 0.08 * 25 = 1.0 s at 25 pieces, the same as the fixed time used
// beyond, so the speed does not jump. Without this limit the time would turn negative at 38
// pieces.
constexpr int kFastestFallAfter = 25;
constexpr float kFastestFallSeconds = 1.0f;
constexpr float kBottomFadeSeconds = 0.2f;
constexpr int kFoodToDrop = 50;

// The tray catches food on a short line left of the cat's middle; a bomb hits the cat's lower left.
constexpr float kCatchLineOffsetX = -37;
constexpr float kCatchLineWidth = 110;
constexpr float kCatchLineHeight = 15;
constexpr float kBombZoneWidth = 192;
constexpr float kBombZoneHeight = 190;
constexpr size_t kCatchLineEntries = 10;
constexpr int kTrayPlaces = 10;
constexpr float kTrayMiddleX = 120;
constexpr float kTrayTowardsMiddle = 10;
constexpr int kCatchesWithWord = 3;
constexpr int kCatchesToWin = 15;

constexpr float kFreezeSeconds = 2.0f;
constexpr int kFreezeBlinks = 7;

constexpr float kPromptSeconds = 5.0f;
constexpr float kPromptStepSeconds = 1.0f;
// Both offsets count from where the cat stood when the hint began, not from the previous step.
constexpr float kPromptBack = -100;
constexpr float kPromptForth = 60;

constexpr float kCelebrationDelaySeconds = 2.5f;
constexpr float kCelebrationPauseSeconds = 0.5f;
constexpr float kWinDelaySeconds = 0.5f;
constexpr int kCelebrationRounds = 4;

const FrameAnimation kWalk{
    .baseName = kCatFrames, .runs = {{1, 8}}, .secondsPerFrame = 0.1f, .forever = true};

// Four rounds of frames 9 to 12 and then 1 make 20 frames, 2 s at 0.1 s each. Every round ends on
// frame 1, so the cat also finishes in that pose.
FrameAnimation celebration() {
    FrameAnimation happy{.baseName = kCatFrames, .runs = {}, .secondsPerFrame = 0.1f};
    for (int round = 0; round < kCelebrationRounds; ++round) {
        happy.runs.push_back({9, 12});
        happy.runs.push_back({1, 1});
    }
    return happy;
}

const std::string kFoodFallKey = "foodFall";
const std::string kJudgeKey = "judge";
const std::string kPromptKey = "prompt";

// The usual integer conversion: leading blanks skipped, a sign, digits up to the first non-digit.
int leadingInteger(const std::string& text) {
    // Text without digits gives 0. strtol stops at the limits of long, and the clamp then keeps
    // the cast in range where long is wider than int.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

RefPtr<CatLayer> CatLayer::create() {
    return createInit<CatLayer>();
}

RefPtr<Scene> CatLayer::scene() {
    return sceneOf<CatLayer>();
}

// Building ------------------------------------------------------------------------------------------

bool CatLayer::init() {
    if (!LayerManeger::init())
        return false;
    AudioEngine& audio = AudioEngine::instance();
    if (audio.isBackgroundMusicPlaying())
        audio.stopBackgroundMusic();
    audio.preloadBackgroundMusic(kMusic);

    // The counters and the list are reset before the timers are scheduled, since foodFall and
    // judge work from them.
    draggedCat = nullptr;
    fallingItems.clear();
    droppedCount = 0;
    caughtCount = 0;
    dropTimer = 0;
    frozen = false;
    readFoodInfos();
    setTouchEnabled(true);
    loadAtlas(kAtlas);

    catSprite = buildLayout(this, kLayerLayout).back();
    if (catSprite) {
        auto onCat = buildLayout(catSprite, kCatLayout);
        hintHand = onCat[0];
        blackCat = onCat[1];
    }

    schedule(
        kFoodFallKey, [this](float dt) { foodFall(dt); }, kDropInterval);
    schedule(kJudgeKey, [this](float dt) { judge(dt); });
    schedule(
        kPromptKey, [this](float dt) { prompt(dt); }, kPromptSeconds);
    return true;
}

// Fills foodInfos for judge and catchFood. When the file or its array is missing the list stays
// empty: no food can then be caught, but bombs still count.
void CatLayer::readFoodInfos() {
    foodInfos.clear();
    auto list = loadPlist(kFoodPositions);
    if (!list)
        return;
    const PlistValue* entries = list->find(kFoodPositionsKey);
    if (!entries || !entries->isArray()) {
        reportMissing(kFoodPositions, std::string("no array under \"") + kFoodPositionsKey + "\"");
        return;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const PlistValue& entry = *entries->at(i);
        auto pxy = CGPointFromString(entry.stringFor("pxy"));
        if (!pxy) {
            reportMissing(kFoodPositions,
                          "entry " + std::to_string(i) + " has no \"pxy\" point {x,y}; left out");
            // A skipped entry leaves no gap, so the ones after it move up an index, and with them
            // the catch heights and tray places.
            continue;
        }
        foodInfos.push_back({entry.floatFor("py"), *pxy, entry.floatFor("rotate")});
    }
    // A short list is only reported. judge limits its index to the last entry and catchFood wraps
    // round, so neither reads past the end.
    if (foodInfos.size() < kCatchLineEntries)
        reportMissing(kFoodPositions, std::to_string(foodInfos.size()) + " usable entries of the " +
                                          std::to_string(kCatchLineEntries) + " the game reads");
}

void CatLayer::onEnter() {
    LayerManeger::onEnter();
    AudioEngine& audio = AudioEngine::instance();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kMusic, true);
}

// Touches -------------------------------------------------------------------------------------------

bool CatLayer::onTouchBegan(Touch* touch) {
    if (frozen)
        return false;
    // A touch beside the cat is accepted too, so that onTouchMoved can start the drag when the
    // finger slides onto the cat.
    if (catSprite && catSprite->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch)))
        startDrag();
    return true;
}

void CatLayer::onTouchMoved(Touch* touch) {
    if (frozen || !catSprite)
        return;
    Vec2 point = convertTouchToNodeSpace(touch);
    if (!draggedCat && catSprite->getBoundingBox().containsPoint(point))
        startDrag();
    if (draggedCat) {
        // Only real movement cancels the hint; a tap on the cat leaves its timer running.
        unschedule(kPromptKey);
        // Only x follows the finger. The cat's middle jumps to it, as no grab offset is kept.
        draggedCat->setPositionX(point.x);
    }
}

// Works while frozen as well: a finger lifted during the freeze ends the drag, and one kept down
// goes on dragging afterwards. draggedCat is only ever set from catSprite, so catSprite is not
// null past the check.
void CatLayer::onTouchEnded(Touch* /*touch*/) {
    if (!draggedCat)
        return;
    draggedCat = nullptr;
    // The walk started by startDrag loops forever and has to be stopped here.
    catSprite->stopAllActions();
}

void CatLayer::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

void CatLayer::startDrag() {
    draggedCat = catSprite;
    catMoveAnimation();
    if (hintHand)
        hintHand->setVisible(false);
}

// Dropping ------------------------------------------------------------------------------------------

float CatLayer::dropThreshold(int dropped) {
    if (dropped == 0)
        return kFirstDropThreshold;
    return dropped < kLateDropsFrom ? kEarlyDropThreshold : kLateDropThreshold;
}

float CatLayer::fallSeconds(int dropped) {
    if (dropped > kFastestFallAfter)
        return kFastestFallSeconds;
    return kFallBaseSeconds - kFallSpeedUpPerDrop * static_cast<float>(dropped);
}

// Called on each 0.2 s timer step; most steps only add to dropTimer. Bombs use up a drop interval
// like food but leave droppedCount alone, so they do not bring the end nearer or speed up the
// fall.
void CatLayer::foodFall(float dt) {
    dropTimer += dt;
    // Six steps of 0.2 s may add up to slightly less than 1.2; without the tolerance such a drop
    // would come a whole step late, at 1.4 s.
    if (dropTimer + kTimerTolerance < dropThreshold(droppedCount))
        return;
    dropTimer = 0;

    bool bomb = droppedCount > kAlwaysFoodUpTo && random32() % kItemDraws <= kBombDrawsUpTo;
    // Counted before the fall time is worked out, so the first piece falls in 3.0 - 0.08 * 1 =
    // 2.92 s. The count also rises when the sprite cannot be made, so the game still reaches its
    // fiftieth piece.
    if (!bomb)
        ++droppedCount;
    auto item = bomb ? Sprite::create(kBombPicture) : Sprite::createWithSpriteFrameName(kFoodFrame);
    float x = kDropLeft + static_cast<float>(random32() % kDropSpread);
    if (item) {
        item->setPosition(x, kDropTop);
        addChild(item, kItemZ, bomb ? kBombTag : kNodeTagInvalid);
        item->runAction(Sequence::create({MoveTo::create(fallSeconds(droppedCount), Vec2(x, kDropBottom)),
                                          FadeOut::create(kBottomFadeSeconds),
                                          CallFuncN::create([this](Node* n) { foodsRemoveNode(n); })}));
        fallingItems.push_back(item);
    }
    if (!bomb && droppedCount == kFoodToDrop)
        endDrops();
}

// Stops new drops only. Items already in the air keep falling and judge keeps running during the
// 2.5 s before CatHappy.
void CatLayer::endDrops() {
    unschedule(kFoodFallKey);
    afterDelay(kCelebrationDelaySeconds, [this] { CatHappy(); });
}

// Ends the fall of an item nobody caught, food or bomb. One that is no longer in the list is
// ignored without a sound.
void CatLayer::foodsRemoveNode(Node* item) {
    auto found = std::find_if(fallingItems.begin(), fallingItems.end(),
                              [item](const RefPtr<Sprite>& s) { return s.get() == item; });
    if (found == fallingItems.end())
        return;
    // Holds the sprite while it leaves the list and its parent, as those may be its last owners
    // and this call comes from its own action.
    RefPtr<Sprite> keep = *found;
    fallingItems.erase(found);
    keep->removeFromParent();
    playEffect(kDisappearSound);
}

// Catching ------------------------------------------------------------------------------------------

Rect CatLayer::CreateRectByPoint(Vec2 centre, float width, float height) {
    return Rect(centre.x - width / 2, centre.y - height / 2, width, height);
}

// Takes the first of each mark and drops fractions: "{12.7, 34}" gives (12, 34).
std::optional<Vec2> CatLayer::CGPointFromString(const std::string& text) {
    size_t open = text.find('{');
    size_t comma = text.find(',');
    size_t close = text.find('}');
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos ||
        !(open < comma && comma < close))
        return std::nullopt;
    int x = leadingInteger(text.substr(open + 1, comma - open - 1));
    int y = leadingInteger(text.substr(comma + 1, close - comma - 1));
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

// Halves the listed point and moves it 10 towards x = 120. {300,200} gives 150, then (140, 100);
// {200,80} gives 100, then (110, 40). An x of exactly 120 goes right, to 130.
Vec2 CatLayer::trayPlace(const FoodInfo& info) {
    float x = info.pxy.x / 2;
    x = x > kTrayMiddleX ? x - kTrayTowardsMiddle : x + kTrayTowardsMiddle;
    return Vec2(x, info.pxy.y / 2);
}

void CatLayer::judge(float /*dt*/) {
    if (frozen || !catSprite || fallingItems.empty())
        return;
    Rect catBox = catSprite->getBoundingBox();
    Rect bombZone(catBox.getMinX(), catBox.getMinY(), kBombZoneWidth, kBombZoneHeight);
    std::optional<Rect> catchLine;
    if (!foodInfos.empty()) {
        // The height follows the food dropped, not caught: with 3 dropped entry 3 is used, from 9
        // on entry 9, or the last entry of a shorter list.
        size_t entry = std::min<size_t>(
            {static_cast<size_t>(droppedCount), kCatchLineEntries - 1, foodInfos.size() - 1});
        // With the cat at x = 736 the line is centred on 699 and reaches from 644 to 754.
        catchLine =
            CreateRectByPoint(Vec2(catSprite->getPositionX() + kCatchLineOffsetX, foodInfos[entry].py),
                              kCatchLineWidth, kCatchLineHeight);
    }
    for (auto it = fallingItems.begin(); it != fallingItems.end(); ++it) {
        bool bomb = (*it)->getTag() == kBombTag;
        if (!bomb && !catchLine)
            continue;
        if (!(*it)->getBoundingBox().intersectsRect(bomb ? bombZone : *catchLine))
            continue;
        // The reference keeps the sprite alive after the erase. The erase also invalidates the
        // iterator, so the loop must not go on: one call catches one item at most, and another
        // touching item waits for the next call.
        RefPtr<Sprite> caught = *it;
        fallingItems.erase(it);
        caught->removeFromParent();
        if (bomb)
            catchBomb();
        else
            catchFood();
        return;
    }
}

// frozen is cleared only by boomOver, so each path here has to lead there. Without the black cat
// there is no blink to wait for and the freeze ends at once.
void CatLayer::catchBomb() {
    catSprite->stopAllActions();
    frozen = true;
    if (!blackCat) {
        boomOver(nullptr);
        return;
    }
    blackCat->setVisible(true);
    blackCat->runAction(Sequence::create(
        {Blink::create(kFreezeSeconds, kFreezeBlinks), CallFuncN::create([this](Node* n) { boomOver(n); })}));
}

void CatLayer::boomOver(Node* /*node*/) {
    frozen = false;
    if (blackCat)
        blackCat->setVisible(false);
}

void CatLayer::catchFood() {
    if (!foodInfos.empty()) {
        // The tray has ten places; the eleventh catch, with caughtCount at 10, lies on place 0
        // again. The modulo below covers lists with fewer entries.
        int k = caughtCount >= kTrayPlaces ? caughtCount - kTrayPlaces : caughtCount;
        const FoodInfo& info = foodInfos[static_cast<size_t>(k) % foodInfos.size()];
        if (auto piece = Sprite::createWithSpriteFrameName(kFoodFrame)) {
            piece->setPosition(trayPlace(info));
            piece->setRotation(info.rotate);
            // As a child of the cat, the piece moves along with it.
            catSprite->addChild(piece, kTrayZ);
        }
    }
    ++caughtCount;
    if (caughtCount <= kCatchesWithWord)
        showWord();
    playEffect(kCatchSound);
    if (caughtCount >= kCatchesToWin)
        endDrops();
}

// The hint ------------------------------------------------------------------------------------------

void CatLayer::catMoveAnimation() {
    runFrameAnimation(catSprite, kWalk);
}

void CatLayer::prompt(float /*dt*/) {
    // Unscheduling itself makes the hint a single event.
    unschedule(kPromptKey);
    if (!catSprite)
        return;
    catMoveAnimation();
    if (hintHand)
        hintHand->setVisible(true);
    Vec2 at = catSprite->getPosition();
    // From x = 736 the cat goes to 636 and then to 796, one second each. The closing callback is
    // needed because the walk animation never ends by itself.
    catSprite->runAction(
        Sequence::create({MoveTo::create(kPromptStepSeconds, Vec2(at.x + kPromptBack, at.y)),
                          MoveTo::create(kPromptStepSeconds, Vec2(at.x + kPromptForth, at.y)),
                          CallFuncN::create([this](Node* n) { handSetUnVisible(n); })}));
}

void CatLayer::handSetUnVisible(Node* /*node*/) {
    // The walk ends; the hand stays on the cat until the child drags it.
    catSprite->stopAllActions();
}

// Words and the end ---------------------------------------------------------------------------------

void CatLayer::showWord() {
    showWordCue(kWord);
}

void CatLayer::CatHappy() {
    playEffect(kSuccessSound);
    if (!catSprite)
        return;
    catSprite->stopAllActions();
    // Touches go off first, so that no new drag can disturb the celebration.
    setTouchEnabled(false);
    // 2 s of frames, the 0.5 s pause and the 0.5 s in gameComplete put the win screen about 3 s
    // after this call.
    catSprite->runAction(
        Sequence::create({makeTimedFrameAnimation(celebration()), DelayTime::create(kCelebrationPauseSeconds),
                          CallFunc::create([this] { gameComplete(); })}));
}

void CatLayer::gameComplete() {
    afterDelay(kWinDelaySeconds, [this] { succueeLayer(); });
}

void CatLayer::succueeLayer() {
    WinLayer();
}
