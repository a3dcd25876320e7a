#include "LoadingLayer.h"

#include "GameTable.h"
#include "HostContract.h"
#include "JNItools.h"
#include "Navigation.h"
#include "PreloadList.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr const char* kAnimalActionAtlas = "iPad/Tuffle/image/animalAction.plist";
constexpr const char* kLoadingPicture = "iPad/LoadingLayer/loading.png";
constexpr const char* kLoadingText = "loading...";
constexpr const char* kLoadingFont = "Helvetica-Bold";
constexpr float kLoadingFontSize = 20;
const Color3B kLoadingTextColour{255, 204, 0};
constexpr float kLabelXFraction = 0.63f;
constexpr float kLabelYFraction = 0.54f;
constexpr float kLoadingSeconds = 0.6f;

// When there is no game to open, the loading scene would be a dead end: the back key then leads
// to the main screen.
class LoadingBackKey : public Layer {
  public:
    void keyBackClicked() override {
        setKeypadEnabled(false);
        goToMainScreen();
    }
};

}  // namespace

RefPtr<LoadingLayer> LoadingLayer::initWithTargetLayer(TargetScenes targetScene, int wayToInToLayer) {
    auto loading = makeRef<LoadingLayer>();
    if (!loading->initLayer(targetScene, wayToInToLayer))
        return nullptr;
    return loading;
}

bool LoadingLayer::isAnimalGameId(int wayToInToLayer) {
    return findAnimalGame(wayToInToLayer) != nullptr;
}

bool LoadingLayer::initLayer(TargetScenes target, int gameId) {
    if (!Scene::init())
        return false;
    SpriteFrameCache::instance().addSpriteFramesWithFile(kAnimalActionAtlas);

    Size win = Director::getInstance()->getWinSize();
    if (auto picture = Sprite::create(kLoadingPicture)) {
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setFlipX(true);
        addChild(picture, 0);
    }
    targetScene = target;
    wayToInToLayer = gameId;
    if (auto label = Label::create(kLoadingText, kLoadingFont, kLoadingFontSize)) {
        label->setColor(kLoadingTextColour);
        label->setPosition(kLabelXFraction * win.width, kLabelYFraction * win.height);
        addChild(label, 0);
    }
    runAction(Sequence::create(
        {DelayTime::create(kLoadingSeconds), CallFunc::create([this] { ReplaceMySecene(); })}));
    // The game's pictures are decoded while this scene shows, from its first frame on: by then the
    // scene it replaces is gone with the pictures it alone held, so none of them is missed.
    const Game* game = target == AnimalGameScene ? findAnimalGame(gameId) : findPuzzle(target);
    if (game)
        scheduleOnce("preload", [key = game->preloadKey](float) { preloadPicturesFor(key); }, 0);
    return true;
}

void LoadingLayer::ReplaceMySecene() {
    if (targetScene == AnimalGameScene)
        replaceWithAnimalGame();
    else
        replaceWithPuzzle();
    // The game has taken its pictures. The main screen's come next, for the way home: held where the
    // cache has them, decoded while the game plays where it does not (a game opened first thing).
    preloadPicturesFor(kPreloadMainScreenKey);
}

void LoadingLayer::replaceWithAnimalGame() {
    log("in LoadingLayer::ReplaceMySecene()--b--");
    const Game* game = findAnimalGame(wayToInToLayer);
    if (!game) {
        log("LoadingLayer: no animal game has the id %d", wayToInToLayer);
        offerTheWayBack();
        return;
    }
    JNItools::callJavaStaticStringMathod(hostcontract::kAnalyticsEvent, game->eventName);
    RefPtr<Scene> scene;
    if (game->buildAtLevel)
        scene = game->buildAtLevel(static_cast<int>(random32() & game->levelMask()));
    else if (game->build)
        scene = game->build();
    if (scene)
        Director::getInstance()->replaceScene(scene);
    else {
        log("LoadingLayer: the game %d (%s) is not there yet", game->wayToInToLayer, game->eventName);
        offerTheWayBack();
    }
    log("in LoadingLayer::ReplaceMySecene()--e--");
}

void LoadingLayer::replaceWithPuzzle() {
    const Game* puzzle = findPuzzle(targetScene);
    RefPtr<Scene> scene = puzzle && puzzle->build ? puzzle->build() : nullptr;
    if (scene)
        Director::getInstance()->replaceScene(scene);
    else {
        log("LoadingLayer: the scene %d is not there yet", static_cast<int>(targetScene));
        offerTheWayBack();
    }
}

void LoadingLayer::offerTheWayBack() {
    auto backKey = makeRef<LoadingBackKey>();
    backKey->setKeypadEnabled(true);
    addChild(backKey);
}
