#pragma once
// The maze (scene 4): a tile map wider than the screen in which the lion walks a fixed route on its
// own, stops at five animals in turn for a food question, and reaches Pomby, which sets off the win.
// The child only taps: the introduction panel, the food plates and the back button.
#include <string>
#include <vector>

#include "GameBaseLayer.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

class MazeLayer : public GameBaseLayer {
  public:
    static constexpr const char* kTileMapFile = "iPad/MazeLayer/image/TileMap.tmx";

    static engine::RefPtr<MazeLayer> create();
    static engine::RefPtr<engine::Scene> scene();
    // The map the maze is walked on (another map for a look at the walk on its own).
    explicit MazeLayer(std::string mapFile = kTileMapFile) : mapFile(std::move(mapFile)) {}
    ~MazeLayer() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void keyBackClicked() override;

    void startGame() override;
    void setIsMove();
    bool isPlayerVsAnimal();
    // The tile under a point of the map, rows counted from the top; (-1, -1) outside it.
    engine::Vec2 tileCoordForPosition(engine::Vec2 point);
    void setViewpointCenter(engine::Vec2 point);
    void changeLayer();
    void addParticleSystem();
    void run_Action(const std::string& name, int count, engine::Sprite* sprite);
    void animal_run(const std::string& name, int count, engine::Sprite* sprite, bool flip);
    void lion_win_Action(const std::string& name, int count, engine::Sprite* sprite);
    void auto_play();
    void preloadAudio();
    void unloadAudio();

    // The food questions.
    void addFoodBan();
    void selectAnswer(engine::Ref* sender);
    bool judgeRightOrNo(int answer);
    void animal_Action(const std::string& name, int count, engine::Sprite* sprite, bool isRight, int kind);
    void cat_Action(engine::Sprite* sprite);
    void CrocYes_Action(const std::string& name, int count, engine::Sprite* sprite);
    void animal_wrong_Action(engine::Sprite* sprite, int kind);
    void removeUs(engine::Node* sprite);

  private:
    void addFigures();
    // The happy animation's frames, then the turn, fade and shrink away.
    void vanish(engine::Sprite* sprite, std::vector<engine::RefPtr<engine::SpriteFrame>> frames,
                float secondsPerFrame);

    std::string mapFile;
    engine::TMXTiledMap* tileMap = nullptr;
    engine::TMXLayer* metaLayer = nullptr;
    engine::TMXLayer* backgroundLayer = nullptr;
    engine::Sprite* player = nullptr;
    bool isMove = false;
    bool restartWalk = false;
    std::vector<engine::RefPtr<engine::Sprite>> animalArray;
    int currentTag = -1;
    bool isMeeting = false;
    engine::Menu* foodMenu1 = nullptr;
    engine::Menu* foodMenu2 = nullptr;
};
