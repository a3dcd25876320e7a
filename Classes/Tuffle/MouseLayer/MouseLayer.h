#pragma once
// The mouse game (game 107): ten acorns hang across the top and the child taps them one by one. A
// good acorn wobbles, fades and rolls down a path to a pile beside the mouse, which is happy; a bad
// one wobbles and drops. The first three good acorns show and say the word. Once every acorn has
// been tapped the win screen follows. If no acorn is tapped within 5 s the game taps one itself.
#include <vector>

#include "LayerManeger.h"
#include "engine/Sprite.h"
#include "mmSprite.h"

class MouseLayer : public LayerManeger {
  public:
    static engine::RefPtr<MouseLayer> create();
    static engine::RefPtr<engine::Scene> scene();
    MouseLayer() : LayerManeger(GameId::Mouse) {}

    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;

    void prompt(float dt);
    void touchAcron(mmSprite* acorn);
    void touchAcronBlock(engine::Node* acorn);
    void success(engine::Node* acorn);
    void successBlock(engine::Node* acorn);
    void acronAction(engine::Sprite* sprite);
    void acronsBlock1(engine::Node* sprite);
    void acronsBlock2(engine::Node* sprite);
    void acronsBlock3(engine::Node* sprite);
    void fail(engine::Node* acorn);
    void failBlock(engine::Node* acorn);
    void showWord();
    void mouseWaitAnimation();
    void mouseSuccessAnimation();
    void mouseSuccessCallblock();

    // The scale and tilt of a hanging acorn from the two draws.
    static float acornScale(unsigned r);
    static float acornRotation(unsigned r);
    // Where the good acorn that arrives with `goodCount` good acorns handled lies on the pile.
    static engine::Vec2 pilePlace(int goodCount);
    // The height a bad acorn of the tag drops to, from the draw.
    static float dropHeight(int tag, unsigned r);

  private:
    void addAcorns();
    // Once every acorn has been tapped, touch goes off and the win comes after the countdown (once).
    void endOfGameCheck(float countdownSeconds);

    engine::Sprite* mouseSprite = nullptr;
    std::vector<engine::RefPtr<mmSprite>> acronArray;
    int goodCount = 0;
    bool winCountdownStarted = false;
};
