/*
 * Runs helper programs for window tests: long-lived ones as a forked Child, short ones through a
 * shell. A Child owns its process until stop() or a successful wait() has reaped it; otherwise the
 * destructor kills it. Waiting on a condition goes through waitFor, which polls every 50 ms until
 * a deadline, while startXvfb blocks on a pipe for the display number that the other helpers then
 * take.
 */
#include "XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunOnce.h"

namespace tuffles::testing {

namespace {

constexpr std::chrono::milliseconds kPollStep{50};

// A child ended by a signal has no exit code and gives -1, the same answer wait() gives when
// patience runs out.
int exitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Child::Child(std::vector<std::string> args, std::vector<std::string> env, int keepFd) {
    pid_ = fork();
    if (pid_ == 0) {
        // putenv keeps the pointer, not a copy; the strings live in this frame until execvp
        // replaces the process.
        for (auto& e : env) putenv(e.data());
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        if (keepFd < 0)
            dup2(null, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached when execvp fails. _exit leaves the parent's buffered output and exit handlers
        // alone, and 127 is the shell's code for a command not found.
        _exit(127);
    }
}

Child::~Child() {
    // SIGKILL: a player blocked in a dialog would not get to the SIGTERM it turns into a quit event.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int Child::stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be reused, so it is forgotten before the destructor could signal
    // it.
    pid_ = -1;
    return exitCode(status);
}

int Child::wait(std::chrono::milliseconds patience) {
    int status = 0;
    // WNOHANG answers 0 while the child runs, so the poll goes on. After a timeout pid_ is kept
    // and the destructor still ends the child.
    bool ended = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, patience);
    if (!ended)
        return -1;
    pid_ = -1;
    return exitCode(status);
}

std::string startXvfb(std::unique_ptr<Child>& server, const std::vector<std::string>& extra) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::vector<std::string> args{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<Child>(args, std::vector<std::string>{}, fds[1]);
    // The parent's write end must be closed, or a server that dies early would never show as end
    // of file on the read end.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // Reads a byte at a time up to the newline, with the full patience for each byte: "99" and a
    // newline become ":99".
    while (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kXPatience).count())) > 0 &&
           read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

std::string xdotool(const std::string& display, const std::string& arguments) {
    // A shell runs this string, so arguments bring their own quoting, as the search pattern in
    // findPlayerWindow does.
    std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string findPlayerWindow(const std::string& display) {
    std::string window;
    waitFor([&] {
        std::istringstream found(xdotool(display, "search --name '^tuffles'"));
        return static_cast<bool>(found >> window);
    });
    return window;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is tried before the deadline is looked at, so it runs at least once even with
    // zero patience.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

bool onPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace tuffles::testing
