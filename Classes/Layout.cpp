/*
 * Turns layout entries into sprites: makeLayoutSprite builds and sets up one, and buildLayout runs
 * it over a table and hands the results to the parent.
 */
#include "Layout.h"

using namespace engine;

RefPtr<Sprite> makeLayoutSprite(const LayoutEntry& entry) {
    auto sprite = entry.from == From::Frame ? Sprite::createWithSpriteFrameName(entry.name)
                                            : Sprite::create(entry.name);
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(entry.anchor);
    sprite->setPosition(entry.place);
    sprite->setScaleX(entry.scaleX);
    sprite->setScaleY(entry.scaleY);
    sprite->setFlipX(entry.flipX);
    sprite->setVisible(entry.visible);
    return sprite;
}

std::vector<Sprite*> buildLayout(Node* parent, std::span<const LayoutEntry> table) {
    std::vector<Sprite*> built;
    for (const LayoutEntry& entry : table) {
        auto sprite = parent ? makeLayoutSprite(entry) : nullptr;
        // Stored even when null, so built[i] belongs to table[i]; a null parent gives a list of
        // nulls.
        built.push_back(sprite.get());
        if (sprite)
            parent->addChild(sprite, entry.z, entry.tag);
    }
    return built;
}
