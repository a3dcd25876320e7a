#pragma once
// The worm game (game 110): twelve sweets of three kinds stand on the shelves in a random order and
// the child sorts them by dragging each into the bottle of its kind. A right bottle swallows the
// sweet with its own sound and the worm cheers; anything else sends the sweet back. Each bottle's
// first sweet shows and says the word; after the twelfth sweet the win screen follows.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "LayerManeger.h"
#include "WormSprite.h"
#include "engine/Plist.h"

class TuffleWormlayer : public LayerManeger {
  public:
    static engine::RefPtr<TuffleWormlayer> create();
    static engine::RefPtr<engine::Scene> scene();
    TuffleWormlayer() : LayerManeger(GameId::Worm) {}
    ~TuffleWormlayer() override;

    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void setAweetRandomAry();
    void setSweet();
    // Runs the frames <name>1.png … <name><count>.png on the sprite, once or for ever.
    void init_Action_Rest(const std::string& name, int count, engine::Sprite* sprite, bool forever,
                          float delay);
    void removeImg(int tag, int index);
    void returnAddShadow();
    void delayIstouch();
    void changeWormRight();
    void changeWormRight2();
    void changeWormNormal();
    // Reason 1: a sweet dropped into the wrong bottle; reason 2: the worm was touched.
    void changeWormWrong(int reason);

  private:
    // Picks the first shelf sweet under the point, if any.
    void pickSweetAt(engine::Vec2 point);
    // The bottle whose drop area takes the point first (0 left, 1 middle, 2 right), if any.
    std::optional<int> bottleAt(engine::Vec2 point) const;
    void addBottles();
    // The shadow under a sweet standing on the shelf place; null when it could not be drawn.
    engine::Sprite* addShadow(int place, engine::Vec2 sweetPlace);
    // Replaces the worm by a fresh one running the frames; false when there is no worm to replace.
    bool replaceWorm(const char* frames, int count, float delay, bool forever);
    WormSprite* draggedSweet() const;

    engine::PlistValue infoDict;
    const engine::PlistValue* sweetInfo = nullptr;
    const engine::PlistValue* positionInfo = nullptr;
    std::vector<std::string> randomIndexArray;
    std::vector<engine::RefPtr<WormSprite>> sweetArray;
    // Index for index with sweetArray; null where a shelf place's shadow could not be drawn.
    std::vector<engine::RefPtr<engine::Sprite>> shadowArray;
    int dragTag = 111;
    int dragIndex = -1;
    int dragZOrder = 0;
    engine::Vec2 dragOrigin;
    bool canPick = true;
    bool touchActive = true;
    int sweetCount = 0;
    // The sweets that were put on the shelves: all of them in the bottles wins.
    int sweetsOnShelves = 0;
    // Null where a bottle could not be built: it takes no sweet.
    std::array<std::optional<engine::Rect>, 3> bottleRects;
    std::array<int, 3> bottleCounts{};
    bool showWordFlag = false;
};
