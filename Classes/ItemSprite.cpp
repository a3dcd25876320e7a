#include "ItemSprite.h"

#include "engine/TextureCache.h"

using namespace engine;

namespace {

// Near items sink faster past the last key point so that they drop out of sight behind the grass.
constexpr double kNearDropSteepness = 1.7;

const ItemBand kBands[] = {
    {kNearItemType,
     "main/item1_%d.png",
     3,
     Vec2(0.5f, 0),
     9,
     10,
     {{{0.65f, 1118, 436, -2},
       {0.8f, 890, 368, -9},
       {0.9f, 670, 300, -15},
       {0.8f, 410, 180, -25},
       {0.65f, 182, 78, -35}}},
     2074,
     -296,
     -774,
     1596},
    {kMiddleItemType,
     "main/item2_%d.png",
     2,
     Vec2(0.5f, 0),
     4,
     5,
     {{{0.7f, 1118, 448, -2},
       {0.95f, 890, 428, -9},
       {1.0f, 640, 370, -15},
       {0.95f, 410, 249, -25},
       {0.92f, 182, 88, -35}}},
     1960,
     -148,
     -670,
     1438},
    {kFarItemType,
     "main/item3_%d.png",
     2,
     Vec2(0.5f, 0.5f),
     2,
     1,
     {{{0.92f, 1032, 737, -7},
       {0.95f, 831, 697, -15},
       {1.0f, 515, 657, -20},
       {0.9f, 222, 543, -30},
       {0.7f, 55, 440, -40}}},
     1631,
     -178,
     -578,
     1231},
};

// B.v − (B.v − A.v) · t, in single precision.
float interpolate(float a, float b, float t) {
    return b - (b - a) * t;
}

}  // namespace

const ItemBand& itemBand(int type) {
    for (const ItemBand& band : kBands)
        if (band.type == type)
            return band;
    return kBands[0];
}

ItemSprite::ItemSprite() {
    setAnchorPoint(Vec2(0.5f, 0));
}

RefPtr<ItemSprite> ItemSprite::createImage(const std::string& pictureFile, int type) {
    Texture2D* texture = TextureCache::instance().addImage(pictureFile);
    if (!texture)
        return nullptr;
    auto item = makeRef<ItemSprite>();
    item->setTexture(texture);
    item->setType(type);
    return item;
}

void ItemSprite::setProperty(int x) {
    current.x = x;
    const ItemKeyPoints& k = keyPoints;
    // A is the segment's key point with the larger x, B the one with the smaller.
    size_t a = 3;
    if (x >= k[1].x)
        a = 0;
    else if (x >= k[2].x)
        a = 1;
    else if (x >= k[3].x)
        a = 2;
    const ItemInfo& A = k[a];
    const ItemInfo& B = k[a + 1];
    const float t = static_cast<float>(x - B.x) / static_cast<float>(A.x - B.x);
    const float yDrop = static_cast<float>(B.y - A.y) * t;

    current.rotation = interpolate(A.rotation, B.rotation, t);
    if (x > k[0].x && type != kFarItemType) {
        // Beyond the first key point near and middle items stay level and only keep tilting.
        current.y = k[0].y;
        current.scale = k[0].scale;
    } else {
        current.scale = interpolate(A.scale, B.scale, t);
        if (type == kNearItemType && x < k[4].x)
            current.y = static_cast<int>(B.y - static_cast<double>(yDrop) * kNearDropSteepness);
        else
            current.y = static_cast<int>(static_cast<float>(B.y) - yDrop);
    }

    setPosition(static_cast<float>(current.x), static_cast<float>(current.y));
    setScale(current.scale);
    setRotation(current.rotation);
}

void ItemSprite::move(MoveState state) {
    setProperty(state == MoveRight ? current.x + speed : current.x - speed);
}
