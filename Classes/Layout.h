#pragma once
// A screen's layout as data: each entry one sprite of the layer, from an atlas frame or a picture
// file, with its place, anchor, scale, z-order and tag. `buildLayout` adds a table to a layer.
#include <span>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

enum class From { Frame, Picture };

struct LayoutEntry {
    const char* name;
    From from = From::Frame;
    engine::Vec2 place;
    int z = 0;
    int tag = engine::kNodeTagInvalid;
    float scaleX = 1;
    float scaleY = 1;
    engine::Vec2 anchor{0.5f, 0.5f};
    bool flipX = false;
    bool visible = true;
};

// A sprite of the entry, not yet added; nothing when its frame or picture is missing.
engine::RefPtr<engine::Sprite> makeLayoutSprite(const LayoutEntry& entry);
// Adds a sprite per entry to the parent, in table order; answers them (owned by the parent), with
// null where a sprite could not be made.
std::vector<engine::Sprite*> buildLayout(engine::Node* parent, std::span<const LayoutEntry> table);
