#pragma once
// The pieces of a window test on a real X display: a child process ended when the test is done,
// an Xvfb server on a free display, xdotool against it, and waiting for what the test needs.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tuffles::testing {

// Generous: a loaded machine draws slowly, and the tests only wait for what they need.
inline constexpr std::chrono::seconds kXPatience{120};

// A child process of the test, killed when it is not waited for. Its standard input
// is empty and its standard output is dropped unless keepFd >= 0 (that descriptor stays open).
class Child {
  public:
    Child(std::vector<std::string> args, std::vector<std::string> env, int keepFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // SIGTERM, then the exit code.
    int stop();
    // The exit code once the child has ended by itself within the patience, else -1.
    int wait(std::chrono::milliseconds patience = kXPatience);

  private:
    pid_t pid_ = -1;
};

// Xvfb on a free display, with any extra server arguments; the display name (":N"), or empty when
// it did not start.
std::string startXvfb(std::unique_ptr<Child>& server, const std::vector<std::string>& extra = {});

// Runs `xdotool ARGUMENTS` on the display and answers its standard output.
std::string xdotool(const std::string& display, const std::string& arguments);

// The first X window whose title starts with "tuffles", once there is one; empty after the patience.
std::string findPlayerWindow(const std::string& display);

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = kXPatience);

bool onPath(const char* program);

}  // namespace tuffles::testing
