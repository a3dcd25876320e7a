/*
 * Makes an acorn through a shared template, handing it a fixed source label.
 */
#include "mmSprite.h"

#include "FramedSprite.h"

engine::RefPtr<mmSprite> mmSprite::createWithSpriteFrameName(const std::string& frameName) {
    return createFromFrameName<mmSprite>(frameName, "Classes/Tuffle/MouseLayer/MouseLayer, line 23");
}
