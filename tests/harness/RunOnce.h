#pragma once
// Runs the real tuffles executable headless once over a script, the way a QA tool does, and reads
// what it left: its exit code, its standard error and its trace.
#include <string>
#include <vector>

#include "Harness.h"
#include "TraceLog.h"

namespace tuffles::testing {

struct RunOutcome {
    // The exit code; -1 when the runner did not exit by itself.
    int exitCode = -1;
    std::string stderrText;
    TraceLog trace;
};

// `tuffles --headless --script SCRIPT --trace FILE ARGS…`, from a fresh temporary folder that holds
// the script, the trace and, unless the arguments name one, the writable folder.
RunOutcome runOnce(const std::vector<std::string>& args, const std::string& script);
// Runs tuffles with exactly these arguments (none added), standard input empty; answers the exit
// code, and standard error into `stderrText` when given.
int runTuffles(const std::vector<std::string>& args, std::string* stderrText = nullptr);

// A whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace tuffles::testing
