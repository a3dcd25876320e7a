// The window player where no window can be shown: one line that names the ways to run without a
// display, and exit code 2, instead of playing unseen on SDL's offscreen driver until killed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Harness.h"
#include "XSession.h"

using namespace tuffles::testing;

namespace {

// A player that hangs is ended by `timeout` with this code, well before ctest's own limit.
constexpr const char* kHangLimit = "30";
constexpr int kTimedOut = 124;

struct PlayerRun {
    int code = -1;
    std::string err;
};

PlayerRun runPlayer(const std::string& environment, const std::string& arguments) {
    TempDir writable;
    const std::string command = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY " + environment +
                                " timeout " + kHangLimit + " " + TUFFLES_BIN + " --writable " +
                                writable.path() + " " + arguments + " 2>&1 >/dev/null";
    PlayerRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) run.err += buffer;
        int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// A display number no X server listens on.
std::string deadDisplay() {
    for (int n = 900;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
}

}  // namespace

TEST(Display, WithoutAUsableDisplayThePlayerSaysWhatToRunInsteadAndExits2) {
    struct Case {
        const char* what;
        std::string environment;
        std::string arguments;
        const char* named;  // what the line must name as the cause
    };
    const Case cases[] = {
        {"no DISPLAY", "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a dead DISPLAY", "DISPLAY=" + deadDisplay(), "--open lion", "DISPLAY=:"},
        {"a dead WAYLAND_DISPLAY", "WAYLAND_DISPLAY=tuffles-none XDG_RUNTIME_DIR=/tmp", "",
         "WAYLAND_DISPLAY=tuffles-none"},
        {"--check-display with a dead DISPLAY", "DISPLAY=" + deadDisplay(), "--check-display", "DISPLAY=:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerRun run = runPlayer(c.environment, c.arguments);
        ASSERT_NE(run.code, kTimedOut) << "the player kept running";
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const char* named : {c.named, "--headless", "scripts/play"})
            EXPECT_NE(run.err.find(named), std::string::npos) << named << " in: " << run.err;
    }
}

TEST(Display, CheckDisplayAnswersZeroWhereAWindowCanBeShown) {
    ASSERT_TRUE(onPath("Xvfb")) << "scripts/install-deps installs xvfb";
    std::unique_ptr<Child> xserver;
    const std::string display = startXvfb(xserver);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const PlayerRun run = runPlayer("DISPLAY=" + display, "--check-display");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}
