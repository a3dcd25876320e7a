#pragma once
// The animal games' win screen: a celebration laid over the finished game, then, 3.5 s later, a
// replay button (through the scene loader) and a button back to the main screen.
#include "engine/Layer.h"

class SKWinLayer : public engine::Layer {
  public:
    static engine::RefPtr<SKWinLayer> create();
    ~SKWinLayer() override;

    bool init() override;
    void whichLayerTag(int id);
    void AddParticle();
    // Shows the replay and main-screen buttons.
    void chooseLayer();
    void retry(engine::Ref* sender);
    // The main-screen button: once only.
    void WinAutoBack(engine::Ref* sender);

  private:
    void startCelebration();

    bool backEnabled = true;
    int gameId = 0;
};
