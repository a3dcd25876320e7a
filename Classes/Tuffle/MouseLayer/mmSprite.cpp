#include "mmSprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

RefPtr<mmSprite> mmSprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        log("Invalid spriteFrameName: %s", frameName.c_str());
        return nullptr;
    }
    auto sprite = makeRef<mmSprite>();
    sprite->setDisplayFrame(frame);
    return sprite;
}
