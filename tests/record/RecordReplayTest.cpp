// A window session on a real X display (Xvfb), played with synthetic mouse and key events (xdotool),
// recorded with --record and replayed by the headless runner: the replay has the same scene changes,
// sounds and host calls, frame for frame. What is compared never depends on when the events landed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "RunOnce.h"
#include "XSession.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// The test splits this at white space and passes the words on without a shell, so quotes would not
// hold a value together.
constexpr const char* kRecordedOptions = "--open lion --seed 5 --offline";
// Window pixels (the window is 1280 x 768, so design y = 768 - window y).
constexpr const char* kSweetDrag =
    "mousemove --window %s 150 598 mousedown 1 sleep 0.05 mousemove --window %s 400 500 sleep 0.05 "
    "mousemove --window %s 700 420 sleep 0.05 mousemove --window %s 960 388 sleep 0.05 mouseup 1";
constexpr const char* kBackButtonClick = "mousemove --window %s 64 77 click 1";

// Each search starts again at the front, so the window id must not hold "%s" itself or the loop
// would not end.
std::string withWindow(const char* pattern, const std::string& window) {
    std::string out = pattern;
    for (size_t at; (at = out.find("%s")) != std::string::npos;) out.replace(at, 2, window);
    return out;
}

// The events a replay must reproduce: scene changes, sounds and host calls.
std::vector<std::string> observable(const std::string& trace) {
    std::vector<std::string> kept;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        TraceEvent e;
        e.json.Parse(line.c_str());
        const std::string ev = e.ev();
        // Whole lines are kept, so every field in them must match in the comparison, not only the
        // kind of event. Other kinds may differ freely.
        if (ev == "scene" || ev == "effect" || ev == "music" || ev == "host" || ev == "native")
            kept.push_back(line);
    }
    return kept;
}

// This finds the text anywhere, not just as a full line; callers put "\n" in front to tie it to
// the start of a line.
bool hasLine(const std::string& trace, const std::string& part) {
    return trace.find(part) != std::string::npos;
}

}  // namespace

TEST(RecordReplay, AWindowSessionReplaysHeadlessWithTheSameScenesSoundsAndHostCalls) {
    ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
    TempDir dir;
    const std::string recording = dir.path() + "/session.txt", windowTrace = dir.path() + "/window.jsonl";
    const std::string writable = dir.path() + "/writable/";

    std::unique_ptr<Child> xserver;
    const std::string display = startXvfb(xserver);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    std::vector<std::string> args{TUFFLES_BIN};
    std::istringstream options(kRecordedOptions);
    for (std::string word; options >> word;) args.push_back(word);
    args.insert(args.end(), {"--writable", writable, "--record", recording, "--trace", windowTrace});
    Child player(args, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"});

    ASSERT_TRUE(waitFor([&] { return hasLine(readFile(windowTrace), R"("layer":"TuffleLionlayer")"); }))
        << readFile(windowTrace);
    const std::string window = findPlayerWindow(display);
    ASSERT_FALSE(window.empty());

    const std::string title = xdotool(display, "getwindowname " + window);
    for (const char* key : {"Esc/Backspace: back", "F1: node frames", "F12: screenshot"})
        EXPECT_NE(title.find(key), std::string::npos) << "the window title lists the keys: " << title;

    xdotool(display, withWindow(kSweetDrag, window));
    // The overlay on, and a screenshot of it into the writable folder.
    xdotool(display, "key --window " + window + " F1 F12");
    ASSERT_TRUE(waitFor([&] {
        for (const auto& entry : fs::directory_iterator(writable))
            if (entry.path().extension() == ".png")
                return readFile(entry.path().string()).rfind("\x89PNG", 0) == 0;
        return false;
    })) << "F12 writes a screenshot";
    xdotool(display, withWindow(kBackButtonClick, window));
    ASSERT_TRUE(waitFor([&] { return hasLine(readFile(windowTrace), R"("layer":"MainLayer","fade")"); }))
        << "the back button leads home\n"
        << readFile(windowTrace);
    ASSERT_EQ(player.stop(), 0) << "closing the window ends the player cleanly";

    // The recording names the command that replays it, as it runs pasted at the project's root.
    const std::string script = readFile(recording);
    const std::string marker = "#   ";
    const auto at = script.find(marker);
    ASSERT_NE(at, std::string::npos) << script;
    const std::string replay = script.substr(at + marker.size(), script.find('\n', at) - at - marker.size());
    const std::string program = fs::path(TUFFLES_PROGRAM).lexically_relative(TUFFLES_SOURCE_ROOT).string();
    ASSERT_EQ(replay.rfind(program + " --headless ", 0), 0u) << "this build's program: " << replay;
    EXPECT_NE(replay.find(" --writable " + dir.path()), std::string::npos)
        << "the session's own writable folder: " << replay;
    // A cross-built program is started through its emulator's launcher, as this machine cannot run
    // it directly; the rest of the line is run as pasted.
    const std::string runnable =
        TUFFLES_BIN == std::string(TUFFLES_PROGRAM) ? replay : TUFFLES_BIN + replay.substr(program.size());
    const std::string replayTrace = dir.path() + "/replay.jsonl";
    const std::string command =
        "cd " + std::string(TUFFLES_SOURCE_ROOT) + " && " + runnable + " >" + replayTrace + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::string> inWindow = observable(readFile(windowTrace));
    const std::vector<std::string> replayed = observable(readFile(replayTrace));
    EXPECT_EQ(replayed, inWindow) << "recording:\n" << script;
    EXPECT_TRUE(hasLine(script, "\ndown ") && hasLine(script, "\nmove ") && hasLine(script, "\nup "))
        << script;
    EXPECT_TRUE(hasLine(readFile(replayTrace), R"("layer":"MainLayer","fade")"));
}
