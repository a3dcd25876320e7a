#include "SKWinLayer.h"

#include <array>

#include "LoadingLayer.h"
#include "Navigation.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
constexpr const char* kWinLionAtlas = "iPad/PublicLayer/image/s13winlionimg";
constexpr const char* kWinLayerAtlas = "iPad/PublicLayer/image/WinLayer";
constexpr const char* kWinLayerPlist = "iPad/PublicLayer/image/WinLayer.plist";
constexpr const char* kLayoutFile = "iPad/PublicLayer/image/gamebaseimagelist.plist";
constexpr const char* kLayoutKey = "baseList";
constexpr const char* kParticleFile = "iPad/PublicLayer/image/shopwin.plist";

constexpr int kTagParticle = 102;
constexpr int kParticleZOrder = 6;
constexpr int kButtonsZOrder = 2000;

constexpr float kBackdropFadeSeconds = 1.0f;
constexpr float kBackdropRestSeconds = 1.0f;
constexpr float kRayTurnSeconds = 1.0f;
constexpr float kButtonsDelaySeconds = 3.5f;

// Each ray turns by its own angle every second (positive clockwise).
struct Ray {
    int tag;
    float degreesPerTurn;
};
constexpr std::array<Ray, 4> kRays{{{kTagRayOne, -20}, {kTagRayTwo, 40}, {kTagRayThree, -80}, {kTagRayFour, 60}}};

constexpr const char* kWinLionFrames = "winlion";
constexpr int kWinLionFrameCount = 4;
constexpr int kWinLionDigits = 1;
constexpr float kWinLionSecondsPerFrame = 0.1f;

constexpr float kButtonScale = 0.5f;
const Color3B kPressedTint{166, 166, 166};
constexpr const char* kReplayImage = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kReplayPressedImage = "iPad/PublicLayer/image/niou_0004.png";
constexpr const char* kHomeImage = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kHomePressedImage = "iPad/PublicLayer/image/niou_0003.png";

// Offsets from the menu at the screen centre, in fractions of the window plus points.
Vec2 replayOffset(Size win) {
    return Vec2(-0.35f * win.width + 40, -0.36f * win.height + 600);
}
Vec2 homeOffset(Size win) {
    return Vec2(-0.35f * win.width - 90, -0.36f * win.height + 600);
}

RefPtr<MenuItemSprite> button(const char* normalImage, const char* pressedImage, MenuItem::Callback handler,
                              Vec2 offset) {
    auto pressed = Sprite::create(pressedImage);
    if (pressed)
        pressed->setColor(kPressedTint);
    auto item = MenuItemSprite::create(Sprite::create(normalImage), pressed, std::move(handler));
    if (!item)
        return nullptr;
    item->setScale(kButtonScale);
    item->setPosition(offset);
    return item;
}

}  // namespace

RefPtr<SKWinLayer> SKWinLayer::create() {
    auto layer = makeRef<SKWinLayer>();
    if (!layer->init())
        return nullptr;
    return layer;
}

SKWinLayer::~SKWinLayer() {
    removeAllChildren();
    SpriteFrameCache::instance().removeSpriteFramesFromFile(kWinLayerPlist);
    TextureCache::instance().removeUnusedTextures();
}

bool SKWinLayer::init() {
    if (!Layer::init())
        return false;
    AudioEngine::instance().playEffect(kWinSound);
    PersonalApi::addPlist(kWinLionAtlas);
    PersonalApi::addBatchNode2(kWinLayerAtlas, this);
    PersonalApi::creatSpriteByPlist(kLayoutFile, kLayoutKey, this);
    startCelebration();
    return true;
}

void SKWinLayer::startCelebration() {
    if (Node* backdrop = getChildByTag(kTagBackdrop)) {
        // The backdrop comes up from transparent.
        backdrop->setOpacity(0);
        backdrop->runAction(Sequence::create(
            {FadeIn::create(kBackdropFadeSeconds), DelayTime::create(kBackdropRestSeconds)}));
    }
    for (const Ray& ray : kRays)
        if (Node* node = getChildByTag(ray.tag))
            node->runAction(RepeatForever::create(RotateBy::create(kRayTurnSeconds, ray.degreesPerTurn)));
    runAction(Sequence::create({CallFunc::create([this] { AddParticle(); }),
                                DelayTime::create(kButtonsDelaySeconds),
                                CallFunc::create([this] { chooseLayer(); })}));
    PersonalApi::buildAction(kWinLionFrameCount, kWinLionFrames, kWinLionDigits, kWinLionSecondsPerFrame, 0,
                             getChildByTag(kTagWinLion));
}

void SKWinLayer::whichLayerTag(int id) {
    gameId = id;
}

void SKWinLayer::AddParticle() {
    auto particle = ParticleSystem::create(kParticleFile);
    if (!particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    Size win = Director::getInstance()->getWinSize();
    particle->setPosition(win.width / 2, win.height / 2);
    addChild(particle, kParticleZOrder, kTagParticle);
}

void SKWinLayer::chooseLayer() {
    Size win = Director::getInstance()->getWinSize();
    auto replay = button(
        kReplayImage, kReplayPressedImage, [this](Ref* sender) { retry(sender); }, replayOffset(win));
    auto home = button(
        kHomeImage, kHomePressedImage, [this](Ref* sender) { WinAutoBack(sender); }, homeOffset(win));
    addChild(Menu::create({replay, home}), kButtonsZOrder);
}

void SKWinLayer::retry(Ref* /*sender*/) {
    AudioEngine::instance().playEffect(kClickSound);
    if (!LoadingLayer::isAnimalGameId(gameId))
        return;
    if (auto loading = LoadingLayer::initWithTargetLayer(AnimalGameScene, gameId))
        Director::getInstance()->replaceScene(loading);
}

void SKWinLayer::WinAutoBack(Ref* /*sender*/) {
    if (!backEnabled)
        return;
    backEnabled = false;
    goToMainScreen();
}
