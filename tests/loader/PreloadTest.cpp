// The loading scene has its game's pictures decoded ahead while it shows: by the frame that builds
// the game they are ready, and the game's first second takes each one it asks for; what is left is
// only what this run's random draws did not ask for.
#include <gtest/gtest.h>

#include <string>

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
using tuffles::testing::waitForWorker;

namespace {

constexpr double kLoadingSeconds = 0.6;
constexpr unsigned kFramesBeforeTheBuild = 34;

TEST(Preload, EveryGameFindsThePicturesItAsksForDecodedAhead) {
    for (const Game& game : games()) {
        SCOPED_TRACE(game.openName);
        Harness h;
        std::vector<std::string> listed = picturesToPreload(game.preloadKey);
        ASSERT_FALSE(listed.empty()) << "the build lists every game of the table";
        Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(game.scene, game.wayToInToLayer));
        h.frames(kFramesBeforeTheBuild);
        Scene* loading = Director::getInstance()->getRunningScene();
        std::vector<std::string> ahead;
        for (const auto& name : listed)
            if (!TextureCache::instance().textureForKey(name))
                ahead.push_back(name);
        const size_t expected = ahead.size();
        ASSERT_TRUE(waitForWorker([&] { return TexturePreloader::instance().readyCount() >= expected; }))
            << "the worker did not decode them ahead";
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
    ASSERT_TRUE(waitForWorker([&] { return TexturePreloader::instance().readyCount() >= ahead; }))
        << "the worker did not decode them ahead";
    const Game& game = games().front();
    auto loading = LoadingLayer::initWithTargetLayer(game.scene, game.wayToInToLayer);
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
    const Game& game = games().front();
    Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(game.scene, game.wayToInToLayer));
    h.advance(kLoadingSeconds + 0.1);
    ASSERT_EQ(dynamic_cast<LoadingLayer*>(Director::getInstance()->getRunningScene()), nullptr)
        << "the game was built";
    size_t ahead = 0;
    for (const auto& name : listed)
        if (!TextureCache::instance().textureForKey(name))
            ++ahead;
    ASSERT_GT(ahead, 0u) << "the game shows every picture of the main screen";
    ASSERT_TRUE(waitForWorker([&] { return TexturePreloader::instance().readyCount() >= ahead; }))
        << "the worker did not decode them ahead";
    auto main = MainLayer::scene();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TexturePreloader::instance().readyCount(), 0u) << "the main screen took every one";
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

}  // namespace
