#pragma once
// A sweet of the worm game: a sprite that knows which bottle it belongs in.
#include <string>

#include "engine/Sprite.h"

class WormSprite : public engine::Sprite {
  public:
    // The kind a sweet has before it is put on a shelf.
    static constexpr int kUnsortedKind = 4;

    // Null, with "Invalid spriteFrameName: <name>" and the failed check logged, when no loaded atlas
    // has the frame.
    static engine::RefPtr<WormSprite> createWithSpriteFrameName(const std::string& frameName);

    // 1, 2 or 3 once on a shelf: the right, middle or left bottle takes it.
    int sweetKind = kUnsortedKind;
};
