/*
 * Lays out a win panel from fixed pictures and passes a button tap to a stored handler. Making the
 * panel only stores the target and the handler; createTheLayer must then be called once to add the
 * pictures and the button, and the sound plays when the panel enters the scene. The button's tag
 * doubles as the code that is reported.
 */
#include "MyWinLayer.h"

#include "Factory.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

const Color4B kDimColour{0, 0, 0, 180};
constexpr int kDimZ = 0;
constexpr int kContentZ = 600;

struct PanelPicture {
    const char* file;
    Vec2 place;
    int tag;
};
constexpr PanelPicture kGlow{"winGame/guang.png", {640, 384}, 1001};
constexpr PanelPicture kFinish{"winGame/finish.png", {640, 384}, 1002};
constexpr PanelPicture kDecoration{"winGame/lian2.png", {636, 506}, 1003};
constexpr float kGlowTurnSeconds = 6.0f;

constexpr const char* kContinuePicture = "winGame/jixujixing.png";
const Vec2 kContinueMenuPlace{500, 120};
constexpr int kContinueMenuTag = 1007;

constexpr const char* kPanelSound = "winGame/winVoid.mp3";

}  // namespace

RefPtr<MyWinLayer> MyWinLayer::createTheWinLayer(Ref* target, Handler handler) {
    return createInit<MyWinLayer>(target, std::move(handler));
}

bool MyWinLayer::init(Ref* target, Handler handler) {
    if (!Layer::init())
        return false;
    callbackTarget = target;
    callbackHandler = std::move(handler);
    return true;
}

void MyWinLayer::createTheLayer() {
    if (auto dim = LayerColor::create(kDimColour))
        addChild(dim, kDimZ);

    // The three pictures share one z value, so the order of this list keeps the glow behind the
    // others. A picture that fails to load is left out and the rest still appear.
    for (const PanelPicture* picture : {&kGlow, &kFinish, &kDecoration}) {
        auto sprite = Sprite::create(picture->file);
        if (!sprite)
            continue;
        sprite->setPosition(picture->place);
        addChild(sprite, kContentZ, picture->tag);
        if (picture == &kGlow)
            sprite->runAction(RepeatForever::create(RotateBy::create(kGlowTurnSeconds, 360)));
    }

    auto normal = Sprite::create(kContinuePicture);
    auto selected = Sprite::create(kContinuePicture);
    auto item =
        MenuItemSprite::create(normal, selected, [this](Ref* sender) { menuItemTheSelected(sender); });
    // Without its button the panel still shows, but can report nothing.
    if (!item)
        return;
    item->setTag(kContinueCode);
    auto menu = Menu::createWithItem(item);
    menu->setPosition(kContinueMenuPlace);
    addChild(menu, kContentZ, kContinueMenuTag);
}

void MyWinLayer::menuItemTheSelected(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    // A panel made without a target or handler ignores the tap.
    if (!item || !callbackTarget || !callbackHandler)
        return;
    callbackHandler(callbackTarget, item->getTag());
}

void MyWinLayer::onEnter() {
    Layer::onEnter();
    AudioEngine::instance().playEffect(kPanelSound);
}

