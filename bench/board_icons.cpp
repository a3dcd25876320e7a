// Memory of a run in which the more-apps board is shown 50 times (each time hanging a whole cycle,
// so it changes its picture once more) with a catalogue of 20 product pictures from a loopback
// server: pictures that decode to 256 MB each (8192 a side, a few kilobytes of PNG), or the largest
// ones the board keeps (1024 a side). The counters are the peak and final resident set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "BitmapPng.h"
#include "Harness.h"
#include "TestServer.h"
#include "ZVHttpSingleton.h"
#include "ZVMoreIconLayer.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Settings.h"

using namespace engine;
using namespace tuffles::testing;

namespace {

constexpr int kPictures = 20;
constexpr int kShowings = 50;
// Hanging, rising, changing and dropping once.
constexpr double kCycleSeconds = 17.1;
constexpr int kMaxWaitFrames = 600;
constexpr double kMiB = 1024.0 * 1024.0;

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS").
double statusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

void BM_BoardShown(benchmark::State& state, uint32_t side) {
    for (auto _ : state) {
        CatalogueServer server;
        const std::string picture = bitmapPng(side);
        std::vector<std::string> addresses;
        for (int i = 0; i < kPictures; ++i) {
            std::string name = "p" + std::to_string(i) + ".png";
            server.setPicture(name, Reply{200, picture});
            addresses.push_back(server.pictureUrl(name));
        }
        server.setCatalogue(Reply{200, catalogueJson(addresses)});
        ZVHttpSingleton::purgeInstance();
        Harness h;
        Settings::instance().set("catalogue-url", server.base());
        ZVHttpSingleton* service = ZVHttpSingleton::getInstance();
        for (int i = 0; i < kMaxWaitFrames && (service->isBusy() || HttpClient::getInstance().pendingCount());
             ++i)
            h.frame();
        auto* director = Director::getInstance();
        for (int showing = 0; showing < kShowings; ++showing) {
            auto scene = Scene::create();
            scene->addChild(ZVMoreIconLayer::createTheMoreIcon(), 100);
            if (director->getRunningScene())
                director->replaceScene(scene);
            else
                director->runWithScene(scene);
            h.advance(kCycleSeconds);
        }
        director->replaceScene(Scene::create());
        h.frames(2);
        state.counters["pictures_kept"] = double(service->getIconsArray().size());
        ZVHttpSingleton::purgeInstance();
        Settings::instance().clear();
    }
    state.counters["rss_mib_peak"] = statusMiB("VmHWM");
    state.counters["rss_mib_end"] = statusMiB("VmRSS");
}

BENCHMARK_CAPTURE(BM_BoardShown, bombs_8192, 8192)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BoardShown, largest_kept_1024, 1024)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
