/*
 * Supplies the moving parts that win screens share, as free functions that keep no state between
 * calls. The ray and lion functions look up children by tag, so the parent must already hold the
 * sprites with those tags; the star burst and the buttons are built from their own files. Both
 * buttons come from one builder, which applies the tint, scale and offset.
 */
#include "WinCelebration.h"

#include <array>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

using namespace engine;

namespace win {

namespace {

// Each ray turns by its own angle every second (positive clockwise).
struct Ray {
    int tag;
    // One turn lasts a second, so this is also the speed: 40 makes a full circle in nine seconds,
    // and -80 goes the other way in four and a half.
    float degreesPerTurn;
};
constexpr std::array<Ray, 4> kRays{
    {{kRayOneTag, -20}, {kRayTwoTag, 40}, {kRayThreeTag, -80}, {kRayFourTag, 60}}};
constexpr float kRayTurnSeconds = 1.0f;

constexpr const char* kWinLionFrames = "winlion";
constexpr int kWinLionFrameCount = 4;
constexpr float kWinLionSecondsPerFrame = 0.1f;

constexpr float kButtonScale = 0.5f;
const Color3B kPressedGrey{166, 166, 166};
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kReplayPressedPicture = "iPad/PublicLayer/image/niou_0004.png";
constexpr const char* kHomePicture = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kHomePressedPicture = "iPad/PublicLayer/image/niou_0003.png";

// Offsets from the menu at the window's centre, in fractions of the window plus points.
Vec2 replayOffset(Size win) {
    // In a 1280 by 768 window this gives x = -448 + 40 = -408 and y = -276.48 + 600 = 323.52.
    return Vec2(-0.35f * win.width + 40, -0.36f * win.height + 600);
}
Vec2 homeOffset(Size win) {
    // Only the fixed part differs from the replay button, -90 against 40, so the home button sits
    // 130 points to its left at the same height whatever the window size.
    return Vec2(-0.35f * win.width - 90, -0.36f * win.height + 600);
}

RefPtr<MenuItemSprite> button(const char* picture, const char* pressedPicture, MenuItem::Callback handler,
                              Vec2 offset, PressedTint tint) {
    auto pressed = Sprite::create(pressedPicture);
    if (pressed && tint == PressedTint::Grey)
        pressed->setColor(kPressedGrey);
    auto item = MenuItemSprite::create(Sprite::create(picture), pressed, std::move(handler));
    if (!item)
        return nullptr;
    item->setScale(kButtonScale);
    item->setPosition(offset);
    return item;
}

}  // namespace

FrameAnimation winLionDance() {
    return FrameAnimation::ascending(kWinLionFrames, kWinLionFrameCount, kWinLionSecondsPerFrame, true);
}

void turnRays(Node* parent) {
    // A ray whose tag is not among the children is passed over, and the others still turn.
    for (const Ray& ray : kRays)
        if (Node* node = parent->getChildByTag(ray.tag))
            node->runAction(RepeatForever::create(RotateBy::create(kRayTurnSeconds, ray.degreesPerTurn)));
}

void danceWinLion(Node* parent) {
    runFrameAnimation(parent->getChildByTag(kWinLionTag), winLionDance());
}

void addStarBurst(Node* parent, int z, int tag) {
    auto particle = ParticleSystem::create(kParticleFile);
    if (!particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    Size win = Director::getInstance()->getWinSize();
    particle->setPosition(win.width / 2, win.height / 2);
    parent->addChild(particle, z, tag);
}

RefPtr<Menu> makeButtons(MenuItem::Callback replay, MenuItem::Callback home, PressedTint tint) {
    Size win = Director::getInstance()->getWinSize();
    auto replayItem =
        button(kReplayPicture, kReplayPressedPicture, std::move(replay), replayOffset(win), tint);
    auto homeItem = button(kHomePicture, kHomePressedPicture, std::move(home), homeOffset(win), tint);
    return Menu::create({replayItem, homeItem});
}

}  // namespace win
