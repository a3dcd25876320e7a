/*
 * Runs the main screen: a carousel of animals turned by vertical swipes, ground items that slide
 * along with it, and the entrances to the games. init takes the front animal from curAniIndex,
 * builds the scene and, on a first visit, lays the title over it. A swipe or the hint hand leads
 * to startAnim, which sets isTurning; until runOver clears it, touches on the layer are ignored
 * and checkGroundHandle moves and recycles the ground items. Taps on the front animal, the castle
 * area or the cave open the loading scene. onExit stores the front animal for the next main
 * screen.
 */
#include "MainLayer.h"

#include <cstdio>
#include <string>

#include "Factory.h"
#include "GameTable.h"
#include "HostContract.h"
#include "JNItools.h"
#include "LoadingLayer.h"
#include "PreloadList.h"
#include "SharedNames.h"
#include "ZVMoreIconLayer.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Random.h"

using namespace engine;

// Carousel index of the front animal, kept outside the layer so that a new main screen opens where
// the last one was left.
int curAniIndex = 1;
// True until the title has ended or a main screen has been left. While it is true, the nodes in
// firstComeNodes start hidden and touches are refused.
bool isFirstCome = true;

namespace {

constexpr int kAnimalTagBase = 200;
constexpr int kAnimalZOrder = 17;
const Vec2 kAnimalAnchor(0.5f, 0.22f);
// Carousel slots: where an animal stands, how large and how tilted.
struct Slot {
    Vec2 position;
    float scale;
    float rotation;
};
const Slot kFrontSlot{Vec2(700, 234), 1.0f, 0};
const Slot kLowerLeftSlot{Vec2(323, -140), 0.7f, -10};
const Slot kUpperRightSlot{Vec2(1185, 430), 0.4f, 10};
// Where an animal entering on a left turn comes to rest. The front animal moved aside by a right
// turn rests 20 points higher, in kUpperRightSlot.
const Slot kUpperRightFromBelowSlot{Vec2(1185, 410), 0.4f, 10};
// Used just when the screen is built. After a turn, the animal that left stays in its gone slot
// until startAnim places it anew.
const Slot kParkedSlot{Vec2(1500, 506), 0.65f, 0};
const Slot kGoneLowSlot{Vec2(150, -400), 0.7f, -20};
const Slot kGoneHighSlot{Vec2(1500, 516), 0.4f, 20};
const Slot kEnteringHighSlot{Vec2(1500, 420), 0.4f, 20};

constexpr float kTurnSeconds = 0.3f;
constexpr float kTurnSettleSeconds = 0.1f;
constexpr float kRockDegrees = 10;
constexpr float kRockSeconds = 1;

constexpr int kSwayingPictureTag = 300;
constexpr int kSwayingPictureZOrder = 16;
constexpr float kSwayingPictureRestRotation = -13;
constexpr float kSwayDegrees = 15;
constexpr float kSwaySeconds = 2.2f;
// The castle area: a square above the swaying picture's centre.
constexpr float kCastleOffsetX = -20;
constexpr float kCastleOffsetY = 80;
constexpr float kCastleSide = 150;

constexpr int kCaveTag = 15333;
constexpr int kCaveMenuZOrder = 18;
const Vec2 kCavePosition(1109, 110);
const Vec2 kCaveGlowPosition(157, 0);
constexpr int kCaveGlowAnimation = 0;
constexpr const char* kCaveArmature = "dongshanguang";
constexpr const char* kCaveArmatureFile = "main/dongshanguang.ExportJson";

constexpr int kAdCharacterTag = 888;
constexpr int kAdCharacterZOrder = 12;
const Vec2 kAdCharacterPosition(400, 252);
constexpr float kAdCharacterScale = 1.5f;
constexpr const char* kAdArmature = "TM_R123";
constexpr const char* kAdArmatureFile = "main/TM_R123.ExportJson";
constexpr const char* kAdAnimation = "daiji";

constexpr int kBoardZOrder = 100;
// The more-apps board only shows on devices whose clock is past this moment (2017-07-22 06:07:10 UTC).
constexpr int64_t kBoardEpochSeconds = 1500703630;

constexpr int kHandZOrder = 100;
const Vec2 kHandStart(982, 252);
const Vec2 kHandEnd(780, 132);
constexpr float kHandRotation = 40;
constexpr float kHandMoveSeconds = 1;
constexpr float kPromptInterval = 5;

constexpr int kTitleTag = 1599800;
const Color4B kTitleVeil(255, 255, 255, 200);
constexpr float kTitleStartScale = 0.1f;
constexpr float kTitleGrowSeconds = 0.5f;
constexpr float kTitleShowSeconds = 6;
constexpr float kTitleVanishSeconds = 1;
constexpr float kTitleVanishDegrees = 1440;

// Vertical travel in points: past 80 the carousel turns, up to 49 the touch counts as a tap, and a
// touch that ends between them does nothing.
constexpr int kSwipeThreshold = 80;
constexpr int kTapTolerance = 49;
// touchStartY once the touch has turned the carousel: the rest of the touch is ignored.
constexpr int kTouchUsed = -100;

constexpr const char* kTitleMusic = "iPad/Tuffle/audio/liontalk.mp3";
constexpr const char* kMainMusic = "iPad/UnitMenuLayer/audio/main_music.mp3";
constexpr const char* kPromptKey = "prompt";
constexpr const char* kGroundKey = "checkGroundHandle";

// Brings neighbours of either end back into the carousel, which must not be empty. With 8 animals,
// -1 gives -1 from the first remainder, then 7, and 8 gives 0.
int wrapIndex(int index) {
    const int count = carouselSize();
    return ((index % count) + count) % count;
}

void place(Node* node, const Slot& slot) {
    node->setPosition(slot.position);
    node->setScale(slot.scale);
    node->setRotation(slot.rotation);
}

// Move, scale and turn to the slot together.
ActionPtr turnTo(const Slot& slot) {
    return Spawn::create({MoveTo::create(kTurnSeconds, slot.position),
                          ScaleTo::create(kTurnSeconds, slot.scale),
                          RotateTo::create(kTurnSeconds, slot.rotation)});
}

// Every game is entered through the loading scene, which replaces this screen at once.
void openLoader(TargetScenes target, int game) {
    // The game id matters just for AnimalGameScene. The loader finds the maze and the castle by
    // the target alone, so their callers pass 0.
    Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(target, game));
}

// Initial ground items of a band: picture variants (−1: drawn at random) and track positions.
struct InitialItem {
    int variant;
    int x;
};
constexpr int kRandomVariant = -1;
constexpr InitialItem kInitialFar[] = {{kRandomVariant, 1231}, {0, 831}, {1, 222}, {kRandomVariant, -178}};
constexpr InitialItem kInitialMiddle[] = {{kRandomVariant, 1460}, {0, 960}, {1, 330}, {kRandomVariant, -170}};
constexpr InitialItem kInitialNear[] = {
    {kRandomVariant, 1596}, {0, 1118}, {1, 640}, {2, 172}, {kRandomVariant, -306}};

// Draws 0 to 2 for the near band and 0 or 1 for the others. These bounds are written out here, not
// read from the band's variantCount, so both have to change together.
int randomVariant(int type) {
    return type == kNearItemType ? static_cast<int>(random32() % 3) : static_cast<int>(random32() & 1);
}

}  // namespace

RefPtr<MainLayer> MainLayer::create() {
    return createInit<MainLayer>();
}

RefPtr<Scene> MainLayer::scene() {
    return sceneOf<MainLayer>();
}

MainLayer::MainLayer() = default;

// Unregisters the armature files under the names addCave and addAdvertisingCharacter gave them,
// and stores the same state as onExit.
MainLayer::~MainLayer() {
    ArmatureDataManager::instance().removeArmatureFileInfo(kAdArmatureFile);
    ArmatureDataManager::instance().removeArmatureFileInfo(kCaveArmatureFile);
    curAniIndex = curMidTag;
    isFirstCome = false;
}

bool MainLayer::init() {
    if (!Layer::init())
        return false;
    isTurning = false;
    touchStartY = 0;
    // Must be set before initBg, because addAnimal chooses each animal's slot by its distance from
    // curMidTag.
    curMidTag = wrapIndex(curAniIndex);
    curMoveState = MoveLeft;
    lastNearVariant = 0;

    initBg();
    setKeypadEnabled(true);
    if (WallClock::now() > kBoardEpochSeconds)
        addMoreAppsBoard();
    schedule(kGroundKey, [this](float dt) { checkGroundHandle(dt); });
    if (isFirstCome)
        initTitle();
    return true;
}

// Building -------------------------------------------------------------------------------------

void MainLayer::initBg() {
    const Size win = Director::getInstance()->getWinSize();

    if (auto sprite = Sprite::create("main/hand.png")) {
        hand = sprite.get();
        // Scaling by -1 mirrors both axes, which amounts to a half turn of the picture; the
        // rotation comes on top of that.
        hand->setScale(-1);
        hand->setRotation(kHandRotation);
        hand->setPosition(kHandStart);
        hand->setVisible(false);
        addChild(sprite, kHandZOrder);
    }
    if (auto bg = Sprite::create("main/bg.png")) {
        bg->setAnchorPoint(Vec2(0, 0));
        bg->setPosition(0, 0);
        addChild(bg, 0);
    }
    if (auto grass = Sprite::create("main/grass.png")) {
        grass->setAnchorPoint(Vec2(1, 0));
        grass->setPosition(win.width, 0);
        addChild(grass, 15);
    }
    struct GrassDetail {
        const char* picture;
        Vec2 position;
    };
    const GrassDetail details[] = {{"main/grassItem0.png", Vec2(1160, 168)},
                                   {"main/grassItem0.png", Vec2(1024, 326)},
                                   {"main/grassItem1.png", Vec2(742, 68)}};
    for (const GrassDetail& detail : details) {
        if (auto sprite = Sprite::create(detail.picture)) {
            sprite->setPosition(detail.position);
            addChild(sprite, 16);
        }
    }
    // The index is both the place in the carousel and, added to kAnimalTagBase, the tag by which
    // animal() finds the sprite again.
    for (int index = 0; index < carouselSize(); ++index) addAnimal(index);
    addSwayingPicture();
    addCave();
    addAdvertisingCharacter();
    initItems();
}

void MainLayer::addAnimal(int index) {
    auto sprite = Sprite::create(gameAtCarouselIndex(index)->picture);
    if (!sprite)
        return;
    // A plain pointer for showButton to use seconds later. It stays valid because the layer owns
    // the node, so nothing listed here may be removed from the layer before then.
    firstComeNodes.push_back(sprite.get());
    if (isFirstCome)
        sprite->setVisible(false);
    sprite->setAnchorPoint(kAnimalAnchor);
    // The front animal and its two neighbours get the visible arrangement and the rest are parked.
    // With 8 animals and 0 in front, 7 stands lower left and 1 upper right.
    if (index == curMidTag) {
        place(sprite, kFrontSlot);
        startRocking(sprite);
    } else if (index == wrapIndex(curMidTag - 1)) {
        place(sprite, kLowerLeftSlot);
    } else if (index == wrapIndex(curMidTag + 1)) {
        place(sprite, kUpperRightSlot);
    } else {
        place(sprite, kParkedSlot);
    }
    addChild(sprite, kAnimalZOrder, kAnimalTagBase + index);
}

void MainLayer::addSwayingPicture() {
    auto picture = Sprite::create("main/feng.png");
    if (!picture)
        return;
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(0, 0);
    picture->setRotation(kSwayingPictureRestRotation);
    // Swings between -13 and 2 degrees about the lower left corner. The two turns cancel out, so
    // the picture does not drift however long it runs.
    picture->runAction(RepeatForever::create(Sequence::create(
        {RotateBy::create(kSwaySeconds, kSwayDegrees), RotateBy::create(kSwaySeconds, -kSwayDegrees)})));
    firstComeNodes.push_back(picture.get());
    if (isFirstCome)
        picture->setVisible(false);
    addChild(picture, kSwayingPictureZOrder, kSwayingPictureTag);
}

void MainLayer::addCave() {
    auto cave = Sprite::create("main/dong.png");
    if (!cave)
        return;
    auto item = MenuItemLabel::create(cave, [this](Ref* sender) { chooseLabel(sender); });
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(kCavePosition);
    // The armature's data has to be registered before Armature::create can find it by name.
    ArmatureDataManager::instance().addArmatureFileInfo("main/dongshanguang0.png",
                                                        "main/dongshanguang0.plist", kCaveArmatureFile);
    if (auto glow = Armature::create(kCaveArmature)) {
        glow->setPosition(kCaveGlowPosition);
        glow->getAnimation()->playByIndex(kCaveGlowAnimation);
        item->addChild(glow);
    }
    auto menu = Menu::create();
    menu->addChild(item, 0, kCaveTag);
    // With the menu at the origin, the item's position is in the layer's own coordinates.
    menu->setPosition(0, 0);
    firstComeNodes.push_back(menu.get());
    if (isFirstCome)
        menu->setVisible(false);
    addChild(menu, kCaveMenuZOrder);
}

void MainLayer::addAdvertisingCharacter() {
    ArmatureDataManager::instance().addArmatureFileInfo("main/TM_R1230.png", "main/TM_R1230.plist",
                                                        kAdArmatureFile);
    auto character = Armature::create(kAdArmature);
    if (!character)
        return;
    // The character is not put into firstComeNodes, so it is there from the start, beneath the
    // title's veil.
    character->getAnimation()->play(kAdAnimation);
    character->setPosition(kAdCharacterPosition);
    character->setScale(kAdCharacterScale);
    addChild(character, kAdCharacterZOrder, kAdCharacterTag);
}

void MainLayer::addMoreAppsBoard() {
    auto board = ZVMoreIconLayer::createTheMoreIcon();
    if (!board)
        return;
    if (isFirstCome)
        board->setVisible(false);
    firstComeNodes.push_back(board.get());
    addChild(board, kBoardZOrder);
}

void MainLayer::startRocking(Node* animal) {
    // Rocks from the current rotation to 10 degrees more and back. The animal should therefore
    // stand at 0 when this starts, as it does in the front slot.
    animal->runAction(RepeatForever::create(Sequence::create(
        {RotateBy::create(kRockSeconds, kRockDegrees), RotateBy::create(kRockSeconds, -kRockDegrees)})));
}

Node* MainLayer::animal(int index) const {
    // Accepts an index past either end. The answer is null when the animal's picture was missing
    // at build time, so callers check it.
    return getChildByTag(kAnimalTagBase + wrapIndex(index));
}

// Opening title --------------------------------------------------------------------------------

void MainLayer::initTitle() {
    // The title grows for 0.5 s and then starts its music. At 6 s the hidden nodes appear behind
    // the veil, by 7 s the veil has shrunk away, and titleOver opens the screen to touches.
    const Size win = Director::getInstance()->getWinSize();
    auto veil = LayerColor::create(kTitleVeil, win.width, win.height);
    veil->setPosition(0, 0);
    if (auto title = Sprite::create("main/title.png")) {
        title->setPosition(win.width / 2, win.height / 2);
        title->setScale(kTitleStartScale);
        title->runAction(Sequence::create({EaseBounceOut::create(ScaleTo::create(kTitleGrowSeconds, 1.0f)),
                                           CallFunc::create([this] { showMusic(); })}));
        veil->addChild(title);
    }
    // Four whole turns while shrinking away; the veil starts unturned, so turning by the angle ends on it.
    veil->runAction(
        Sequence::create({DelayTime::create(kTitleShowSeconds), CallFunc::create([this] { showButton(); }),
                          Spawn::create({ScaleTo::create(kTitleVanishSeconds, 0),
                                         RotateBy::create(kTitleVanishSeconds, kTitleVanishDegrees)}),
                          CallFunc::create([this] { titleOver(); }), RemoveSelf::create()}));
    // The tag serves as the z-order too; being so large, it puts the veil above the hand and the
    // board, which are at 100.
    addChild(veil, kTitleTag, kTitleTag);
}

void MainLayer::showMusic() {
    AudioEngine::instance().playBackgroundMusic(kTitleMusic, false);
}

void MainLayer::showButton() {
    for (Node* node : firstComeNodes) node->setVisible(true);
}

void MainLayer::titleOver() {
    // From here on touchesAllowed can answer true.
    isFirstCome = false;
    AudioEngine::instance().playBackgroundMusic(kMainMusic, true);
    // Scheduled here alone, so the hint belongs to the visit that showed the title to its end and
    // does not return on later ones.
    schedule(
        kPromptKey, [this](float) { prompt(); }, kPromptInterval);
}

// Hint -----------------------------------------------------------------------------------------

void MainLayer::prompt() {
    if (!hand)
        return;
    // Each round starts over from the same place, since the last one left the hand at its end
    // point.
    hand->setPosition(kHandStart);
    hand->setVisible(true);
    hand->runAction(Sequence::create(
        {MoveTo::create(kHandMoveSeconds, kHandEnd), CallFunc::create([this] { handGo(); })}));
}

void MainLayer::handGo() {
    // Leaves curMoveState alone: it is still MoveLeft from init, because the first swipe ends the
    // hint before setting another direction. The ground items thus slide the same way as the
    // carousel.
    startAnim(MoveLeft);
}

void MainLayer::stopHint() {
    // Ends the hint for the rest of this visit, not just the current round.
    unschedule(kPromptKey);
    if (!hand)
        return;
    hand->setVisible(false);
    // A hand still on its way would turn the carousel once more after the child's own swipe.
    hand->stopAllActions();
}

// Carousel -------------------------------------------------------------------------------------

void MainLayer::startAnim(MoveState state) {
    // Moves four animals one slot along, for which the carousel needs at least four, or one animal
    // would have two roles. The old front animal's sequence also times the turn: 0.3 s of movement
    // and 0.1 s of rest, then runOver.
    isTurning = true;
    const int m = curMidTag;
    auto settle = [this] { runOver(); };
    auto leaveFront = [&](Node* front, const Slot& slot) {
        if (!front)
            return;
        // Ends the endless rocking, which would otherwise go on changing the rotation during the
        // move. It can stop at any angle, so the rotation is put back to 0 first.
        front->stopAllActions();
        front->setRotation(0);
        front->runAction(Sequence::create(
            {turnTo(slot), DelayTime::create(kTurnSettleSeconds), CallFunc::create(settle)}));
    };
    if (state == MoveLeft) {
        // With animal 3 in front, 5 enters at the upper right, 4 comes to the front, 3 goes to the
        // lower left and 2 leaves. Placing 5 first makes it irrelevant where an earlier turn left
        // it.
        if (Node* entering = animal(m + 2)) {
            place(entering, kEnteringHighSlot);
            entering->runAction(turnTo(kUpperRightFromBelowSlot));
        }
        if (Node* next = animal(m + 1))
            next->runAction(turnTo(kFrontSlot));
        leaveFront(animal(m), kLowerLeftSlot);
        if (Node* leaving = animal(m - 1))
            leaving->runAction(turnTo(kGoneLowSlot));
        // Changed after the animals have been looked up, and before they arrive: during the turn
        // curMidTag already names the coming front animal.
        curMidTag = wrapIndex(m + 1);
    } else {
        // The mirror case: with 3 in front, 1 enters at the lower left, 2 comes to the front, 3
        // goes to the upper right and 4 leaves.
        if (Node* entering = animal(m - 2)) {
            place(entering, kGoneLowSlot);
            entering->runAction(turnTo(kLowerLeftSlot));
        }
        if (Node* previous = animal(m - 1))
            previous->runAction(turnTo(kFrontSlot));
        leaveFront(animal(m), kUpperRightSlot);
        if (Node* leaving = animal(m + 1))
            leaving->runAction(turnTo(kGoneHighSlot));
        curMidTag = wrapIndex(m - 1);
    }
}

void MainLayer::runOver() {
    // Lets touches in again and halts the ground items. The new front animal arrived 0.1 s
    // earlier, so its rocking starts from rest.
    isTurning = false;
    if (Node* front = animal(curMidTag))
        startRocking(front);
}

// Touches and buttons --------------------------------------------------------------------------

void MainLayer::onEnter() {
    Layer::onEnter();
    setTouchEnabled(true);
    // On a first visit the title plays its own music, and titleOver starts this one later.
    if (!isFirstCome)
        AudioEngine::instance().playBackgroundMusic(kMainMusic, true);
    // A tap on an animal, the cave or the castle opens the loading scene: its pictures are decoded
    // ahead.
    preloadPicturesFor(kPreloadLoaderKey);
}

void MainLayer::onExit() {
    setTouchEnabled(false);
    curAniIndex = curMidTag;
    // Leaving during the title counts as having seen it, so the next main screen opens without it.
    isFirstCome = false;
    Layer::onExit();
}

void MainLayer::keyBackClicked() {
    JNItools::callJavaPaseKeyBack();
}

bool MainLayer::touchesAllowed() const {
    return !isTurning && !isFirstCome;
}

bool MainLayer::onTouchBegan(Touch* touch) {
    if (!touchesAllowed())
        return false;
    // Kept in whole points, as the later distances are, and compared with kTouchUsed, a value no
    // real touch is expected to start at.
    touchStartY = static_cast<int>(convertTouchToNodeSpace(touch).y);
    return true;
}

void MainLayer::onTouchMoved(Touch* touch) {
    // Once a touch has turned the carousel it stays spent, even if the finger is still down when
    // the turn ends. One touch gives at most one turn.
    if (!touchesAllowed() || touchStartY == kTouchUsed)
        return;
    const int d = static_cast<int>(convertTouchToNodeSpace(touch).y) - touchStartY;
    // A touch that started at y 300 turns the carousel at 381, not yet at 380. Going towards
    // larger y brings back the previous animal, towards smaller y the next one.
    if (d > kSwipeThreshold || d < -kSwipeThreshold) {
        const MoveState state = d > 0 ? MoveRight : MoveLeft;
        // Stops the hand before the turn begins, so that its pending handGo cannot start another
        // one on top.
        stopHint();
        // checkGroundHandle reads this direction on every frame of the turn, so it is set together
        // with the turn it belongs to.
        setCurMoveState(state);
        startAnim(state);
        touchStartY = kTouchUsed;
    }
}

void MainLayer::onTouchEnded(Touch* touch) {
    if (!touchesAllowed() || touchStartY == kTouchUsed)
        return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    const int d = static_cast<int>(p.y) - touchStartY;
    if (d < -kTapTolerance || d > kTapTolerance)
        return;

    // Tested first and left with a return: where the front animal's box overlaps the castle or the
    // character, the animal wins.
    if (Node* front = animal(curMidTag); front && front->getBoundingBox().containsPoint(p)) {
        onSpriteClick(curMidTag);
        return;
    }
    if (Node* picture = getChildByTag(kSwayingPictureTag)) {
        const Rect box = picture->getBoundingBox();
        // The offsets give the square's lower left corner. For a box centred on (400, 300) it
        // spans 380 to 530 in both x and y. The box is read at the moment of the tap, so the area
        // follows the swaying.
        const Rect castle(box.getMidX() + kCastleOffsetX, box.getMidY() + kCastleOffsetY, kCastleSide,
                          kCastleSide);
        if (castle.containsPoint(p)) {
            AudioEngine::instance().playEffect(shared::kClickSound);
            openLoader(CastleScene, 0);
        }
    }
    if (Node* character = getChildByTag(kAdCharacterTag);
        character && character->getBoundingBox().containsPoint(p))
        JNItools::callJavaStaticVoidMathod(hostcontract::kShowAd);
}

void MainLayer::onTouchCancelled(Touch* /*touch*/) {}

void MainLayer::onSpriteClick(int index) {
    AudioEngine::instance().playEffect(shared::kClickSound);
    // The carousel position is not the game's identifier; the game table translates one into the
    // other.
    openLoader(AnimalGameScene, gameAtCarouselIndex(wrapIndex(index))->wayToInToLayer);
}

void MainLayer::chooseLabel(Ref* /*sender*/) {
    // The cave is a menu item and does not pass through touchesAllowed, so it needs its own check
    // for the title.
    if (isFirstCome)
        return;
    AudioEngine::instance().playEffect(shared::kClickSound);
    openLoader(MazeScene, 0);
}

// Ground items ---------------------------------------------------------------------------------

RefPtr<ItemSprite> MainLayer::creatItem(int type, int variant) {
    const ItemBand& band = itemBand(type);
    char picture[32];
    // The buffer holds 31 characters and the terminator. A longer picture name would be cut short,
    // so a band's format has to fit.
    std::snprintf(picture, sizeof picture, band.pictureFormat, variant);
    auto item = ItemSprite::createImage(picture, type);
    if (!item)
        return nullptr;
    item->setAnchorPoint(band.anchor);
    // Needed before addItem calls setProperty, which derives the item's look from these points.
    item->setKeyPoints(band.keyPoints);
    item->setSpeed(band.speed);
    return item;
}

RefPtr<ItemSprite> MainLayer::creatItem1(int variant) {
    return creatItem(kNearItemType, variant);
}
RefPtr<ItemSprite> MainLayer::creatItem2(int variant) {
    return creatItem(kMiddleItemType, variant);
}
RefPtr<ItemSprite> MainLayer::creatItem3(int variant) {
    return creatItem(kFarItemType, variant);
}

void MainLayer::addItem(std::vector<ItemSprite*>& list, const RefPtr<ItemSprite>& item, int x) {
    // A missing picture is skipped, which leaves the band one item shorter.
    if (!item)
        return;
    item->setProperty(x);
    // The list holds plain pointers and the layer owns the items, so an item has to leave the list
    // whenever it is removed from the layer.
    list.push_back(item.get());
    addChild(item, itemBand(item->getType()).zOrder);
}

void MainLayer::initItems() {
    // The table parameter is generic because the near band starts with five items and the other
    // two with four, which makes them different array types.
    auto build = [this](std::vector<ItemSprite*>& list, int type, const auto& initial) {
        for (const InitialItem& entry : initial) {
            const int variant = entry.variant == kRandomVariant ? randomVariant(type) : entry.variant;
            addItem(list, creatItem(type, variant), entry.x);
        }
    };
    build(farItems, kFarItemType, kInitialFar);
    build(middleItems, kMiddleItemType, kInitialMiddle);
    build(nearItems, kNearItemType, kInitialNear);
}

void MainLayer::checkGroundHandle(float /*dt*/) {
    // The items stand still between turns. During one they move first and are checked against the
    // limits afterwards, in the same frame.
    if (!isTurning)
        return;
    for (auto* list : {&nearItems, &middleItems, &farItems})
        for (ItemSprite* item : *list) item->move(curMoveState);
    recycleItem();
}

void MainLayer::recycleItem() {
    recycleFirstLeaver(nearItems);
    recycleFirstLeaver(middleItems);
    recycleFirstLeaver(farItems);
}

bool MainLayer::recycleFirstLeaver(std::vector<ItemSprite*>& list) {
    // Replaces at most one item per call. Should a second one in the band be past a limit too, it
    // waits for the next frame of a turn.
    for (auto it = list.begin(); it != list.end(); ++it) {
        ItemSprite* item = *it;
        const ItemBand& band = itemBand(item->getType());
        const int x = item->getCurrent().x;
        int reentryX;
        if (x >= band.rightLimit)
            reentryX = band.rightReentryX;
        else if (x <= band.leftLimit)
            reentryX = band.leftReentryX;
        else
            continue;
        // Read while the item still exists; removing it from the layer below may destroy it.
        const int type = item->getType();
        list.erase(it);
        removeChild(item, true);
        addItem(list, creatItem(type, replacementVariant(type)), reentryX);
        // Erasing and adding have made the iterator invalid, so the loop must not go on.
        return true;
    }
    return false;
}

int MainLayer::replacementVariant(int type) {
    if (type != kNearItemType)
        return static_cast<int>(random32() & 1);
    // Keeps two near replacements in a row from showing the same picture: a repeat moves on to the
    // next variant, so 2 after 2 becomes 0. As lastNearVariant starts at 0, the first replacement
    // is 1 or 2.
    int v = static_cast<int>(random32() % 3);
    if (v == lastNearVariant)
        v = (v + 1) % 3;
    lastNearVariant = v;
    return v;
}
