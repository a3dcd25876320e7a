/*
 * Plays a script against the library without a player, turning each command into touches and
 * frames on the frame driver or into calls on the host. runHeadless() checks its inputs, sets up
 * the trace and the sound track, launches the host and then feeds a ScriptPlayer, either from a
 * script parsed in full or line by line from standard input. One player serves the whole run,
 * because the finger, the virtual time and the monkey's random sequence carry over from one
 * command to the next.
 */
#include "HeadlessRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "OpenTarget.h"
#include "TraceOutput.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/OpenAlAudio.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kTree;

namespace tuffles {

// The length is tested first because size() is unsigned: for a name shorter than the suffix the
// subtraction would wrap round. The match is case sensitive, so "shot" gives "shot.png",
// "shot.png" stays as it is and "shot.PNG" gives "shot.PNG.png".
std::string screenshotFileName(const std::string& name) {
    constexpr std::string_view kSuffix = ".png";
    bool hasSuffix = name.size() >= kSuffix.size() &&
                     name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return hasSuffix ? name : name + std::string(kSuffix);
}

void ScriptPlayer::run(const Command& c) {
    auto* director = engine::Director::getInstance();
    // Reads the coordinates at i and i + 1 without a check, so the command must already carry as
    // many numbers as its kind needs.
    auto point = [](const Command& c, size_t i) {
        return engine::Vec2(static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1]));
    };
    switch (c.kind) {
        case CommandKind::Wait:
            driver_.advance(c.numbers[0]);
            break;
        case CommandKind::Frames:
            driver_.frames(static_cast<unsigned>(c.numbers[0]));
            break;
        case CommandKind::Down:
            // The four single touch commands each play one frame after the touch, so the game has
            // run on it before the next command comes.
            driver_.touchDown(point(c, 0));
            driver_.frame();
            break;
        case CommandKind::Move:
            driver_.touchMove(point(c, 0));
            driver_.frame();
            break;
        case CommandKind::Up:
            driver_.touchUp(point(c, 0));
            driver_.frame();
            break;
        case CommandKind::Cancel:
            driver_.touchCancel(point(c, 0));
            driver_.frame();
            break;
        case CommandKind::Tap:
            driver_.tap(point(c, 0));
            break;
        case CommandKind::Drag:
            // The numbers are the start point at 0 and 1, the end point at 2 and 3, and the
            // duration in seconds at 4.
            driver_.drag(point(c, 0), point(c, 2), c.numbers[4]);
            break;
        case CommandKind::Back:
            driver_.backKey();
            break;
        case CommandKind::MovieEnd:
            // The host commands ask for no frame of their own here; a script that wants to see the
            // game move on follows them with a wait or frames command.
            host_.movieEnd();
            break;
        case CommandKind::QuitConfirm:
            host_.quitConfirm();
            break;
        case CommandKind::QuitCancel:
            host_.quitCancel();
            break;
        case CommandKind::Background:
            host_.background();
            break;
        case CommandKind::Foreground:
            host_.foreground();
            break;
        case CommandKind::SurfaceLost:
            host_.surfaceLost();
            break;
        case CommandKind::NetworkOn:
            host_.setNetwork(true);
            break;
        case CommandKind::NetworkOff:
            host_.setNetwork(false);
            break;
        case CommandKind::Dump:
            // The tree is JSON already, so it goes in raw and becomes a nested value of the event
            // instead of a quoted string.
            engine::trace(kTree.ev, {{kTree.root, engine::TraceValue::raw(engine::FrameDriver::treeJson(
                                                      director->getRunningScene()))}});
            break;
        case CommandKind::Monkey:
            monkey_.run(static_cast<uint64_t>(c.numbers[0]));
            break;
        case CommandKind::Screenshot: {
            // A screenshot that cannot be taken is only logged, and the script goes on.
            if (options_.screenshots.empty() || !screenshot_) {
                engine::log("screenshot %s skipped: no --screenshots folder", c.name.c_str());
                break;
            }
            // The error code keeps a failure from throwing; if the folder could not be made,
            // writing the picture fails and is logged below.
            std::error_code ec;
            std::filesystem::create_directories(options_.screenshots, ec);
            std::string path =
                (std::filesystem::path(options_.screenshots) / screenshotFileName(c.name)).string();
            if (!screenshot_(path, host_.moviePlaying()))
                engine::log("screenshot %s could not be written", path.c_str());
            break;
        }
    }
}

// One player runs the whole list, so a finger put down by one command is still down for the next.
void runCommands(const std::vector<Command>& commands, Host& host, const Options& options,
                 const ScreenshotFn& screenshot) {
    ScriptPlayer player(host, options, screenshot);
    for (const Command& c : commands) player.run(c);
}

namespace {

// Runs each line of standard input as it arrives, so a caller can read the trace of one command
// before it sends the next. Answers the exit code.
int runStreamedScript(ScriptPlayer& player) {
    std::string raw;
    // Every line read counts, so the number in an error matches the caller's own count from 1. A
    // line may yield neither an error nor a command, and is then passed over.
    for (int line = 1; std::getline(std::cin, raw); ++line) {
        ParsedLine parsed = parseScriptLine(raw, line);
        if (parsed.error) {
            std::fprintf(stderr, "tuffles: -:%d: %s\n", parsed.error->line, parsed.error->message.c_str());
            // Commands from earlier lines have already run by now, whereas a script file with a
            // bad line is refused before its first command.
            return 2;
        }
        if (parsed.command)
            player.run(*parsed.command);
    }
    return 0;
}

}  // namespace

int runHeadless(const Options& options, ScreenshotFn screenshot) {
    const bool streamed = options.script == "-";
    ParsedScript script;
    // Passing an error code makes the filesystem queries answer false on failure instead of
    // throwing.
    std::error_code ec;
    if (!options.screenshots.empty() && std::filesystem::exists(options.screenshots, ec) &&
        !std::filesystem::is_directory(options.screenshots, ec)) {
        std::fprintf(stderr, "tuffles: --screenshots %s is not a folder\n",
                     quoteForError(options.screenshots).c_str());
        return 2;
    }
    if (!streamed) {
        std::ifstream in(options.script);
        // On some platforms a folder opens as a stream without an error, so it is ruled out
        // separately.
        if (!in || std::filesystem::is_directory(options.script, ec)) {
            std::fprintf(stderr, "tuffles: cannot read script %s\n", quoteForError(options.script).c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = parseScript(text.str());
        if (script.error) {
            std::fprintf(stderr, "tuffles: %s:%d: %s\n", options.script.c_str(), script.error->line,
                         script.error->message.c_str());
            return 2;
        }
    }

    // Locals are destroyed in reverse order, so the trace output declared here outlives the host
    // and the player below.
    TraceOutput traceOutput;
    if (std::string why; !traceOutput.open(options.trace, why)) {
        std::fprintf(stderr, "tuffles: %s\n", why.c_str());
        return 2;
    }

    applyOptions(options);
    // The backend is in place before the launch, so the track also holds the sounds of the start.
    if (!options.audio.empty()) {
        std::string why;
        auto track = engine::OpenAlAudio::openTrackFile(options.audio, why);
        if (!track) {
            std::fprintf(stderr, "tuffles: --audio: %s\n", why.c_str());
            return 2;
        }
        engine::AudioEngine::instance().setBackend(std::move(track));
    }
    HostSetup setup;
    // A game opened directly skips the intro movie, as the window player does.
    setup.movieEndsAtOnce = !options.open.empty();
    auto host = makeHost(options, std::move(setup));
    // The monkey watches the trace from before the launch: the host is asked for the movie then.
    ScriptPlayer player(*host, options, std::move(screenshot));
    host->launch();
    // Comes after the launch because the game is opened in a library that is already running; a
    // null target leaves the normal start as it is.
    if (const Game* target = findOpenTarget(options.open))
        openGame(*target);
    int code = 0;
    if (streamed)
        code = runStreamedScript(player);
    else
        for (const Command& c : script.commands) player.run(c);
    // The sound track's file is complete once its backend is gone.
    engine::AudioEngine::instance().setBackend(nullptr);
    return code;
}

}  // namespace tuffles
