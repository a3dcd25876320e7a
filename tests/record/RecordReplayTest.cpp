// A window session on a real X display (Xvfb), played with synthetic mouse and key events (xdotool),
// recorded with --record and replayed by the headless runner: the replay has the same scene changes,
// sounds and host calls, frame for frame. What is compared never depends on when the events landed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "RunOnce.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// Generous: a loaded machine draws slowly, and the test only waits for what it needs.
constexpr std::chrono::seconds kPatience{120};
constexpr std::chrono::milliseconds kPollStep{50};
constexpr const char* kRecordedOptions = "--open lion --seed 5 --offline";
// Window pixels (the window is 1280 x 768, so design y = 768 - window y).
constexpr const char* kSweetDrag =
    "mousemove --window %s 150 598 mousedown 1 sleep 0.05 mousemove --window %s 400 500 sleep 0.05 "
    "mousemove --window %s 700 420 sleep 0.05 mousemove --window %s 960 388 sleep 0.05 mouseup 1";
constexpr const char* kBackButtonClick = "mousemove --window %s 64 77 click 1";

bool onPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// A child process of this test, ended with SIGTERM when it is not waited for.
class Child {
  public:
    Child(std::vector<std::string> args, const std::vector<std::string>& env, int keepFd = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            if (keepFd < 0)
                dup2(null, 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // SIGTERM, then the exit code.
    int stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// Xvfb on a free display; the display name, or empty when it did not start.
std::string startXvfb(std::unique_ptr<Child>& server) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    server =
        std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                                         "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                                std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) > 0 &&
           read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

std::string xdotool(const std::string& display, const std::string& arguments) {
    std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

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
        if (ev == "scene" || ev == "effect" || ev == "music" || ev == "host" || ev == "native")
            kept.push_back(line);
    }
    return kept;
}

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
    Child player(args, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});

    ASSERT_TRUE(waitFor([&] { return hasLine(readFile(windowTrace), R"("layer":"TuffleLionlayer")"); }))
        << readFile(windowTrace);
    std::string window;
    ASSERT_TRUE(waitFor([&] {
        std::istringstream found(xdotool(display, "search --name '^tuffles'"));
        return static_cast<bool>(found >> window);
    }));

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

    // The recording names the command that replays it.
    const std::string script = readFile(recording);
    const std::string marker = "#   tuffles ";
    const auto at = script.find(marker);
    ASSERT_NE(at, std::string::npos) << script;
    std::string replay = script.substr(at + marker.size(), script.find('\n', at) - at - marker.size());
    const std::string toStdout = " --trace -";
    ASSERT_EQ(replay.substr(replay.size() - toStdout.size()), toStdout) << replay;
    replay.resize(replay.size() - toStdout.size());
    const std::string replayTrace = dir.path() + "/replay.jsonl";
    const std::string command = "cd " + dir.path() + " && " + TUFFLES_BIN + " " + replay + " --trace " +
                                replayTrace + " --writable " + dir.path() + "/replay-writable 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::string> inWindow = observable(readFile(windowTrace));
    const std::vector<std::string> replayed = observable(readFile(replayTrace));
    EXPECT_EQ(replayed, inWindow) << "recording:\n" << script;
    EXPECT_TRUE(hasLine(script, "\ndown ") && hasLine(script, "\nmove ") && hasLine(script, "\nup "))
        << script;
    EXPECT_TRUE(hasLine(readFile(replayTrace), R"("layer":"MainLayer","fade")"));
}
