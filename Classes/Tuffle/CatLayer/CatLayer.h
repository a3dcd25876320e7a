#pragma once
// The cat game (game 104): food and bombs fall while the child drags the cat sideways to catch the
// food on its tray. A caught bomb blackens the cat, which blinks and cannot move for 2 s. The first
// three catches show and say the word; after the fifteenth catch, or once fifty pieces of food have
// fallen, the cat celebrates and the win screen follows. A cat left alone for 5 s walks a little by
// itself with a hand on it to show what to do.
#include <optional>
#include <string>
#include <vector>

#include "LayerManeger.h"
#include "engine/Sprite.h"

class CatLayer : public LayerManeger {
  public:
    static engine::RefPtr<CatLayer> create();
    static engine::RefPtr<engine::Scene> scene();
    CatLayer() : LayerManeger(GameId::Cat) {}

    bool init() override;
    void onEnter() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void foodFall(float dt);
    void judge(float dt);
    void prompt(float dt);
    void catMoveAnimation();
    void handSetUnVisible(engine::Node* node);
    void foodsRemoveNode(engine::Node* item);
    void boomOver(engine::Node* node);
    void showWord();
    void CatHappy();
    void gameComplete();
    void succueeLayer();

    // The rectangle of that size centred on the point.
    static engine::Rect CreateRectByPoint(engine::Vec2 centre, float width, float height);
    // "{x,y}" with integer x and y; nothing when the braces or the comma are missing or out of order.
    static std::optional<engine::Vec2> CGPointFromString(const std::string& text);

    // The time a food piece or bomb takes to fall, given the food dropped so far.
    static float fallSeconds(int droppedCount);
    // How long the drop timer gathers before the next item, given the food dropped so far.
    static float dropThreshold(int droppedCount);

    // One entry of the food-position list: where food is caught, and where a caught piece lies.
    struct FoodInfo {
        float py = 0;
        engine::Vec2 pxy;
        float rotate = 0;
    };
    // The place on the tray, in the cat's space, of the piece at the list entry.
    static engine::Vec2 trayPlace(const FoodInfo& info);

  private:
    void readFoodInfos();
    void startDrag();
    void catchBomb();
    void catchFood();
    void endDrops();

    engine::Sprite* catSprite = nullptr;
    engine::Sprite* draggedCat = nullptr;
    engine::Sprite* hintHand = nullptr;
    engine::Sprite* blackCat = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> fallingItems;
    std::vector<FoodInfo> foodInfos;
    int droppedCount = 0;
    int caughtCount = 0;
    float dropTimer = 0;
    bool frozen = false;
};
