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
    bool headless = false;
    std::string script;
    std::string trace;  // file, "-" for standard output, empty for none
    std::string screenshots;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
    bool help = false;
};
ParsedOptions parseOptions(int argc, char** argv);
const char* usage();

// Search paths, writable folder, seed, clock and settings, as the options say.
void applyOptions(const Options& options);

}  // namespace tuffles
