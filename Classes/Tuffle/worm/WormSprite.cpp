/*
 * Looks the frame up in the sprite-frame cache before any sprite is made, so an unknown name gives
 * null and two log lines instead of a sweet without a picture.
 */
#include "WormSprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

RefPtr<WormSprite> WormSprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        log("Invalid spriteFrameName: %s", frameName.c_str());
        log("Assert failed in createWithSpriteFrameName (Classes/Tuffle/worm/TuffleWormlayer, line 25)");
        return nullptr;
    }
    auto sweet = makeRef<WormSprite>();
    sweet->setDisplayFrame(frame);
    return sweet;
}
