#pragma once
// The tuffles command line.
#include <cstdint>
#include <optional>
#include <string>

namespace tuffles {

struct Options {
    std::string assets;
    std::string writable;
    std::optional<uint32_t> seed;
    std::optional<int64_t> clock;
    std::string catalogueUrl;
    bool offline = false;
    std::string open;    // the game to start in, empty for the main screen
    std::string record;  // the window player writes the session as a script here
    bool headless = false;
    bool checkDisplay = false;  // only answers whether the window can be shown here
    std::string script;
    std::string trace;  // file, "-" for standard output, empty for none
    std::string screenshots;
    std::string audio;  // the session's sound track (WAV) is mixed into this file
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
    bool help = false;
};
ParsedOptions parseOptions(int argc, char** argv);
// The synopsis, shown with a command-line error.
const char* usage();
// --help: every option, every script command with its arguments, the window player's keys.
std::string helpText();

// The headless command that replays a recorded script with the options that shaped the session, as
// it runs when pasted at the project's root (this build's program, paths from the root).
std::string replayCommandLine(const Options& options, const std::string& script);

// Empty when the folder, or the archive's assets/ folder, holds an asset pack; otherwise the one line
// that says what is wrong.
std::string assetFolderProblem(const std::string& folder);

// Search paths, writable folder, seed, clock and settings, as the options say.
void applyOptions(const Options& options);

}  // namespace tuffles
