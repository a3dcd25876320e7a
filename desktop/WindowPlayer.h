#pragma once
#include "HeadlessRunner.h"
#include "Options.h"

namespace tuffles {

// Opens the 1280 × 768 window and plays until it is closed. Answers the process exit code.
int runWindow(const Options& options);

// How the headless runner takes screenshots (an offscreen GL context); empty when it cannot.
ScreenshotFn screenshotFunction();

}  // namespace tuffles
