/*
 * Starts the tuffles executable as a child process, waits for it to end and collects what it wrote
 * to files. Both entry points hand an argument list to one fork-and-exec helper; one of them first
 * adds a script, a trace file and a writable folder. Each run has its own temporary folder, so
 * results are read into memory before that folder goes on return.
 */
#include "RunOnce.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tuffles::testing {

namespace {

// Runs the executable with the arguments, standard input from /dev/null and standard error into the
// file; no shell, so no argument is ever read as shell syntax.
int runWith(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<std::string> argv{TUFFLES_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 127 is the status shells use for a command that could not run. _exit skips the exit
        // handlers and buffered output the child copied from the parent.
        if (in < 0 || err < 0)
            _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> pointers;
        for (auto& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A run killed by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int runTuffles(const std::vector<std::string>& args, std::string* stderrText) {
    TempDir dir;
    const std::string err = dir.path() + "/stderr.txt";
    int code = runWith(args, err);
    if (stderrText)
        *stderrText = readFile(err);
    return code;
}

RunOutcome runOnce(const std::vector<std::string>& args, const std::string& script) {
    TempDir dir;
    const std::string trace = dir.path() + "/trace.jsonl";
    std::vector<std::string> all{"--headless", "--script", dir.write("script.txt", script), "--trace", trace};
    // A caller that names its own folder keeps it; the default one is removed with dir on return.
    if (std::find(args.begin(), args.end(), "--writable") == args.end())
        all.insert(all.end(), {"--writable", dir.path() + "/writable"});
    all.insert(all.end(), args.begin(), args.end());
    RunOutcome outcome;
    const std::string err = dir.path() + "/stderr.txt";
    outcome.exitCode = runWith(all, err);
    outcome.stderrText = readFile(err);
    outcome.trace.addLines(readFile(trace));
    return outcome;
}

}  // namespace tuffles::testing
