#include "LayerManeger.h"

#include "Navigation.h"
#include "SKWinLayer.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr const char* kBackImage = "iPad/PublicLayer/image/uiback.png";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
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
    removeAllChildren();
    TextureCache::instance().removeUnusedTextures();
}

bool LayerManeger::init() {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    addButton(
        kBackImage, kBackImage, this, [this](Ref* sender) { BackTuffleMain(sender); },
        Vec2(kBackXFraction * win.width, kBackYFraction * win.height), kBackButtonTag);
    currentEffectId = kNoEffect;
    return true;
}

void LayerManeger::onEnter() {
    Layer::onEnter();
}

void LayerManeger::onExit() {
    Layer::onExit();
}

void LayerManeger::addButton(const std::string& normalImage, const std::string& selectedImage, Node* parent,
                             MenuItem::Callback handler, Vec2 position, int tag) {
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
    backEnabled = false;
    if (currentEffectId != kNoEffect)
        AudioEngine::instance().stopAllEffects();
    AudioEngine::instance().playEffect(kClickSound);
    goToMainScreen();
}

void LayerManeger::whichLayerWin(int id) {
    gameId = id;
}

void LayerManeger::winLayerToMain() {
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
    if (currentEffectId != kNoEffect)
        AudioEngine::instance().stopEffect(static_cast<unsigned>(currentEffectId));
}
