#pragma once
// The hub: the game table's animals on a diagonal carousel that turns with vertical swipes, the cave to the
// maze, the swaying picture's castle area, the advertising character, the more-apps board and the
// ground items that drift by while the carousel turns. The first visit after launch opens with a
// title and a hint hand.
#include <vector>

#include "ItemSprite.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

// The animal in front, restored when the screen is built again.
extern int curAniIndex;
// True until the opening title has played once; while true the title plays and touches are ignored.
extern bool isFirstCome;

class MainLayer : public engine::Layer {
  public:
    static engine::RefPtr<MainLayer> create();
    // A new scene holding a new main screen.
    static engine::RefPtr<engine::Scene> scene();

    MainLayer();
    ~MainLayer() override;
    bool init() override;

    virtual int getCurMidTag() const { return curMidTag; }
    virtual void setCurMidTag(int tag) { curMidTag = tag; }
    virtual MoveState getCurMoveState() const { return curMoveState; }
    virtual void setCurMoveState(MoveState state) { curMoveState = state; }

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Opens the game of the animal at the index.
    void onSpriteClick(int index);
    // The cave: opens the maze.
    void chooseLabel(engine::Ref* sender);
    // One carousel turn, and its end.
    void startAnim(MoveState state);
    void runOver();

    void initBg();
    void initTitle();
    void showMusic();
    void showButton();
    void titleOver();
    void prompt();
    void handGo();

    // Ground items of the near, middle and far bands in a picture variant; placed by the caller.
    engine::RefPtr<ItemSprite> creatItem1(int variant);
    engine::RefPtr<ItemSprite> creatItem2(int variant);
    engine::RefPtr<ItemSprite> creatItem3(int variant);
    // Every frame: the ground items slide while a turn runs, and leavers are replaced.
    void checkGroundHandle(float dt);
    void recycleItem();

    bool getIsTurning() const { return isTurning; }
    const std::vector<ItemSprite*>& getNearItems() const { return nearItems; }
    const std::vector<ItemSprite*>& getMiddleItems() const { return middleItems; }
    const std::vector<ItemSprite*>& getFarItems() const { return farItems; }

  private:
    engine::RefPtr<ItemSprite> creatItem(int type, int variant);
    void addItem(std::vector<ItemSprite*>& list, const engine::RefPtr<ItemSprite>& item, int x);
    void initItems();
    bool recycleFirstLeaver(std::vector<ItemSprite*>& list);
    int replacementVariant(int type);
    void addAnimal(int index);
    void addSwayingPicture();
    void addCave();
    void addAdvertisingCharacter();
    void addMoreAppsBoard();
    void startRocking(engine::Node* animal);
    engine::Node* animal(int index) const;
    void stopHint();
    bool touchesAllowed() const;

    int curMidTag = 0;
    MoveState curMoveState = MoveLeft;
    bool isTurning = false;
    int touchStartY = 0;
    engine::Sprite* hand = nullptr;
    std::vector<engine::Node*> firstComeNodes;
    std::vector<ItemSprite*> nearItems;
    std::vector<ItemSprite*> middleItems;
    std::vector<ItemSprite*> farItems;
    int lastNearVariant = 0;
};
