#include "HeadlessRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "OpenTarget.h"
#include "TraceOutput.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace tuffles {

std::string screenshotFileName(const std::string& name) {
    constexpr std::string_view kSuffix = ".png";
    bool hasSuffix = name.size() >= kSuffix.size() &&
                     name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return hasSuffix ? name : name + std::string(kSuffix);
}

void runCommands(const std::vector<Command>& commands, Host& host, const Options& options,
                 const ScreenshotFn& screenshot) {
    engine::FrameDriver driver;
    driver.setWaitsForNetwork(true);
    auto* director = engine::Director::getInstance();
    auto point = [](const Command& c, size_t i) {
        return engine::Vec2(static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1]));
    };
    for (const Command& c : commands) {
        switch (c.kind) {
            case CommandKind::Wait: driver.advance(c.numbers[0]); break;
            case CommandKind::Frames: driver.frames(static_cast<unsigned>(c.numbers[0])); break;
            case CommandKind::Down:
                driver.touchDown(point(c, 0));
                driver.frame();
                break;
            case CommandKind::Move:
                driver.touchMove(point(c, 0));
                driver.frame();
                break;
            case CommandKind::Up:
                driver.touchUp(point(c, 0));
                driver.frame();
                break;
            case CommandKind::Cancel:
                driver.touchCancel(point(c, 0));
                driver.frame();
                break;
            case CommandKind::Tap: driver.tap(point(c, 0)); break;
            case CommandKind::Drag: driver.drag(point(c, 0), point(c, 2), c.numbers[4]); break;
            case CommandKind::Back: driver.backKey(); break;
            case CommandKind::MovieEnd: host.movieEnd(); break;
            case CommandKind::QuitConfirm: host.quitConfirm(); break;
            case CommandKind::QuitCancel: host.quitCancel(); break;
            case CommandKind::Background: host.background(); break;
            case CommandKind::Foreground: host.foreground(); break;
            case CommandKind::SurfaceLost: host.surfaceLost(); break;
            case CommandKind::NetworkOn: host.setNetwork(true); break;
            case CommandKind::NetworkOff: host.setNetwork(false); break;
            case CommandKind::Dump:
                engine::trace("tree",
                              {{"root", engine::TraceValue::raw(engine::FrameDriver::treeJson(director->getRunningScene()))}});
                break;
            case CommandKind::Screenshot: {
                if (options.screenshots.empty() || !screenshot) {
                    engine::log("screenshot %s skipped: no --screenshots folder", c.name.c_str());
                    break;
                }
                std::filesystem::create_directories(options.screenshots);
                std::string path =
                    (std::filesystem::path(options.screenshots) / screenshotFileName(c.name)).string();
                if (!screenshot(path)) engine::log("screenshot %s could not be written", path.c_str());
                break;
            }
        }
    }
}

int runHeadless(const Options& options, ScreenshotFn screenshot) {
    std::ifstream in(options.script);
    if (!in) {
        std::fprintf(stderr, "tuffles: cannot read script %s\n", options.script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript script = parseScript(text.str());
    if (script.error) {
        std::fprintf(stderr, "tuffles: %s:%d: %s\n", options.script.c_str(), script.error->line,
                     script.error->message.c_str());
        return 2;
    }

    TraceOutput traceOutput;
    if (std::string why; !traceOutput.open(options.trace, why)) {
        std::fprintf(stderr, "tuffles: %s\n", why.c_str());
        return 2;
    }

    applyOptions(options);
    HostSetup setup;
    // A game opened directly skips the intro movie, as the window player does.
    setup.movieEndsAtOnce = !options.open.empty();
    auto host = makeHost(options, std::move(setup));
    host->launch();
    if (const OpenTarget* target = findOpenTarget(options.open))
        openGame(*target);
    runCommands(script.commands, *host, options, screenshot);
    return 0;
}

}  // namespace tuffles
