#include "WormSprite.h"

#include "FramedSprite.h"

engine::RefPtr<WormSprite> WormSprite::createWithSpriteFrameName(const std::string& frameName) {
    return createFromFrameName<WormSprite>(frameName, "Classes/Tuffle/worm/TuffleWormlayer, line 25");
}
