#pragma once
// The base of the animal games: a back button to the main screen, the id of the sound effect the
// game started last, and the win flow that lays the win screen over the finished game.
#include <string>

#include "engine/Layer.h"
#include "engine/Menu.h"

class SKWinLayer;

class LayerManeger : public engine::Layer {
  public:
    ~LayerManeger() override;

    // Builds the layer and its back button; the game's own build runs this first.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // A one-item menu at z-order 999 on the parent: the item shows the two picture files, calls the
    // handler, and the item and the menu both get the tag. The menu is placed at the position.
    void addButton(const std::string& normalImage, const std::string& selectedImage, engine::Node* parent,
                   engine::MenuItem::Callback handler, engine::Vec2 position, int tag);

    // The back button: once only, to a new main screen.
    void BackTuffleMain(engine::Ref* sender);
    void whichLayerWin(int id);
    // Shows the win screen over the game and cuts the last recorded effect 3 s later.
    void winLayerToMain();
    void AutoBackTuffleMain();

  protected:
    bool backEnabled = true;
    // The effect started last, as the audio engine numbered it; -1 for none.
    int currentEffectId = -1;
    int gameId = 0;
    SKWinLayer* winLayer = nullptr;
};
