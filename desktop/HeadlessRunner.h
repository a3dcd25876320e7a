#pragma once
#include <functional>
#include <string>

#include "Host.h"
#include "Options.h"
#include "Script.h"

namespace tuffles {

// Writes a PNG of the current frame; false when it cannot.
using ScreenshotFn = std::function<bool(const std::string& path)>;

// The file a `screenshot NAME` writes: NAME.png, or NAME as given when it already ends in ".png".
std::string screenshotFileName(const std::string& name);

// Plays a script against the library in virtual time. Answers the process exit code.
int runHeadless(const Options& options, ScreenshotFn screenshot);

// Runs already parsed commands (for tests of the runner itself).
void runCommands(const std::vector<Command>& commands, Host& host, const Options& options,
                 const ScreenshotFn& screenshot);

}  // namespace tuffles
