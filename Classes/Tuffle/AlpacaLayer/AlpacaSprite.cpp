/*
 * Makes a loose candy from an atlas frame through the shared factory template.
 */
#include "AlpacaSprite.h"

#include "FramedSprite.h"

engine::RefPtr<AlpacaSprite> AlpacaSprite::createWithSpriteFrameName(const std::string& frameName) {
    return createFromFrameName<AlpacaSprite>(frameName, "Classes/Tuffle/AlpacaLayer/AlpacaLayer, line 27");
}
