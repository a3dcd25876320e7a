// tuffles-preload-list PACK_DIR OUT_FILE: writes the preload list of the pack, the pictures each scene
// asks for while it is built and in its first second, found by building every game of the game table
// (and the main screen) against the pack, headless, a few times with different random draws. The
// loading scene hands its game's list to the texture preloader.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameTable.h"
#include "LoadingLayer.h"
#include "LocalActivity.h"
#include "MainLayer.h"
#include "PreloadList.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/HostCalls.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

// Random draws pick levels and layouts: enough runs to meet every level a game draws from.
constexpr uint32_t kRuns = 16;
constexpr double kFirstSecond = 1.0;
constexpr double kMaxLoadingSeconds = 2.0;

void freshEngine(uint32_t seed) {
    Director::getInstance()->reset();
    ArmatureDataManager::instance().clear();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    AudioEngine::instance().reset();
    Random::instance().seed(seed);
}

std::set<std::string> cachedPictures() {
    auto keys = TextureCache::instance().keys();
    return {keys.begin(), keys.end()};
}

// The pictures that came into the cache from the moment `start` runs until a second after the
// running scene changed.
std::set<std::string> picturesOf(const std::function<void()>& start, uint32_t seed) {
    freshEngine(seed);
    FrameDriver driver;
    start();
    driver.frame();
    std::set<std::string> before = cachedPictures();
    Scene* first = Director::getInstance()->getRunningScene();
    for (unsigned i = 0; i < FrameDriver::framesFor(kMaxLoadingSeconds); ++i) {
        driver.frame();
        if (Director::getInstance()->getRunningScene() != first)
            break;
    }
    driver.advance(kFirstSecond);
    std::set<std::string> added;
    for (const auto& name : cachedPictures())
        if (!before.contains(name))
            added.insert(name);
    return added;
}

// The first frame of `build` is the one that builds the scene, so the cache is read before it.
std::set<std::string> picturesOfFirstScene(const std::function<RefPtr<Scene>()>& build, uint32_t seed) {
    freshEngine(seed);
    FrameDriver driver;
    Director::getInstance()->runWithScene(build());
    driver.advance(kFirstSecond);
    return cachedPictures();
}

// The pictures a scene asks for while it is built, before it runs.
std::set<std::string> picturesOfBuild(const std::function<RefPtr<Scene>()>& build, uint32_t seed) {
    freshEngine(seed);
    RefPtr<Scene> scene = build();
    return cachedPictures();
}

void addEntry(std::string& out, const std::string& key, const std::set<std::string>& pictures) {
    if (out.size() > 2)
        out += ",\n";
    out += "  ";
    appendJsonString(out, key);
    out += ": [";
    bool first = true;
    for (const auto& picture : pictures) {
        out += first ? "" : ", ";
        first = false;
        appendJsonString(out, picture);
    }
    out += "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tuffles-preload-list PACK_DIR OUT_FILE\n");
        return 2;
    }
    const std::string pack = argv[1];
    const std::string path = argv[2];
    FileUtils::instance().setSearchPaths({pack});
    tuffles::LocalActivity host;
    HostCalls::setCurrent(&host.calls());
    setLogEcho(false);

    std::string out = "{\n";
    auto scan = [&](const std::string& key, const std::function<std::set<std::string>(uint32_t)>& run) {
        std::set<std::string> pictures;
        for (uint32_t seed = 0; seed < kRuns; ++seed) pictures.merge(run(seed));
        addEntry(out, key, pictures);
    };
    for (const Game& game : games()) {
        const TargetScenes scene = game.scene;
        const int id = game.wayToInToLayer;
        scan(game.preloadKey, [scene, id](uint32_t seed) {
            return picturesOf(
                [scene, id] { Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(scene, id)); },
                seed);
        });
    }
    if (const Game* first = games().empty() ? nullptr : &games().front())
        scan(kPreloadLoaderKey, [scene = first->scene, id = first->wayToInToLayer](uint32_t seed) {
            return picturesOfBuild([scene, id] { return LoadingLayer::initWithTargetLayer(scene, id); }, seed);
        });
    // The main screen as the way home builds it: without the opening title, which only the first one,
    // built at launch, shows.
    scan(kPreloadMainScreenKey, [](uint32_t seed) {
        isFirstCome = false;
        return picturesOfFirstScene(&MainLayer::scene, seed);
    });
    out += "\n}\n";
    freshEngine(0);
    HostCalls::setCurrent(nullptr);

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream file(path, std::ios::trunc);
    file << out;
    if (!file) {
        std::fprintf(stderr, "tuffles-preload-list: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
