#pragma once
// The short loading scene every game is entered through: a picture and a "loading..." label, then,
// 0.6 s later, the analytics event for an animal game and the game itself in place of this scene.
#include "engine/Layer.h"

// Which kind of scene the loader builds.
enum TargetScenes : int {
    AnimalGameScene = 1,
    MazeScene = 4,
    CastleScene = 9,
};

class LoadingLayer : public engine::Scene {
  public:
    // A built loading scene for the identifiers, to be handed at once to the director's replace.
    static engine::RefPtr<LoadingLayer> initWithTargetLayer(TargetScenes targetScene, int wayToInToLayer);
    // True for the game identifiers of the eight animal games.
    static bool isAnimalGameId(int wayToInToLayer);

    bool initLayer(TargetScenes targetScene, int wayToInToLayer);
    // Builds the target scene and shows it in place of this one.
    void ReplaceMySecene();

  private:
    void replaceWithAnimalGame();
    void replaceWithPuzzle();
    // No game to open: the back key leads to the main screen instead of nowhere.
    void offerTheWayBack();

    TargetScenes targetScene = AnimalGameScene;
    int wayToInToLayer = 0;
};
