#pragma once
// The elephant game (game 108): a touch on the elephant starts a round in which it sucks up water
// twice and blows three waves of bubbles. Each bubble the child touches pops into a jello; the
// ninth pop clears the jellos and the elephant starts the next round by itself. The first pop of a
// round shows and says "jello". Three rounds win. The fish and the hot dog swim a little when touched.
#include "LayerManeger.h"

class ElephantLayer : public LayerManeger {
  public:
    static engine::RefPtr<ElephantLayer> create();
    static engine::RefPtr<engine::Scene> scene();
    ElephantLayer() : LayerManeger(GameId::Elephant) {}

    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;

    // One round: the sucking and blowing sequence on the elephant.
    void touchEle();
    void playxishui();
    // Blows the next wave of bubbles.
    void bubblesUp();
    void elephantWait();
    void showWord();
    void wavesMoveCallBack(engine::Node* strip);

    int getEleState() const { return eleState; }
    int getBubbleWave() const { return bubbleWave; }
    int getPopCount() const { return popCount; }
    int getRoundCount() const { return roundCount; }

  private:
    void popBubble(engine::Node* bubble);
    engine::Node* elephant() const;

    int eleState = 1;
    int bubbleWave = 0;
    int popCount = 0;
    int roundCount = 0;
};
