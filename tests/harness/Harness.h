#pragma once
// Plays the library in virtual time for tests: a fresh engine per harness, frames of 1/60 s, a finger,
// the back key, node look-ups, and the trace of everything that happened. The host is the desktop's
// stand-in for the activity, so host calls show as `host` events.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LocalActivity.h"
#include "TraceLog.h"
#include "engine/FrameDriver.h"
#include "engine/Node.h"

namespace tuffles::testing {

// A worker thread counts no frames: what it does is waited for in wall time, polling, for at most
// this long, so a worker that never delivers fails the test at once instead of hanging it.
inline constexpr std::chrono::seconds kWorkerLimit{10};
template <class Condition>
[[nodiscard]] bool waitForWorker(Condition condition, std::chrono::milliseconds limit = kWorkerLimit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A fresh temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes a file below the folder (creating folders) and answers its full path.
    std::string write(const std::string& relative, const std::string& contents) const;

  private:
    std::string path_;
};

// The asset pack the tests play: $TUFFLES_TEST_ASSETS when set (the variant pack, say), else the
// pack the build generated.
const char* testAssetDir();

class Harness {
  public:
    // Search paths: the generated asset pack, then any extra folders.
    explicit Harness(std::vector<std::string> extraSearchPaths = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::FrameDriver& driver() { return driver_; }
    void frame() { driver_.frame(); }
    void frames(unsigned n) { driver_.frames(n); }
    void advance(double seconds) { driver_.advance(seconds); }
    void tap(float x, float y) { driver_.tap({x, y}); }
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds) { driver_.drag(from, to, seconds); }
    void down(float x, float y) { driver_.touchDown({x, y}); }
    void move(float x, float y) { driver_.touchMove({x, y}); }
    void up(float x, float y) { driver_.touchUp({x, y}); }
    void cancel(float x, float y) { driver_.touchCancel({x, y}); }
    void back() { driver_.backKey(); }
    double now() const;

    // The writable folder of this run: a fresh temporary one, so no test writes into the tree it runs in.
    const TempDir& writable() const { return writable_; }

    // The host activity the game calls: remove or redefine its methods through host().calls().
    LocalActivity& host() { return host_; }
    void setNetwork(bool available) { host_.setNetwork(available); }

    // Nodes of the running scene (depth first, drawing order).
    engine::Node* scene() const;
    engine::Node* findByClass(const std::string& className) const;
    std::vector<engine::Node*> findAll(const std::function<bool(engine::Node*)>& match) const;

    // The trace so far.
    const TraceLog& trace() const { return trace_; }
    const std::deque<TraceEvent>& events() const { return trace_.all(); }
    std::vector<const TraceEvent*> events(const std::string& ev) const { return trace_.events(ev); }
    std::vector<const TraceEvent*> events(const std::string& ev, const char* key,
                                          const std::string& value) const {
        return trace_.events(ev, key, value);
    }
    size_t count(const std::string& ev, const char* key, const std::string& value) const {
        return trace_.count(ev, key, value);
    }
    void clearTrace() { trace_.clear(); }
    std::string traceText() const { return trace_.text(); }

  private:
    TempDir writable_;
    engine::FrameDriver driver_;
    LocalActivity host_;
    TraceLog trace_;
    int sink_ = -1;
};

}  // namespace tuffles::testing
