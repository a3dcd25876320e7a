#pragma once
// A hanging acorn of the mouse game: a sprite that knows whether it is a good acorn.
#include <string>

#include "engine/Sprite.h"

class mmSprite : public engine::Sprite {
  public:
    // Nothing (and a log line) when no loaded atlas has the frame.
    static engine::RefPtr<mmSprite> createWithSpriteFrameName(const std::string& frameName);

    bool isGood = false;
};
