/*
 * Checks the loading scene, which shows its picture for 0.6 s, reports an animal game to the host
 * and then replaces itself with the scene asked for. Each test sets up a Harness, starts the
 * loader with a target and a game id, and moves the clock past the delay. The results are read
 * from the running scene and from the recorded host, scene and log events. The remaining tests
 * cover ids without a game and the way out by the back key.
 */
#include <gtest/gtest.h>

#include <string>

#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using tuffles::testing::Harness;

namespace {

constexpr const char* kAnalytics = "sendMSG_UmengEvent";
constexpr double kFrame = 1.0 / 60;

// The event name also serves as the test's suffix, so it must be unique and hold only letters and
// digits. An empty layer class is an empty string, not null, because the test looks at its first
// character.
struct GameCase {
    int id;
    const char* eventName;
    // The layer class of the scene the loader shows; empty while the game is not built yet.
    const char* layerClass;
};

void openLoader(TargetScenes target, int game) {
    Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(target, game));
}

double loadingSceneTime(const Harness& h) {
    auto shown = h.events("scene", "scene", "LoadingLayer");
    // Takes the first loading scene shown, or -1 when there was none.
    return shown.empty() ? -1 : shown.front()->t();
}

std::string runningLayerClass() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() == 0)
        return {};
    // The game's layer is expected as the scene's first child; without a scene or a child the
    // answer is an empty string.
    return scene->getChildren().front()->className();
}

bool logged(const Harness& h, const std::string& text) {
    for (const auto* e : h.events("log"))
        if (e->str("text").find(text) != std::string::npos)
            return true;
    return false;
}

class AnimalGameOpening : public ::testing::TestWithParam<GameCase> {};

}  // namespace

TEST_P(AnimalGameOpening, SendsItsOwnEventOnce0_6SecondsAfterTheLoadingSceneThenShowsTheGame) {
    const GameCase& c = GetParam();
    Harness h;
    openLoader(AnimalGameScene, c.id);
    // The clock stops at 0.55 s, just short of the 0.6 s delay, and then at 1.55 s, well after it.
    h.advance(0.55);
    EXPECT_TRUE(h.events("host", "call", kAnalytics).empty()) << "sent before 0.6 s";
    h.advance(1.0);

    auto sent = h.events("host", "call", kAnalytics);
    ASSERT_EQ(sent.size(), 1u) << h.traceText();
    EXPECT_EQ(sent.front()->str("arg"), c.eventName);
    EXPECT_NEAR(sent.front()->t() - loadingSceneTime(h), 0.6, kFrame + 1e-3);

    // With a class named, that layer must be showing. With none, the loader has to stay on screen
    // and log that the game is not there.
    if (*c.layerClass) {
        EXPECT_EQ(runningLayerClass(), c.layerClass);
        auto shown = h.events("scene", "layer", c.layerClass);
        ASSERT_EQ(shown.size(), 1u);
        // The event goes out first or at the same moment, never after the game is shown.
        EXPECT_GE(shown.front()->t(), sent.front()->t());
    } else {
        EXPECT_EQ(Director::getInstance()->getRunningScene()->className(), "LoadingLayer");
        EXPECT_TRUE(logged(h, "is not there yet")) << h.traceText();
    }
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

// The ids have gaps at 106 and 109, for which there is no game.
INSTANTIATE_TEST_SUITE_P(
    EveryGame, AnimalGameOpening,
    ::testing::Values(GameCase{101, "liongame", "TuffleLionlayer"},
                      GameCase{102, "crocgame", "CrocodileLayer"}, GameCase{103, "doggame", "DogLayer"},
                      GameCase{104, "catgame", "CatLayer"}, GameCase{105, "alpacagame", "AlpacaLayer"},
                      GameCase{107, "mousegame", "MouseLayer"}, GameCase{108, "elegame", "ElephantLayer"},
                      GameCase{110, "wormgame", "TuffleWormlayer"}),
    [](const auto& info) { return std::string(info.param.eventName); });

TEST(LoadingLayer, WritesItsDiagnosticLinesAroundTheAnimalCase) {
    Harness h;
    openLoader(AnimalGameScene, 101);
    // The lines are written when the delay runs out at 0.6 s, so the clock has to pass it.
    h.advance(0.7);
    EXPECT_TRUE(logged(h, "in LoadingLayer::ReplaceMySecene()--b--"));
    EXPECT_TRUE(logged(h, "in LoadingLayer::ReplaceMySecene()--e--"));
}

TEST(LoadingLayer, MazeAndCastleSendNoAnalyticsEvent) {
    for (TargetScenes target : {MazeScene, CastleScene}) {
        Harness h;
        openLoader(target, 0);
        // More than twice the delay, so an event that was only late would be seen as well.
        h.advance(1.5);
        EXPECT_TRUE(h.events("host", "call", kAnalytics).empty()) << "scene " << target;
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }
}

TEST(LoadingLayer, ShowsTheFlippedPictureAndTheLabelAndKeepsTheAtlas) {
    Harness h;
    openLoader(MazeScene, 0);
    h.frame();
    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->className(), "LoadingLayer");

    Sprite* picture = nullptr;
    Label* label = nullptr;
    for (const auto& child : scene->getChildren()) {
        // The label is tried first, so it cannot be taken for the picture even if a label should
        // count as a sprite too.
        if (auto* l = dynamic_cast<Label*>(child.get()))
            label = l;
        else if (auto* s = dynamic_cast<Sprite*>(child.get()))
            picture = s;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->displayName(), "iPad/LoadingLayer/loading.png");
    EXPECT_EQ(picture->getPosition(), Vec2(640, 384));
    EXPECT_TRUE(picture->isFlipX());
    EXPECT_EQ(picture->getZOrder(), 0);

    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "loading...");
    EXPECT_EQ(label->getFontName(), "Helvetica-Bold");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getColor(), Color3B(255, 204, 0));
    // 806.4 is 0.63 of the 1280 width and 414.72 is 0.54 of the 768 height.
    EXPECT_NEAR(label->getPositionX(), 806.4, 1e-3);
    EXPECT_NEAR(label->getPositionY(), 414.72, 1e-3);
    EXPECT_EQ(label->getZOrder(), 0);

    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded("iPad/Tuffle/image/animalAction.plist"));
    h.advance(1.0);
    // Looked up again once the delay is over: opening the next scene must not unload the atlas.
    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded("iPad/Tuffle/image/animalAction.plist"));
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

TEST(LoadingLayer, EachOpeningOfTheSameGameSendsTheEventAgain) {
    Harness h;
    openLoader(AnimalGameScene, 101);
    h.advance(1.0);
    // A scene is already running here, so the loader replaces it. The second opening must send the
    // event just as the first did.
    Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(AnimalGameScene, 101));
    h.advance(1.0);
    EXPECT_EQ(h.count("host", "arg", "liongame"), 2u);
    EXPECT_EQ(h.events("scene", "layer", "TuffleLionlayer").size(), 2u);
}

TEST(LoadingLayer, OnlyTheEightAnimalGamesAreAnimalGameIds) {
    for (int id : {101, 102, 103, 104, 105, 107, 108, 110})
        EXPECT_TRUE(LoadingLayer::isAnimalGameId(id)) << id;
    // Besides the gaps 106 and 109, this tries 100 and 111, the neighbours just outside the range.
    for (int id : {0, 1, 4, 9, 100, 106, 109, 111}) EXPECT_FALSE(LoadingLayer::isAnimalGameId(id)) << id;
}

TEST(LoadingLayer, WithNoGameToOpenTheBackKeyLeadsToTheMainScreen) {
    constexpr int kNoSuchGame = 999;
    Harness h;
    openLoader(AnimalGameScene, kNoSuchGame);
    h.advance(1.0);
    // The delay has passed, but with no game to open the loading scene stays, and the back key is
    // the way out.
    EXPECT_EQ(Director::getInstance()->getRunningScene()->className(), "LoadingLayer");
    h.back();
    // 0.5 s covers the 0.3 s fade, so the loading scene has gone before the key is pressed again.
    h.advance(0.5);
    EXPECT_EQ(runningLayerClass(), "MainLayer");
    auto fades = h.events("scene", "layer", "MainLayer");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_NEAR(fades[0]->num("fade"), 0.3, 1e-6);
    // The key is the loading scene's own: once it has gone, the back key there does nothing more.
    h.back();
    h.advance(0.5);
    EXPECT_EQ(h.events("scene", "layer", "MainLayer").size(), 1u);
}
