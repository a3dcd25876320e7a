#pragma once
#include <functional>
#include <string>

#include "Host.h"
#include "Monkey.h"
#include "Options.h"
#include "Script.h"
#include "engine/FrameDriver.h"

namespace tuffles {

// Writes a PNG of the current frame, covered by the movie card while the host plays the intro
// movie; false when it cannot.
using ScreenshotFn = std::function<bool(const std::string& path, bool moviePlaying)>;

// Plays script commands one by one against the library in virtual time, with one finger that
// stays down from one command to the next.
class ScriptPlayer {
  public:
    // Before each frame the player waits for the downloads in flight, so that every answer arrives at
    // the frame after its request, the same on every run.
    ScriptPlayer(Host& host, const Options& options, ScreenshotFn screenshot)
        : host_(host),
          options_(options),
          screenshot_(std::move(screenshot)),
          monkey_(driver_, host_, options.seed.value_or(kDefaultMonkeySeed)) {
        driver_.setWaitsForNetwork(true);
    }
    void run(const Command& command);

  private:
    static constexpr uint32_t kDefaultMonkeySeed = 1;

    engine::FrameDriver driver_;
    Host& host_;
    const Options& options_;
    ScreenshotFn screenshot_;
    Monkey monkey_;
};

// The file a `screenshot NAME` writes: NAME.png, or NAME as given when it already ends in ".png".
std::string screenshotFileName(const std::string& name);

// Plays a script against the library in virtual time; with the script "-", the lines of standard
// input as they arrive. Answers the process exit code.
int runHeadless(const Options& options, ScreenshotFn screenshot);

// Runs already parsed commands (for tests of the runner itself).
void runCommands(const std::vector<Command>& commands, Host& host, const Options& options,
                 const ScreenshotFn& screenshot);

}  // namespace tuffles
