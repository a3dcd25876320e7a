// The build without a window player: only the headless runner is there.
#include <cstdio>

#include "WindowPlayer.h"

namespace tuffles {

int runWindow(const Options&) {
    std::fprintf(stderr, "tuffles: this build has no window player; use --headless --script FILE\n");
    return 1;
}

ScreenshotFn screenshotFunction() { return {}; }

}  // namespace tuffles
