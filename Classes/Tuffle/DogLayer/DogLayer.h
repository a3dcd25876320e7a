#pragma once
// The dog game (game 103): the child builds a hot dog for the dog, then feeds it. Three breads
// slide in and one is picked by touching it and moving the finger; then one of three sausages the
// same way; then a touch on one of three sauce bottles squeezes its sauce on. The hot dog pulses,
// its word is shown and said, and four taps eat it bite by bite; after the last bite the win screen
// comes. A touch on the dog makes it wag unless it is already moving.
#include <vector>

#include "LayerManeger.h"
#include "engine/Sprite.h"

struct DogRow;

class DogLayer : public LayerManeger {
  public:
    DogLayer() : LayerManeger(GameId::Dog) {}
    static engine::RefPtr<DogLayer> create();
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void addBread();
    void addChang();
    void addJiang();
    void reset();
    void showHand(float elapsed);
    void RemoveSelf(engine::Node* node);
    void dogAnimate();
    void ShowJiang(engine::Node* bottle);
    void showHotDog();
    void showWord(float delay);
    void playJiangSound();
    void playHotDogSound();
    void gameOver();
    void successLayer();

  private:
    void bringInRow(const DogRow& row);
    // A bread or a sausage under the finger becomes the held one; the last one hit wins.
    bool holdItemAt(engine::Vec2 point, int firstTag);
    void takeHeldItem();
    bool biteAt(engine::Vec2 point);
    void chooseBottleAt(engine::Vec2 point);
    // The game's own sprite with the tag. The back button shares tag 1 with bread 1 and a sauce
    // shares its faded bottle's tag: the first sprite in drawing order is the game's.
    engine::Sprite* item(int tag) const;

    // 0 choose a bread, 1 a sausage, 2 a sauce; 3 busy while something moves; 4 eat.
    int stage = 0;
    engine::Sprite* heldItem = nullptr;
    // Tags of the chosen bread, sausage and sauce, in that order.
    std::vector<int> chosenTags;
    int biteCount = 0;
};
