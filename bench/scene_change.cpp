// What a child feels at a scene change, drawn through the GL ES 2 renderer offscreen (Mesa's software
// GL here): the wall time of the frame in which a game's scene is built, of the frame that first
// draws it and of the worst frame in the second after; for every game in the loader's table, for the
// main screen the win screen goes back to, and for the first main screen after the intro movie. Each
// frame counts once the GL has drawn it. From the tap on, frames come at 60 a second as on a device,
// so that work left to other threads has the wall time it has there. The steady drawn frame of each
// scene is measured beside. TUFFLES_BENCH_ASSETS=GAME.apk (or a pack folder or archive) plays from
// there instead of the generated folder, to set reading from an archive beside reading from a folder.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameTable.h"
#include "GlContext.h"
#include "Harness.h"
#include "HugeMap.h"
#include "LoadingLayer.h"
#include "MainLayer.h"
#include "NativeEntry.h"
#include "Navigation.h"
#include "engine/Actions.h"
#include "engine/ArchiveShelf.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLES2Renderer.h"
#include "engine/TMXTiledMap.h"

using namespace engine;

namespace {

constexpr unsigned kFramesPerSecond = 60;
constexpr auto kFrameDuration = std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
constexpr double kSettleSeconds = 2.0;
// Well past the loading scene's 0.6 s.
constexpr unsigned kMaxLoadingFrames = 120;
// A clock past the more-apps board's first day, so that the board hangs as on a real device.
constexpr int64_t kBoardShownClock = 1500703630 + 86400;
constexpr double kMs = 1000.0;
constexpr int kChanges = 10;

// One offscreen GL surface of the design size for the whole program.
tuffles::GlContext* glContext(std::string& why) {
    static std::unique_ptr<tuffles::GlContext> gl =
        tuffles::GlContext::openOffscreen(int(Director::kDesignWidth), int(Director::kDesignHeight), why);
    return gl.get();
}

// A fresh engine with the game's process-wide values as a new process has them, drawing through GL.
class DrawnSession {
  public:
    explicit DrawnSession(tuffles::GlContext& gl) {
        gl.makeCurrent();
        if (const char* assets = std::getenv("TUFFLES_BENCH_ASSETS"))
            FileUtils::instance().setSearchPaths({ArchiveShelf::searchPathFor(assets)});
        WallClock::set(kBoardShownClock);
        curAniIndex = 1;
        isFirstCome = false;
        renderer.setViewportSize(int(Director::kDesignWidth), int(Director::kDesignHeight));
        Director::getInstance()->setRenderer(&renderer);
    }
    ~DrawnSession() {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
        WallClock::set(std::nullopt);
    }

    // Frames as fast as they come, then the GL drained: whatever they left queued in the driver is
    // not paid by the next timed frame.
    void settle() {
        h.advance(kSettleSeconds);
        glFinish();
    }
    // One frame, with whatever happens before it (a touch, a call), in seconds of wall time.
    double timedFrame(const std::function<void()>& before = {}) {
        auto start = std::chrono::steady_clock::now();
        if (before)
            before();
        h.frame();
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A timed frame, then the rest of its 1/60 s as a device's display waits for it: the preloader's
    // worker gets the wall time it has on a device (the loading scene's 0.6 s are 0.6 s).
    double pacedFrame(const std::function<void()>& before = {}) {
        auto start = std::chrono::steady_clock::now();
        double seconds = timedFrame(before);
        std::this_thread::sleep_until(start + kFrameDuration);
        return seconds;
    }
    // The worst of n paced frames.
    double worstOf(unsigned n) {
        double worst = 0;
        for (unsigned i = 0; i < n; ++i) worst = std::max(worst, pacedFrame());
        return worst;
    }

    tuffles::testing::Harness h;
    GLES2Renderer renderer;
};

struct SceneChange {
    double leaveSeconds = 0;  // the frame that left the last scene for the loading scene
    double buildSeconds = 0;
    double firstDrawSeconds = 0;
    double worstAfterSeconds = 0;
};

// Frames until the running scene is another one: the frame before is the one that built it (the
// director takes the new scene over at the start of the next frame, which draws it first).
std::optional<SceneChange> timeChange(DrawnSession& s, const std::function<void()>& start,
                                      unsigned maxFrames) {
    Scene* before = Director::getInstance()->getRunningScene();
    double previous = s.pacedFrame(start);
    for (unsigned i = 0; i < maxFrames; ++i) {
        double t = s.pacedFrame();
        if (Director::getInstance()->getRunningScene() != before) {
            SceneChange change;
            change.buildSeconds = previous;
            change.firstDrawSeconds = t;
            change.worstAfterSeconds = std::max(t, s.worstOf(kFramesPerSecond - 1));
            return change;
        }
        previous = t;
    }
    return std::nullopt;
}

// The machine may be shared: the median beside the worst shows what a load spike added.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void report(benchmark::State& state, const std::vector<SceneChange>& changes) {
    std::vector<double> leaves, builds;
    for (const auto& c : changes) {
        leaves.push_back(c.leaveSeconds);
        builds.push_back(c.buildSeconds);
    }
    double leave = 0, build = 0, firstDraw = 0, worst = 0;
    for (const auto& c : changes) {
        leave = std::max(leave, c.leaveSeconds);
        build = std::max(build, c.buildSeconds);
        firstDraw = std::max(firstDraw, c.firstDrawSeconds);
        worst = std::max(worst, c.worstAfterSeconds);
    }
    if (leave > 0) {
        state.counters["leave_ms_max"] = leave * kMs;
        state.counters["leave_ms_median"] = median(leaves) * kMs;
    }
    state.counters["build_ms_max"] = build * kMs;
    state.counters["build_ms_median"] = median(builds) * kMs;
    state.counters["first_draw_ms_max"] = firstDraw * kMs;
    state.counters["worst_after_ms_max"] = worst * kMs;
}

bool haveGl(benchmark::State& state, tuffles::GlContext*& gl) {
    std::string why;
    gl = glContext(why);
    if (!gl)
        state.SkipWithError(("no GL context: " + why).c_str());
    return gl != nullptr;
}

// From a settled main screen through the loading scene into the game, as a tap on the front animal
// (or on the cave or the castle) goes.
void BM_OpenGame(benchmark::State& state, TargetScenes scene, int gameId) {
    tuffles::GlContext* gl = nullptr;
    if (!haveGl(state, gl))
        return;
    std::vector<SceneChange> changes;
    for (auto _ : state) {
        DrawnSession s(*gl);
        Director::getInstance()->runWithScene(MainLayer::scene());
        s.settle();
        // The tap's frame builds the loading scene; the next one puts it in place of the main screen.
        double leave = s.timedFrame(
            [&] { Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(scene, gameId)); });
        leave = std::max(leave, s.timedFrame());
        auto change = timeChange(s, {}, kMaxLoadingFrames);
        if (!change) {
            state.SkipWithError("the game did not come");
            return;
        }
        change->leaveSeconds = leave;
        state.SetIterationTime(change->buildSeconds);
        changes.push_back(*change);
    }
    report(state, changes);
}

// From a settled game back to a new main screen, as the win screen's home button goes. The game is
// opened alone (as `--open` does) or from a settled main screen, as a child comes to it.
void BM_BackToMainScreen(benchmark::State& state, int gameId, bool fromMainScreen) {
    tuffles::GlContext* gl = nullptr;
    if (!haveGl(state, gl))
        return;
    std::vector<SceneChange> changes;
    for (auto _ : state) {
        DrawnSession s(*gl);
        if (fromMainScreen) {
            Director::getInstance()->runWithScene(MainLayer::scene());
            s.settle();
            Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(AnimalGameScene, gameId));
        } else {
            Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(AnimalGameScene, gameId));
        }
        s.settle();
        auto change = timeChange(
            s, [] { goToMainScreen(); }, 1);
        if (!change) {
            state.SkipWithError("the main screen did not come");
            return;
        }
        state.SetIterationTime(change->buildSeconds);
        changes.push_back(*change);
    }
    report(state, changes);
}

// The application launched, the intro movie played for a while, then its end reported.
void BM_FirstMainScreen(benchmark::State& state) {
    tuffles::GlContext* gl = nullptr;
    if (!haveGl(state, gl))
        return;
    std::vector<SceneChange> changes;
    for (auto _ : state) {
        DrawnSession s(*gl);
        isFirstCome = true;
        NativeEntry::surfaceCreated(int(Director::kDesignWidth), int(Director::kDesignHeight));
        s.settle();
        auto change = timeChange(
            s, [] { NativeEntry::nativePlayMovieEnd(); }, 1);
        if (!change) {
            state.SkipWithError("the main screen did not come");
            return;
        }
        state.SetIterationTime(change->buildSeconds);
        changes.push_back(*change);
    }
    report(state, changes);
}

// The steady drawn frame of a scene, two seconds in.
void BM_DrawnFrame(benchmark::State& state, const std::function<RefPtr<Scene>()>& build) {
    tuffles::GlContext* gl = nullptr;
    if (!haveGl(state, gl))
        return;
    DrawnSession s(*gl);
    Director::getInstance()->runWithScene(build());
    s.settle();
    for (auto _ : state) state.SetIterationTime(s.timedFrame());
    RenderStats stats = s.renderer.lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["opaque_quads"] = stats.opaqueQuads;
    state.counters["nearest_quads"] = stats.nearestQuads;
}

// The largest map the reader takes, standing still, or scrolling a few points every frame.
RefPtr<Scene> hugeMapScene(bool scrolling) {
    static const std::string file =
        bench::writeHugeMap(std::filesystem::temp_directory_path() / "tuffles-bench-huge-map");
    constexpr float kScrollPoints = 3;
    constexpr float kScrollSeconds = 1.0f / kFramesPerSecond;
    auto scene = Scene::create();
    auto map = TMXTiledMap::create(file);
    if (!map)
        return scene;
    map->setPosition(-1000, -1000);
    if (scrolling)
        map->runAction(
            RepeatForever::create(MoveBy::create(kScrollSeconds, Vec2(-kScrollPoints, -kScrollPoints))));
    scene->addChild(map);
    return scene;
}

// Registered at start-up from the table, so each game that lands is measured with no change here.
const bool kRegistered = [] {
    auto add = [](const std::string& name, auto fn) {
        auto* bench =
            benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->UseManualTime();
        // A scene change is timed by its one frame: a fixed number of them, each in a fresh session.
        if (name.rfind("DrawnFrame/", 0) != 0)
            bench->Iterations(kChanges);
    };
    add("FirstMainScreen", [](benchmark::State& state) { BM_FirstMainScreen(state); });
    // The floor: what a frame costs the GL with nothing in it.
    add("DrawnFrame/empty",
        [](benchmark::State& state) { BM_DrawnFrame(state, [] { return Scene::create(); }); });
    add("DrawnFrame/huge-map",
        [](benchmark::State& state) { BM_DrawnFrame(state, [] { return hugeMapScene(false); }); });
    add("DrawnFrame/huge-map-scrolling",
        [](benchmark::State& state) { BM_DrawnFrame(state, [] { return hugeMapScene(true); }); });
    add("DrawnFrame/main",
        [](benchmark::State& state) { BM_DrawnFrame(state, [] { return MainLayer::scene(); }); });
    for (const Game& game : games()) {
        if (!game.isAnimal())
            continue;
        int id = game.wayToInToLayer;
        std::string name = game.eventName;
        add("OpenGame/" + name, [id](benchmark::State& state) { BM_OpenGame(state, AnimalGameScene, id); });
        add("BackToMainScreen/from-" + name,
            [id](benchmark::State& state) { BM_BackToMainScreen(state, id, false); });
        add("BackToMainScreen/via-main-from-" + name,
            [id](benchmark::State& state) { BM_BackToMainScreen(state, id, true); });
        SceneFactory build = game.build;
        if (!build)
            continue;
        add("DrawnFrame/" + name, [build](benchmark::State& state) { BM_DrawnFrame(state, build); });
    }
    for (const Game& puzzle : games()) {
        if (puzzle.isAnimal())
            continue;
        std::string name = "scene" + std::to_string(int(puzzle.scene));
        add("OpenGame/" + name, [id = puzzle.scene](benchmark::State& state) { BM_OpenGame(state, id, 0); });
        add("DrawnFrame/" + name,
            [build = puzzle.build](benchmark::State& state) { BM_DrawnFrame(state, build); });
    }
    return true;
}();

}  // namespace
