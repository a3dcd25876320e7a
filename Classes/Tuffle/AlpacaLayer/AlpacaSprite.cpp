#include "AlpacaSprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

RefPtr<AlpacaSprite> AlpacaSprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        log("Invalid spriteFrameName: %s", frameName.c_str());
        log("Assert failed in createWithSpriteFrameName (Classes/Tuffle/AlpacaLayer/AlpacaLayer)");
        return nullptr;
    }
    auto candy = makeRef<AlpacaSprite>();
    candy->setDisplayFrame(frame);
    return candy;
}
