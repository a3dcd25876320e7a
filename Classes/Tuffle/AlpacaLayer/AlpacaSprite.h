#pragma once
// A loose candy of the alpaca game: a sprite that knows whether it is of the marked kind, the kind
// only some desk places take.
#include <string>

#include "engine/Sprite.h"

class AlpacaSprite : public engine::Sprite {
  public:
    // Nothing (and a log line naming the frame) when no loaded atlas has the frame.
    static engine::RefPtr<AlpacaSprite> createWithSpriteFrameName(const std::string& frameName);

    bool isMarked = false;
};
