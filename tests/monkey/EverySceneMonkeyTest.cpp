// Random play from every scene of the game: the main screen (with its more-apps board), each game
// the loader can build, and each animal game's win screen laid over it. New games are covered as
// soon as the game table can build them. A run passes when it neither crashes nor meets a scene
// the back key cannot leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GameTable.h"
#include "Harness.h"
#include "HeadlessRunner.h"
#include "MainLayer.h"
#include "SKWinLayer.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

constexpr double kEvents = 1500;

// scripts/soak plays longer from each scene.
double eventsToSend() {
    // Unset, empty, non-numeric, zero and negative values all fall back to kEvents, since atof
    // gives 0 for text it can't read. The floor keeps the count whole, because the test looks for
    // it as an integer in the summary: "200.7" sends 200 and expects 200.
    const char* soak = std::getenv("TUFFLES_MONKEY_EVENTS");
    return soak && std::atof(soak) > 0 ? std::floor(std::atof(soak)) : kEvents;
}
constexpr unsigned kSettleFrames = 10;

// scripts/test-arm64 compares whole runs between processors: with TUFFLES_MONKEY_TRACE=DIR each
// case writes its trace to DIR/<case>.jsonl.
std::string traceFileFor(const std::string& scene) {
    const char* folder = std::getenv("TUFFLES_MONKEY_TRACE");
    return folder && *folder ? std::string(folder) + "/" + scene + ".jsonl" : std::string();
}

// Holds a builder and not a built scene, because the list is made while the tests are being
// registered, before a test body has a host running.
struct StartScene {
    std::string name;
    std::function<RefPtr<Scene>()> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const StartScene& scene, std::ostream* out) {
    *out << scene.name;
}

std::vector<StartScene> everyScene() {
    std::vector<StartScene> scenes{{"MainScreen", [] { return MainLayer::scene(); }}};
    for (const Game& game : games()) {
        if (!game.isAnimal()) {
            scenes.push_back({"Puzzle" + std::to_string(static_cast<int>(game.scene)), game.build});
            continue;
        }
        std::vector<std::pair<std::string, std::function<RefPtr<Scene>()>>> builds;
        if (game.build)
            builds.emplace_back(game.eventName, game.build);
        // A game without buildAtLevel skips this loop. One with a plain build and three levels
        // gives four entries here (the plain one, Level0, Level1, Level2), hence eight cases once
        // each gets its Win twin.
        for (int level = 0; game.buildAtLevel && level < game.levelCount; ++level)
            builds.emplace_back(std::string(game.eventName) + "Level" + std::to_string(level),
                                [build = game.buildAtLevel, level] { return build(level); });
        const int id = game.wayToInToLayer;
        for (const auto& entry : builds) {
            const auto& build = entry.second;
            scenes.push_back({entry.first, build});
            // Captured by value: builds is gone after this pass of the loop, while the lambda runs
            // much later, inside the test.
            scenes.push_back({entry.first + "Win", [build, id] {
                                  RefPtr<Scene> scene = build();
                                  auto win = SKWinLayer::create();
                                  win->whichLayerTag(id);
                                  scene->addChild(win, 1000);
                                  return scene;
                              }});
        }
    }
    return scenes;
}

class EverySceneMonkey : public ::testing::TestWithParam<StartScene> {};

TEST_P(EverySceneMonkey, PlaysWithoutCrashOrTrap) {
    // Declared before the host so that it is destroyed after it.
    tuffles::testing::TempDir dir;
    tuffles::Options options;
    options.writable = dir.path() + "/writable";
    options.assets = TUFFLES_ASSET_DIR;
    options.offline = true;
    options.seed = 11;
    tuffles::applyOptions(options);
    std::vector<std::string> stuck, summaries;
    std::ofstream traceFile;
    if (const std::string file = traceFileFor(GetParam().name); !file.empty())
        traceFile.open(file);
    // The sink refers to this body's locals, and matches the raw JSON text, so it depends on the
    // trace writing "ev" with no space after the colon.
    int sink = Trace::instance().addSink([&](const std::string& line) {
        if (traceFile.is_open())
            traceFile << line << '\n';
        if (line.find("\"ev\":\"stuck\"") != std::string::npos)
            stuck.push_back(line);
        if (line.find("\"ev\":\"monkey\"") != std::string::npos)
            summaries.push_back(line);
    });
    auto host = tuffles::makeHost(options);
    host->launch();
    host->movieEnd();
    FrameDriver().frames(kSettleFrames);
    // Built only now, with the host launched and its first frames run, so it replaces a scene flow
    // that is already up.
    RefPtr<Scene> start = GetParam().build();
    ASSERT_TRUE(start);
    Director::getInstance()->replaceScene(start);
    FrameDriver().frames(kSettleFrames);
    const double events = eventsToSend();
    tuffles::runCommands({tuffles::Command{tuffles::CommandKind::Monkey, 1, {events}, {}}}, *host, options,
                         {});
    Trace::instance().removeSink(sink);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(stuck.empty()) << stuck.front();
    ASSERT_EQ(summaries.size(), 1u);
    // The cast drops the decimals that to_string would write for a double: 1500, not 1500.000000.
    EXPECT_NE(summaries[0].find("\"events\":" + std::to_string(static_cast<long>(events))), std::string::npos)
        << summaries[0];
    std::cout << summaries[0] << '\n';
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores; this binds the event names in the game table too.
INSTANTIATE_TEST_SUITE_P(Game, EverySceneMonkey, ::testing::ValuesIn(everyScene()),
                         [](const ::testing::TestParamInfo<StartScene>& info) { return info.param.name; });

}  // namespace
