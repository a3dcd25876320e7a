// The loading scene has its game's pictures decoded ahead while it shows: by the frame that builds
// the game they are ready, and the game's first second takes each one it asks for; what is left is
// only what this run's random draws did not ask for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "GameTable.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "MainLayer.h"
#include "PreloadList.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/TexturePreloader.h"

using namespace engine;
using tuffles::testing::Harness;

namespace {

constexpr double kLoadingSeconds = 0.6;
constexpr unsigned kFramesBeforeTheBuild = 34;

struct Opening {
    std::string name;
    TargetScenes scene;
    int game;
};

std::vector<Opening> everyOpening() {
    std::vector<Opening> out;
    for (const AnimalGame& game : animalGames())
        if (game.build || game.buildAtLevel)
            out.push_back({game.eventName, AnimalGameScene, toInt(game.id)});
    for (const PuzzleGame& puzzle : puzzleGames())
        if (puzzle.build)
            out.push_back({"scene " + std::to_string(int(puzzle.sceneId)), puzzle.sceneId, 0});
    return out;
}

TEST(Preload, EveryGameFindsThePicturesItAsksForDecodedAhead) {
    for (const Opening& opening : everyOpening()) {
        SCOPED_TRACE(opening.name);
        Harness h;
        std::vector<std::string> listed = picturesToPreload(preloadKey(opening.scene, opening.game));
        ASSERT_FALSE(listed.empty()) << "the build lists every game of the table";
        Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(opening.scene, opening.game));
        h.frames(kFramesBeforeTheBuild);
        Scene* loading = Director::getInstance()->getRunningScene();
        std::vector<std::string> ahead;
        for (const auto& name : listed)
            if (!TextureCache::instance().textureForKey(name))
                ahead.push_back(name);
        const size_t expected = ahead.size();
        // The worker has no deadline; the test's time-out bounds it.
        while (TexturePreloader::instance().readyCount() < expected)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.advance(kLoadingSeconds);
        EXPECT_NE(Director::getInstance()->getRunningScene(), loading);
        h.advance(1.0);
        size_t unasked = 0;
        for (const auto& name : ahead)
            if (!TextureCache::instance().textureForKey(name))
                ++unasked;
        EXPECT_LT(unasked, ahead.size()) << "the game asked for none of its listed pictures";
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }
}

TEST(Preload, TheLoadingScenesPicturesAreDecodedWhileTheMainScreenShows) {
    Harness h;
    isFirstCome = false;
    std::vector<std::string> listed = picturesToPreload(kPreloadLoaderKey);
    ASSERT_FALSE(listed.empty()) << "the build lists the loading scene's pictures";
    Director::getInstance()->runWithScene(MainLayer::scene());
    h.frames(1);
    size_t ahead = 0;
    for (const auto& name : listed)
        if (!TextureCache::instance().textureForKey(name))
            ++ahead;
    ASSERT_GT(ahead, 0u) << "the main screen shows none of the loading scene's own pictures";
    // The worker has no deadline; the test's time-out bounds it.
    while (TexturePreloader::instance().readyCount() < ahead)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto loading = LoadingLayer::initWithTargetLayer(AnimalGameScene, toInt(animalGames().front().id));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(TexturePreloader::instance().readyCount(), 0u) << "the loading scene took every one";
    for (const auto& name : listed) EXPECT_NE(TextureCache::instance().textureForKey(name), nullptr) << name;
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

// A game opened first thing (the runner's --open, or a host that starts in a game): the main screen
// has never been built, so its pictures are decoded while the game plays, and the way home takes them.
TEST(Preload, AGameOpenedFirstHasTheMainScreensPicturesReadyForTheWayHome) {
    Harness h;
    isFirstCome = false;
    std::vector<std::string> listed = picturesToPreload(kPreloadMainScreenKey);
    ASSERT_FALSE(listed.empty()) << "the build lists the main screen's pictures";
    const AnimalGame& game = animalGames().front();
    Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(AnimalGameScene, toInt(game.id)));
    h.advance(kLoadingSeconds + 0.1);
    ASSERT_EQ(dynamic_cast<LoadingLayer*>(Director::getInstance()->getRunningScene()), nullptr)
        << "the game was built";
    size_t ahead = 0;
    for (const auto& name : listed)
        if (!TextureCache::instance().textureForKey(name))
            ++ahead;
    ASSERT_GT(ahead, 0u) << "the game shows every picture of the main screen";
    // The worker has no deadline; the test's time-out bounds it.
    while (TexturePreloader::instance().readyCount() < ahead)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto main = MainLayer::scene();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TexturePreloader::instance().readyCount(), 0u) << "the main screen took every one";
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

}  // namespace
