#pragma once
// The alpaca game (game 105): a row of five candies shows a pattern of two kinds; the child drags
// the seven loose candies onto the desk, always onto the next place, and a candy stays only where
// its kind continues the pattern. Each placement is counted aloud, the first three also show and
// say "chocolate". Seven placed: the scene changes, the alpaca celebrates, the win screen follows.
// Left alone for 5 s, the game places the first candy itself. Four levels choose the pattern.
#include <vector>

#include "AlpacaSprite.h"
#include "LayerManeger.h"

class AlpacaLayer : public LayerManeger {
  public:
    static constexpr int kLevelCount = 4;

    // Nothing when building fails or the level is not 0–3.
    static engine::RefPtr<AlpacaLayer> create(int level);
    static engine::RefPtr<engine::Scene> scene(int level);
    AlpacaLayer() : LayerManeger(GameId::Alpaca) {}

    bool init(int level);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void candyScallBack(engine::Node* candy, int number);
    // The hint: places the first candy when the child has placed none.
    void promptt();
    void prompttBlockk(engine::Node* candy);
    void showWord();
    void alpacaWaitAnimation();
    void alpacaSuccessAnimation();
    void gameComplete();
    void alpacaCompleteAnimation();

    int getLevel() const { return level; }
    int getPlacedCount() const { return placedCount; }

  private:
    using LayerManeger::init;
    // Whether the desk place takes the candy, by the level's marked places.
    bool takes(const AlpacaSprite& candy, int place) const;
    void placeOnDesk(AlpacaSprite* candy);
    void sendHome(AlpacaSprite* candy);
    // The candy, lying on the next desk place, takes it: its hidden shadow goes under it, it is no
    // longer loose nor dragged, the count goes up and the alpaca stops.
    void settleOnNextPlace(engine::Node* candy);
    engine::Node* shadowOf(const engine::Node* candy) const;

    engine::Sprite* alpacaSprite = nullptr;
    AlpacaSprite* dragCandy = nullptr;
    std::vector<engine::Vec2> homePoints;
    std::vector<engine::RefPtr<AlpacaSprite>> candyArray;
    std::vector<engine::Vec2> slotPoints;
    int placedCount = 0;
    int level = 0;
};
