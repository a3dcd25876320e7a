/*
 * Sets up what the maze-type games share on screen and carries them through a win. The build step
 * stores the layer id, adds the back button and, for the maze, a picture that has to be tapped
 * before startGame() is called. A win enters through ChangeMaze() and WinGame(), which places the
 * pictures and then leaves the rest to a timed sequence on this layer. Two fields steer it:
 * layerId decides what is loaded and dropped, whichLayerWin whether replay does anything.
 */
#include "GameBaseLayer.h"

#include <limits>
#include <string>

#include "LoadingLayer.h"
#include "MainLayer.h"
#include "Navigation.h"
#include "PersonalApi.h"
#include "SharedNames.h"
#include "WinCelebration.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

constexpr const char* kBackPicture = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kBackPressedPicture = "iPad/PublicLayer/image/niou_0003.png";
constexpr int kBackTag = 1;
constexpr int kBackZOrder = 1000;
constexpr float kBackScale = 0.5f;
constexpr float kBackX = 70;
// A share of the window's height, unlike the fixed x: in a window 768 high the button stands at
// 691.2.
constexpr float kBackYFraction = 0.9f;

constexpr const char* kMazeAtlas = "iPad/MazeLayer/image/mazeImage.plist";
constexpr const char* kMazeAtlasPicture = "iPad/MazeLayer/image/mazeImage.png";
constexpr const char* kMazeIntroduction = "iPad/MazeLayer/image/t1introduce.png";
// One above the back button's 1000, so that the panel is drawn over it.
constexpr int kIntroduceZOrder = 1001;
constexpr float kIntroduceScale = 1.25f;

// The win pictures lie above the game by their tags; the burst above the pictures; the buttons on top.
constexpr int kWinPictureZBase = 1000;
// Pictures take 1000 plus their tag, so the burst covers those tagged up to 101; one tagged 103 or
// more would cover the burst.
constexpr int kStarBurstZOrder = 1102;
constexpr int kButtonsZOrder = 2000;
constexpr float kButtonsDelaySeconds = 3.5f;
// By place in the list: the first picture is the stretched backdrop; the fourth and fifth stand
// 12 points left of the centre.
constexpr size_t kBackdropEntry = 0;
constexpr float kBackdropScaleX = 1.3f;
constexpr size_t kFirstLeftEntry = 3;
constexpr size_t kLastLeftEntry = 4;
constexpr float kLeftOfCentre = 12;

// A picture's z-order is its tag above the base, so the tag must leave room for both in an int.
bool zOrderCanHold(long long tag) {
    // The upper bound is the largest int less 1000, so the highest accepted tag gives exactly the
    // largest int as its z-order. The lower bound needs no such margin, as adding 1000 to a
    // negative tag cannot overflow. Both are tested before the tag is narrowed to int.
    return tag >= std::numeric_limits<int>::min() &&
           tag <= std::numeric_limits<int>::max() - kWinPictureZBase;
}

}  // namespace

// Lets the children go while this class's members still exist; the base destructor runs only after
// they are gone.
GameBaseLayer::~GameBaseLayer() {
    removeAllChildren();
}

// Returns false only when the base layer fails. A button or panel that could not be made is left
// out and the result is still true.
bool GameBaseLayer::initWithIntroduceName(int id) {
    if (!Layer::init())
        return false;
    layerId = id;
    PersonalApi::addPlist(win::kWinLionAtlas);
    Size winSize = Director::getInstance()->getWinSize();
    addButton(
        kBackPicture, kBackPressedPicture, this, [this](Ref*) { buttonClicked(); },
        Vec2(kBackX, kBackYFraction * winSize.height), kBackTag, kBackZOrder, kBackScale);
    // buttonClicked() drops the same atlas under the same test, so the two conditions have to
    // change together.
    if (layerId == kMazeLayerId) {
        SpriteFrameCache::instance().addSpriteFramesWithFile(kMazeAtlas, kMazeAtlasPicture);
        addGameIntroduce2(kMazeIntroduction);
    }
    return true;
}

void GameBaseLayer::addButton(const std::string& normal, const std::string& selected, Node* target,
                              MenuItem::Callback handler, Vec2 position, int tag, int zOrder, float scale) {
    // Without a target or an item nothing is added and backMenu keeps its earlier value.
    if (!target)
        return;
    auto item = MenuItemSprite::create(Sprite::create(normal), Sprite::create(selected), std::move(handler));
    if (!item)
        return;
    item->setTag(tag);
    item->setScale(scale);
    auto menu = Menu::createWithItem(item);
    backMenu = menu.get();
    menu->setTag(tag);
    menu->setPosition(position);
    target->addChild(menu, zOrder, tag);
}

void GameBaseLayer::addGameIntroduce2(const std::string& picture) {
    // The same picture serves both states, so a press does not change the panel's look.
    auto item = MenuItemImage::create(picture, picture, [this](Ref*) { OkBtnClicked2(); });
    if (!item)
        return;
    item->setScale(kIntroduceScale);
    auto menu = Menu::createWithItem(item);
    introduceMenu = menu.get();
    Size winSize = Director::getInstance()->getWinSize();
    menu->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(menu, kIntroduceZOrder);
}

void GameBaseLayer::OkBtnClicked2() {
    setTheButtonEnable(true);
    if (introduceMenu) {
        // The pointer does not own the menu; clearing it together with the removal keeps it from
        // outliving the panel.
        removeChild(introduceMenu, true);
        introduceMenu = nullptr;
    }
    startGame();
}

void GameBaseLayer::setTheButtonEnable(bool enabled) {
    // Win pictures take their tags from a list, so a node found under this tag need not be a menu.
    // The cast leaves such a node, or none at all, untouched.
    if (auto* menu = dynamic_cast<Menu*>(getChildByTag(kBackTag)))
        menu->setEnabled(enabled);
}

void GameBaseLayer::buttonClicked() {
    if (!backEnabled)
        return;
    // Nothing in this class sets the flag again, so a second tap while the screen changes has no
    // effect.
    backEnabled = false;
    AudioEngine& audio = AudioEngine::instance();
    // Effects are stopped only together with playing music; when no music plays, running effects
    // are left alone.
    if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
        audio.stopAllEffects();
    }
    goToMainScreen();
    if (layerId == kMazeLayerId) {
        SpriteFrameCache::instance().removeSpriteFramesFromFile(kMazeAtlas);
        // Shown textures live on in the sprites that show them.
        TextureCache::instance().removeAllTextures();
    }
}

void GameBaseLayer::WinGame() {
    // The frames have to be in the cache before addWinPictures() looks its sprites up by frame
    // name.
    SpriteFrameCache::instance().addSpriteFramesWithFile(win::kWinLayerPlist, win::kWinLayerTexture);
    addWinPictures();
    win::turnRays(this);
    win::danceWinLion(this);
    runAction(Sequence::create({CallFunc::create([this] { AddParticle(); }),
                                DelayTime::create(kButtonsDelaySeconds),
                                CallFunc::create([this] { chooseLayer(); })}));
}

// A list that cannot be used adds no pictures, yet WinGame() goes on to the burst and the buttons.
// A bad entry costs only its own picture.
void GameBaseLayer::addWinPictures() {
    auto list = loadPlist(win::kPictureList);
    if (!list)
        return;
    const PlistValue* entries = list->find(win::kPictureListKey);
    if (!entries || !entries->isArray()) {
        reportMissing(win::kPictureList, std::string("no array under \"") + win::kPictureListKey + "\"");
        return;
    }
    const float centreX = Director::getInstance()->getWinSize().width / 2;
    // Special places go by the index in the list, not by the number of pictures added, so a
    // skipped entry does not shift the ones after it.
    for (size_t i = 0; i < entries->size(); ++i) {
        const PlistValue& entry = *entries->at(i);
        if (!entry.find("tag") || !entry.find("y") || !entry.find("name")) {
            reportMissing(win::kPictureList,
                          "entry " + std::to_string(i) + " lacks \"tag\", \"y\" or \"name\"");
            continue;
        }
        const long long listedTag = entry.intFor("tag");
        if (!zOrderCanHold(listedTag)) {
            reportMissing(win::kPictureList, "entry " + std::to_string(i) + " has the tag " +
                                                 std::to_string(listedTag) + ", past any z-order");
            continue;
        }
        auto sprite = Sprite::createWithSpriteFrameName(entry.stringFor("name"));
        if (!sprite)
            continue;
        const int tag = static_cast<int>(listedTag);
        // In a window 1024 wide the centre is 512, and entries 3 and 4, counted from 0, stand at
        // 500.
        float x = centreX;
        if (i == kBackdropEntry)
            sprite->setScaleX(kBackdropScaleX);
        else if (i >= kFirstLeftEntry && i <= kLastLeftEntry)
            x = centreX - kLeftOfCentre;
        sprite->setPosition(x, entry.floatFor("y"));
        // An entry tagged 5 is drawn at z-order 1005 but is still found under tag 5.
        addChild(sprite, tag + kWinPictureZBase, tag);
    }
}

void GameBaseLayer::AddParticle() {
    AudioEngine::instance().playEffect(shared::kWinSound);
    win::addStarBurst(this, kStarBurstZOrder);
}

void GameBaseLayer::chooseLayer() {
    addChild(win::makeButtons([this](Ref* sender) { retry(sender); }, [this](Ref*) { WinAutoBack(); },
                              win::PressedTint::None),
             kButtonsZOrder);
}

void GameBaseLayer::retry(Ref* /*sender*/) {
    log("in GameBaseLayer::retry()--b--whichLayerWin:%d--", whichLayerWin);
    // The field starts at 0 and this class never sets it, so a game must store 103 there before
    // its win for replay to work.
    if (whichLayerWin != kMazeLayerId)
        return;
    // When no loading scene can be made, the win screen stays up.
    if (auto loading = LoadingLayer::initWithTargetLayer(MazeScene, 0))
        Director::getInstance()->replaceScene(loading);
}

void GameBaseLayer::WinAutoBack() {
    if (auto main = MainLayer::scene())
        Director::getInstance()->replaceScene(main);
}

// The argument plays no part in the outcome.
void GameBaseLayer::ChangeMaze(int /*id*/) {
    setTouchEnabled(false);
    WinGame();
}
