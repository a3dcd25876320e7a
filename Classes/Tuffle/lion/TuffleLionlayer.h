#pragma once
// The lion game (game 101): the child drags eight sweets onto a hungry lion. Each pick-up counts
// aloud, the first three eats show and say a word, and after the eighth the win screen comes.
// If nothing is fed within 5 s the lion eats one sweet by itself to show what to do.
#include <string>
#include <vector>

#include "LayerManeger.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"

class TuffleLionlayer : public LayerManeger {
  public:
    static engine::RefPtr<TuffleLionlayer> create();
    static engine::RefPtr<engine::Scene> scene();
    TuffleLionlayer() : LayerManeger(GameId::Lion) {}

    bool init() override;
    void onEnter() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Runs the frames base1.png … base<count>.png on the node, for ever or once.
    void init_Action_Rest(const std::string& baseName, int count, engine::Node* node, bool loop,
                          float secondsPerFrame);
    void lionNormal();
    void lionWin();
    void lionEat();
    void readDount();
    void sweetMusic(int tag);
    void sweetMove();
    void sweetDisappear();
    void sweetReturnPosition(int tag, float x, float y);
    void resetTouch();
    void firstEat();

  private:
    enum class LionMood { Waiting, Eating, Winning };
    // Replaces the lion by a new one in the mood, at the lion's place, running its animation.
    void showLion(LionMood mood);
    engine::Sprite* lionSprite() const;
    engine::Node* sweet(int tag) const;
    bool homeOf(int tag, engine::Vec2& home) const;

    bool demoRunning = false;
    bool touchReady = true;
    int eatenCount = 0;
    int heldSweet = -1;
    bool lionReady = true;
    int parkedSweet = -1;
    int demoSweet = -1;
    int eatingSweet = -1;
    std::vector<std::string> sweetSounds;
    engine::PlistValue sweetPositions = engine::PlistValue::array();
};
