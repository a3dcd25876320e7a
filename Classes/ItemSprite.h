#pragma once
// The main screen's ground items: decorative sprites on curved tracks in three depth bands. An
// item's whole look (y, scale, rotation) follows from its x on the track through five key points;
// during a carousel turn it slides a fixed number of points per frame.
#include <array>
#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

// Which way the ground items slide while the carousel turns.
enum MoveState : int {
    MoveLeft = 0,   // towards smaller x
    MoveRight = 1,  // towards larger x
};

// A key point of a track, or an item's current state.
struct ItemInfo {
    float scale = 1;
    int x = 0;
    int y = 0;
    float rotation = 0;  // degrees, positive clockwise
};

inline constexpr int kItemKeyPointCount = 5;
using ItemKeyPoints = std::array<ItemInfo, kItemKeyPointCount>;

// Band types.
inline constexpr int kNearItemType = 1;
inline constexpr int kMiddleItemType = 2;
inline constexpr int kFarItemType = 3;

// Everything that makes a band: its pictures, track, speed, depth and where items leave and re-enter.
struct ItemBand {
    int type;
    const char* pictureFormat;  // printf format taking the picture variant
    int variantCount;
    engine::Vec2 anchor;
    int speed;  // points per frame during a turn
    int zOrder;
    ItemKeyPoints keyPoints;  // by decreasing x
    int rightLimit;           // an item at or beyond it leaves ...
    int rightReentryX;        // ... and its replacement enters here
    int leftLimit;
    int leftReentryX;
};

// The band of a type (1 near, 2 middle, 3 far).
const ItemBand& itemBand(int type);

class ItemSprite : public engine::Sprite {
  public:
    // A sprite showing the picture, of the band type; null when the picture is missing.
    static engine::RefPtr<ItemSprite> createImage(const std::string& pictureFile, int type);

    ItemSprite();

    virtual int getSpeed() const { return speed; }
    virtual void setSpeed(int value) { speed = value; }
    virtual int getType() const { return type; }
    virtual void setType(int value) { type = value; }

    void setKeyPoints(const ItemKeyPoints& points) { keyPoints = points; }
    const ItemKeyPoints& getKeyPoints() const { return keyPoints; }
    const ItemInfo& getCurrent() const { return current; }

    // Places the item at track position x: y, scale and rotation follow from the key points.
    void setProperty(int x);
    // One frame of a turn: speed points along the track.
    void move(MoveState state);

  private:
    int speed = 0;
    int type = 0;
    ItemKeyPoints keyPoints{};
    ItemInfo current{0.8f, 10, 50, 15};
};
