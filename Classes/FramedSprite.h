#pragma once
// The games' own sprite kinds (an acorn, a candy, a sweet) are made from a frame of a loaded atlas.
// A frame no atlas has leaves nothing, with "Invalid spriteFrameName: <name>" logged and the failed
// check reported where the game's source places it.
#include <string>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

template <class T>
engine::RefPtr<T> createFromFrameName(const std::string& frameName, const char* checkedAt) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        engine::log("Invalid spriteFrameName: %s", frameName.c_str());
        engine::log("Assert failed in createWithSpriteFrameName (%s)", checkedAt);
        return nullptr;
    }
    auto sprite = engine::makeRef<T>();
    sprite->setDisplayFrame(frame);
    return sprite;
}
