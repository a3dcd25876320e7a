// tuffles: the desktop window player and the headless script runner.
#include <cstdio>

#include "GlContext.h"
#include "HeadlessRunner.h"
#include "Options.h"
#include "WindowPlayer.h"

int main(int argc, char** argv) {
    auto parsed = tuffles::parseOptions(argc, argv);
    if (parsed.help) {
        std::fputs(tuffles::helpText().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tuffles: %s\n%s", parsed.error.c_str(), tuffles::usage());
        return 2;
    }
    if (std::string problem = tuffles::assetFolderProblem(parsed.options.assets); !problem.empty()) {
        std::fprintf(stderr, "tuffles: %s\n", problem.c_str());
        return 2;
    }
    if (!parsed.options.headless) {
        // Before the window opens: a player with nowhere to show its window would play unseen.
        if (std::string problem = tuffles::GlContext::windowDisplayProblem(); !problem.empty()) {
            std::fprintf(stderr, "tuffles: %s\n", problem.c_str());
            return 2;
        }
        if (parsed.options.checkDisplay)
            return 0;
    }
    if (parsed.options.headless)
        return tuffles::runHeadless(parsed.options, tuffles::screenshotFunction());
    return tuffles::runWindow(parsed.options);
}
