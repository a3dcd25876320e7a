#pragma once
// The more-apps board: a sign hanging from the top of the main screen that swings, and every 16 s
// is pulled up, gets the next product picture from the icon service and drops down again. Tapping
// the picture asks the host to show the maker's other apps.
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

class ZVMoreIconLayer : public engine::Layer {
  public:
    // The board, sign up, already starting to drop; null when it cannot be built. The main screen
    // adds it at z-order 100.
    static engine::RefPtr<ZVMoreIconLayer> createTheMoreIcon();

    // The picture it showed goes from the texture cache with it.
    ~ZVMoreIconLayer() override;
    bool init() override;

    void changeTheIconImage();
    void setTheIconImage(const std::string& picturePath);
    void actionTheBoardDown();
    void actionTheBoardUp();
    void callBackTheBoardUp();
    void callBackTheBoardUpFinished();
    void actionTheBoardRepeat();
    void menuItemSelected(engine::Ref* item);

  private:
    engine::Vec2 upPosition() const;
    engine::Vec2 downPosition() const;

    engine::Sprite* board = nullptr;
    engine::MenuItemSprite* iconItem = nullptr;
    float boardX = 0;
    engine::Size screenSize;
    float boardYFactor = 0;
    // The product picture on the sign: only this one is kept in the texture cache, as the board shows
    // one picture at a time and a run may go through many.
    std::string shownPicture;
};
