#pragma once
// The base of the maze-type games: a back button in the top-left corner, a tap-to-start panel over
// the middle of the screen, and the win flow (pictures from the win list, a star burst and the win
// sound, then replay and main-screen buttons 3.5 s later). Games are told apart by a layer id; the
// maze is 103.
#include <string>

#include "engine/Layer.h"
#include "engine/Menu.h"

class GameBaseLayer : public engine::Layer {
  public:
    static constexpr int kMazeLayerId = 103;

    ~GameBaseLayer() override;

    // The base's build step: the win lion's frames, the back button, and for the maze its atlas and
    // introduction panel. A game's own build calls it first.
    bool initWithIntroduceName(int id);

    // A one-item menu on the target at the z-order: the item shows the two picture files, calls the
    // handler, and the item and the menu both get the tag and the item the scale. The menu is stored
    // as the back menu and placed at the position.
    void addButton(const std::string& normal, const std::string& selected, engine::Node* target,
                   engine::MenuItem::Callback handler, engine::Vec2 position, int tag, int zOrder,
                   float scale);
    // The introduction panel: one picture, over everything, until it is tapped.
    void addGameIntroduce2(const std::string& picture);
    void OkBtnClicked2();
    // Enables or disables the back button.
    virtual void setTheButtonEnable(bool enabled);
    // The back action, once only: sound off when music plays, a cross-fade to the main screen.
    void buttonClicked();

    void WinGame();
    void AddParticle();
    void chooseLayer();
    void retry(engine::Ref* sender);
    void WinAutoBack();
    // The maze's way into the win flow: no more touches of the layer's own, then the celebration.
    void ChangeMaze(int id);

  protected:
    // The game's play begins: called once its introduction panel is tapped away. Nothing by default.
    virtual void startGame() {}

    engine::Menu* introduceMenu = nullptr;
    int layerId = 0;
    int whichLayerWin = 0;
    engine::Menu* backMenu = nullptr;
    bool backEnabled = true;

  private:
    void addWinPictures();
};
