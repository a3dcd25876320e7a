/*
 * Hangs a sign above the screen and keeps it moving with chained engine actions instead of a
 * per-frame update. Once init has built the sign and asked for a picture, two timelines run: the
 * drop and the swing on the board node, and the wait before the next raise on the layer itself.
 * Keeping them on separate nodes lets the board's actions be stopped without losing the wait. A
 * raise ends by changing the picture out of sight and starting both timelines again. The next
 * picture's index lives in the ZVHttpSingleton service, so a new sign carries on where the last
 * one stopped.
 */
#include "ZVMoreIconLayer.h"

#include <algorithm>
#include <vector>

#include "Factory.h"
#include "HostContract.h"
#include "JNItools.h"
#include "ZVHttpSingleton.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr const char* kBoardPicture = "moreapp/more_board.png";
constexpr const char* kDefaultIcon = "moreapp/more_icon_default.png";
constexpr const char* kTapEffect = "moreapp/more.mp3";

constexpr int kBoardTag = 1;
constexpr int kIconItemTag = 1;
constexpr int kMenuTag = 1;
constexpr int kBoardZ = 1;
constexpr int kMenuZ = 1;

constexpr float kBoardX = 100;
constexpr float kBoardYFactor = 0.5f;
constexpr float kUpOffset = 400;
constexpr float kDownOffset = 60;
const Vec2 kBoardAnchor{0.52f, 0.67f};
constexpr float kBoardScale = 0.5f;
const Vec2 kIconPosition{120, 130};
const Color3B kPressedTint{166, 166, 166};

constexpr float kDropDelay = 0.3f;
constexpr float kDropSeconds = 0.6f;
constexpr float kSettleDelay = 0.3f;
constexpr float kSwingDegrees = 12;
constexpr float kSwingSeconds = 2;
constexpr float kHangSeconds = 16;
constexpr float kStraightenSeconds = 0.3f;
constexpr float kRaiseDelay = 0.2f;
constexpr float kRaiseSeconds = 0.6f;

// Puts a new texture on a sprite while keeping the size it is shown at and its tint.
void replaceTexture(Node* image, Texture2D* texture) {
    auto* sprite = dynamic_cast<Sprite*>(image);
    if (!sprite || !texture)
        return;
    // The shown size is measured before the swap and the scale worked out again after it. A
    // picture 100 wide at scale 1 that gives way to one 200 wide ends at scale 0.5. An empty new
    // size leaves the scale alone, which avoids a division by zero.
    Size shown(sprite->getContentSize().width * sprite->getScaleX(),
               sprite->getContentSize().height * sprite->getScaleY());
    sprite->setTexture(texture);
    Size fresh = sprite->getContentSize();
    if (fresh.width > 0 && fresh.height > 0)
        sprite->setScale(shown.width / fresh.width, shown.height / fresh.height);
}

}  // namespace

RefPtr<ZVMoreIconLayer> ZVMoreIconLayer::createTheMoreIcon() {
    return createInit<ZVMoreIconLayer>();
}

ZVMoreIconLayer::~ZVMoreIconLayer() {
    // Empty while the sign still shows the default icon, which is not removed here.
    if (!shownPicture.empty())
        TextureCache::instance().removeTextureForKey(shownPicture);
}

bool ZVMoreIconLayer::init() {
    boardX = kBoardX;
    screenSize = Director::getInstance()->getWinSize();
    boardYFactor = kBoardYFactor;

    auto boardSprite = Sprite::create(kBoardPicture);
    if (!boardSprite)
        return false;
    board = boardSprite;
    board->setAnchorPoint(kBoardAnchor);
    board->setPosition(upPosition());
    board->setScale(kBoardScale);
    addChild(boardSprite, kBoardZ, kBoardTag);

    auto normal = Sprite::create(kDefaultIcon);
    auto pressed = Sprite::create(kDefaultIcon);
    // Without the default icon the sign still hangs and swings, but has no button; iconItem stays
    // null and setTheIconImage checks for that.
    if (normal && pressed) {
        pressed->setColor(kPressedTint);
        auto item =
            MenuItemSprite::create(normal, pressed, [this](Ref* sender) { menuItemSelected(sender); });
        iconItem = item;
        iconItem->setPosition(kIconPosition);
        auto menu = Menu::createWithItem(item);
        // Tagged once in the menu: adding a child gives it the tag it is added with.
        iconItem->setTag(kIconItemTag);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(Vec2(0, 0));
        board->addChild(menu, kMenuZ, kMenuTag);
    }

    // Must follow the creation of iconItem, or the first product picture would have nothing to go
    // on.
    changeTheIconImage();
    actionTheBoardDown();
    actionTheBoardUp();
    return true;
}

Vec2 ZVMoreIconLayer::upPosition() const {
    return Vec2(boardX, boardYFactor * kUpOffset + screenSize.height);
}

// The factor 0.5 puts the anchor point 30 above the top edge here and 200 above it when raised.
// The anchor lies at 0.67 of the sign's height, so the part below it hangs into view.
Vec2 ZVMoreIconLayer::downPosition() const {
    return Vec2(boardX, boardYFactor * kDownOffset + screenSize.height);
}

void ZVMoreIconLayer::actionTheBoardDown() {
    board->runAction(Sequence::create({
        DelayTime::create(kDropDelay),
        EaseBackOut::create(MoveTo::create(kDropSeconds, downPosition())),
        DelayTime::create(kSettleDelay),
        CallFunc::create([this] { actionTheBoardRepeat(); }),
    }));
}

// Started by a callback at the end of the drop, because an endless action cannot be followed by
// another step. One full swing to 12 degrees and back to -12 takes 4 s.
void ZVMoreIconLayer::actionTheBoardRepeat() {
    board->runAction(RepeatForever::create(Sequence::create({
        EaseSineInOut::create(RotateTo::create(kSwingSeconds, kSwingDegrees)),
        EaseSineInOut::create(RotateTo::create(kSwingSeconds, -kSwingDegrees)),
    })));
}

void ZVMoreIconLayer::actionTheBoardUp() {
    runAction(Sequence::create({
        DelayTime::create(kHangSeconds),
        CallFunc::create([this] { callBackTheBoardUp(); }),
    }));
}

void ZVMoreIconLayer::callBackTheBoardUp() {
    // With no picture to change to, the sign stays down and the wait starts over.
    if (ZVHttpSingleton::getInstance()->getIconsArray().empty()) {
        actionTheBoardUp();
        return;
    }
    // Ends the endless swing, which would otherwise keep turning the board against the
    // straightening.
    board->stopAllActions();
    board->runAction(Sequence::create({
        RotateTo::create(kStraightenSeconds, 0),
        DelayTime::create(kRaiseDelay),
        EaseBackIn::create(MoveTo::create(kRaiseSeconds, upPosition())),
        CallFunc::create([this] { callBackTheBoardUpFinished(); }),
    }));
}

void ZVMoreIconLayer::callBackTheBoardUpFinished() {
    changeTheIconImage();
    actionTheBoardUp();
    actionTheBoardDown();
}

void ZVMoreIconLayer::changeTheIconImage() {
    ZVHttpSingleton* service = ZVHttpSingleton::getInstance();
    std::vector<std::string> icons = service->getIconsArray();
    const int count = static_cast<int>(icons.size());
    log("icons count:%d", count);
    if (icons.empty()) {
        service->downloadTheIcons();
        return;
    }
    // From the next picture to the end of the list, then the first one once more.
    std::vector<int> order;
    // With four pictures and iconIndex 2 the order is 2, 3, 0. An index past the end of a shorter
    // list leaves just picture 0 to try.
    for (int i = std::max(service->iconIndex, 0); i < count; ++i) order.push_back(i);
    order.push_back(0);
    for (int index : order) {
        log("changeIcon:%s", icons[index].c_str());
        if (!service->isFileExist(icons[index]))
            continue;
        // The index moves on before the picture is loaded, so in a list of several an unreadable
        // file does not hold up the next change. If no file in the order is cached, the index and
        // the shown picture both stay as they are.
        service->iconIndex = index + 1 < count ? index + 1 : 0;
        setTheIconImage(service->getImageIconFullPath(icons[index]));
        return;
    }
}

void ZVMoreIconLayer::setTheIconImage(const std::string& picturePath) {
    log("setTheIconImage:%s", picturePath.c_str());
    Texture2D* texture = TextureCache::instance().addImage(picturePath);
    if (!iconItem || !texture)
        return;
    replaceTexture(iconItem->getNormalImage(), texture);
    replaceTexture(iconItem->getSelectedImage(), texture);
    // The old texture goes only after both images have taken the new one. The path comparison
    // matters when the same picture comes round again, as removing it would drop the texture just
    // put on show.
    if (!shownPicture.empty() && shownPicture != picturePath)
        TextureCache::instance().removeTextureForKey(shownPicture);
    shownPicture = picturePath;
}

void ZVMoreIconLayer::menuItemSelected(Ref* item) {
    AudioEngine::instance().playEffect(kTapEffect);
    auto* node = dynamic_cast<Node*>(item);
    if (node && node->getTag() == kIconItemTag)
        JNItools::callJavaStaticVoidMathod(hostcontract::kMoreAppsClick);
}
