/*
 * Gives the games their shared frame: a back button, sound effects, timed steps, atlases,
 * stretched backgrounds, word cues and the win flow. A win goes from WinLayer through
 * whichLayerWin, which stores the id, to winLayerToMain, which hands that id to the win screen.
 * playEffect records the latest effect in currentEffectId; the back button and the delayed cut
 * after a win both read it. Atlases listed by loadAtlas are given up again in the destructor.
 */
#include "LayerManeger.h"

#include "Navigation.h"
#include "SKWinLayer.h"
#include "SharedNames.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr const char* kBackImage = shared::kBackButtonPicture;
constexpr int kBackButtonTag = 1;
constexpr float kBackXFraction = 0.05f;
constexpr float kBackYFraction = 0.9f;
// Buttons and the win screen lie above everything a game adds.
constexpr int kButtonZOrder = 999;
constexpr int kWinLayerZOrder = 999;
constexpr float kEffectCutSeconds = 3.0f;
constexpr int kNoEffect = -1;

}  // namespace

LayerManeger::~LayerManeger() {
    // Sprites go first so that the textures of the unloaded atlases are no longer in use.
    removeAllChildren();
    for (const std::string& atlas : atlasesToUnload)
        SpriteFrameCache::instance().removeSpriteFramesFromFile(atlas);
    // Comes last because the sweep takes unused textures: the sprites and the atlas frames must
    // have let go of them first.
    TextureCache::instance().removeUnusedTextures();
}

bool LayerManeger::init() {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    // The place scales with the window: at 1000 by 600 the button sits at (50, 540).
    addButton(
        kBackImage, kBackImage, this, [this](Ref* sender) { BackTuffleMain(sender); },
        Vec2(kBackXFraction * win.width, kBackYFraction * win.height), kBackButtonTag);
    currentEffectId = kNoEffect;
    return true;
}

void LayerManeger::addButton(const std::string& normalImage, const std::string& selectedImage, Node* parent,
                             MenuItem::Callback handler, Vec2 position, int tag) {
    // Without a parent no button is made and the handler is dropped.
    if (!parent)
        return;
    auto item = MenuItemSprite::create(Sprite::create(normalImage), Sprite::create(selectedImage),
                                       std::move(handler));
    if (!item)
        return;
    auto menu = Menu::createWithItem(item);
    item->setTag(tag);
    menu->setTag(tag);
    menu->setPosition(position);
    parent->addChild(menu, kButtonZOrder, tag);
}

void LayerManeger::BackTuffleMain(Ref* /*sender*/) {
    if (!backEnabled)
        return;
    // Cleared before anything else, so a second tap while the scene changes does nothing.
    backEnabled = false;
    // Running effects are stopped before the click is played; the other way round the click would
    // be cut off too.
    if (currentEffectId != kNoEffect)
        AudioEngine::instance().stopAllEffects();
    AudioEngine::instance().playEffect(shared::kClickSound);
    goToMainScreen();
}

void LayerManeger::whichLayerWin(int id) {
    gameId = id;
}

void LayerManeger::winLayerToMain() {
    // The win screen becomes a sibling of this layer, so the layer must already be in a scene.
    // Without a parent just the delayed effect cut is set up.
    if (Node* scene = getParent()) {
        if (auto win = SKWinLayer::create()) {
            winLayer = win.get();
            scene->addChild(win, kWinLayerZOrder);
        }
    }
    runAction(Sequence::create(
        {DelayTime::create(kEffectCutSeconds), CallFunc::create([this] { AutoBackTuffleMain(); })}));
    if (winLayer)
        winLayer->whichLayerTag(gameId);
}

void LayerManeger::AutoBackTuffleMain() {
    // Reads the id when the delay ends, so an effect started through playEffect after the win is
    // the one that gets stopped.
    if (currentEffectId != kNoEffect)
        AudioEngine::instance().stopEffect(static_cast<unsigned>(currentEffectId));
}

void LayerManeger::WinLayer() {
    whichLayerWin(toInt(ownId));
    winLayerToMain();
}

int LayerManeger::playEffect(const std::string& file, bool loop) {
    // One id is kept: a newer effect replaces an older one that may still be playing.
    currentEffectId = static_cast<int>(AudioEngine::instance().playEffect(file, loop));
    return currentEffectId;
}

void LayerManeger::afterDelay(float seconds, std::function<void()> step) {
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(step))}));
}

void LayerManeger::loadAtlas(const std::string& plistFile, AtlasStay stay) {
    SpriteFrameCache::instance().addSpriteFramesWithFile(plistFile);
    // A kept atlas is not listed, so the destructor leaves its frames in the cache.
    if (stay == AtlasStay::Unloaded)
        atlasesToUnload.push_back(plistFile);
}

Sprite* LayerManeger::addCoverBackground(const LayoutEntry& entry) {
    auto background = makeLayoutSprite(entry);
    if (!background)
        return nullptr;
    Size win = Director::getInstance()->getWinSize();
    const Size& size = background->getContentSize();
    // An empty picture would mean a division by zero. Otherwise a 512 by 256 picture in a 1024 by
    // 768 window gets the scales 2 and 3.
    if (size.width > 0 && size.height > 0)
        background->setScale(win.width / size.width, win.height / size.height);
    addChild(background, entry.z, entry.tag);
    return background.get();
}

Sprite* LayerManeger::addCoverBackground(const std::string& picture, int z, int tag) {
    Size win = Director::getInstance()->getWinSize();
    // The entry borrows the string's characters, which is enough because it is used up within this
    // call.
    return addCoverBackground({.name = picture.c_str(),
                               .from = From::Picture,
                               .place = {win.width / 2, win.height / 2},
                               .z = z,
                               .tag = tag});
}

Sprite* LayerManeger::showWordCue(const WordCue& cue) {
    LayoutEntry entry{cue.picture, cue.from, cue.place, cue.z, cue.tag};
    auto word = makeLayoutSprite(entry);
    if (word) {
        addChild(word, cue.z, cue.tag);
        word->runAction(
            Sequence::create({DelayTime::create(cue.showSeconds), FadeOut::create(cue.fadeSeconds)}));
    }
    // Independent of the picture: when that is missing the sound still plays and the answer is
    // null.
    if (cue.sound)
        playEffect(cue.sound);
    return word.get();
}
