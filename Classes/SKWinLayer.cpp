/*
 * Plays the win sound, lays out the celebration from a picture list and, after a delay, offers
 * replay and the way back. Building runs straight through init into startCelebration, whose timed
 * sequence later calls chooseLayer. The replay button depends on the id given to whichLayerTag, so
 * the owner has to set it before the buttons can be pressed.
 */
#include "SKWinLayer.h"

#include "Factory.h"
#include "LoadingLayer.h"
#include "Navigation.h"
#include "PersonalApi.h"
#include "SharedNames.h"
#include "WinCelebration.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr int kParticleTag = 102;
constexpr int kParticleZOrder = 6;
constexpr int kButtonsZOrder = 2000;

constexpr float kBackdropFadeSeconds = 1.0f;
constexpr float kBackdropRestSeconds = 1.0f;
constexpr float kButtonsDelaySeconds = 3.5f;

}  // namespace

RefPtr<SKWinLayer> SKWinLayer::create() {
    return createInit<SKWinLayer>();
}

SKWinLayer::~SKWinLayer() {
    // The children go first so that their sprites let go of frames and textures; otherwise the
    // textures would still count as used in the sweep below.
    removeAllChildren();
    SpriteFrameCache::instance().removeSpriteFramesFromFile(win::kWinLayerPlist);
    TextureCache::instance().removeUnusedTextures();
}

bool SKWinLayer::init() {
    if (!Layer::init())
        return false;
    AudioEngine::instance().playEffect(shared::kWinSound);
    // Both atlases have to be in the frame cache before creatSpriteByPlist, which finds its
    // sprites by frame name.
    PersonalApi::addPlist(win::kWinLionAtlas);
    PersonalApi::addBatchNode2(win::kWinLayerAtlas, this);
    PersonalApi::creatSpriteByPlist(win::kPictureList, win::kPictureListKey, this);
    startCelebration();
    return true;
}

void SKWinLayer::startCelebration() {
    // The backdrop, like the other pictures, is known only by its tag from the list; without it
    // the rest of the celebration still runs.
    if (Node* backdrop = getChildByTag(win::kBackdropTag)) {
        // The backdrop comes up from transparent.
        backdrop->setOpacity(0);
        backdrop->runAction(Sequence::create(
            {FadeIn::create(kBackdropFadeSeconds), DelayTime::create(kBackdropRestSeconds)}));
    }
    win::turnRays(this);
    // The button delay counts from the star burst, the first step of this sequence.
    runAction(Sequence::create({CallFunc::create([this] { AddParticle(); }),
                                DelayTime::create(kButtonsDelaySeconds),
                                CallFunc::create([this] { chooseLayer(); })}));
    win::danceWinLion(this);
}

void SKWinLayer::whichLayerTag(int id) {
    gameId = id;
}

void SKWinLayer::AddParticle() {
    win::addStarBurst(this, kParticleZOrder, kParticleTag);
}

void SKWinLayer::chooseLayer() {
    addChild(win::makeButtons([this](Ref* sender) { retry(sender); },
                              [this](Ref* sender) { WinAutoBack(sender); }, win::PressedTint::Grey),
             kButtonsZOrder);
}

void SKWinLayer::retry(Ref* /*sender*/) {
    AudioEngine::instance().playEffect(shared::kClickSound);
    // An id that is not an animal game's leaves the win screen up after the click sound.
    if (!LoadingLayer::isAnimalGameId(gameId))
        return;
    if (auto loading = LoadingLayer::initWithTargetLayer(AnimalGameScene, gameId))
        Director::getInstance()->replaceScene(loading);
}

void SKWinLayer::WinAutoBack(Ref* /*sender*/) {
    if (!backEnabled)
        return;
    // Cleared before leaving, so a second press returns above and does not build another main
    // screen.
    backEnabled = false;
    goToMainScreen();
}
