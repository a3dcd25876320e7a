#pragma once
// The crocodile game (game 102): a crocodile fishes beside a pond. Each touch on it pulls the line
// in: mostly a piece of junk comes up and the crocodile shakes its head; sometimes a gift box comes
// up, opens and throws a loaf into the basket while the word "bread" is shown and said. A gift comes
// at the latest on the fourth pull after the last one; the third loaf wins.
#include <string>
#include <vector>

#include "LayerManeger.h"
#include "engine/Sprite.h"

class CrocodileLayer : public LayerManeger {
  public:
    CrocodileLayer() : LayerManeger(GameId::Crocodile) {}
    static engine::RefPtr<CrocodileLayer> create();
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;

    // Only the start of a touch does anything: a touch on the crocodile pulls the line in.
    bool onTouchBegan(engine::Touch* touch) override;

    void crocodileFishing();
    void waveWaving();
    void continueFishing();
    void getSomethingBad();
    void getGift();
    void giftOpenAnimation();
    void crocodileGetBadAnimation();
    void showWord();
    void openGiftOver(engine::Node* node);
    void addBread(engine::Node* node);

  private:
    int giftType = 1;
    bool canFish = true;
    int breadCount = 0;
    int pullsSinceGift = 0;
    std::vector<std::string> junkNames;
    engine::Sprite* crocSprite = nullptr;
    engine::Sprite* waveSprite = nullptr;
};
