#pragma once
// Random play as a child would: taps mostly on what the running scene shows, drags, touches that
// wander or are cancelled, the back key, the app sent away and back, the drawing surface lost, the
// network coming and going, short pauses. Its choices come from one generator seeded by --seed, so
// a run is the same every time. It answers the host's movie and quit dialog as the device would
// (the movie ends, the child says "no" to quitting), traces a summary after each run, and reports a
// scene the back key cannot leave.
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "Host.h"
#include "engine/FrameDriver.h"
#include "engine/Geometry.h"

namespace tuffles {

class Monkey {
  public:
    // A scene is a trap when the back key was pressed this often and it still runs this long.
    static constexpr double kStuckSeconds = 120;
    static constexpr int kStuckBackPresses = 3;

    // Watches the trace from now on: the host may be asked for a movie before the first run.
    Monkey(engine::FrameDriver& driver, Host& host, uint32_t seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Sends the events (fewer if the app quits), then a `monkey` trace event.
    void run(uint64_t events);

  private:
    enum class Move { TapNode, TapAnywhere, Drag, Wander, Cancel, Back, Away, SurfaceLost, Network, Pause };
    struct Weighted {
        Move move;
        int weight;
    };

    void send(Move move);
    void frames(unsigned n);
    void onTrace(const std::string& line);
    void answerHost();
    void noteLayersShown();
    void watchForTrap();

    float uniform(float from, float to);
    unsigned between(unsigned from, unsigned to);
    engine::Vec2 anywhere();
    // A point inside a visible node of the running scene, or anywhere when none shows.
    engine::Vec2 onSomething();

    engine::FrameDriver& driver_;
    Host& host_;
    std::mt19937 random_;
    bool network_ = true;

    // Seen in the trace since the last look.
    bool movieAsked_ = false;
    bool quitAsked_ = false;
    int sceneChanges_ = 0;
    std::set<std::string> scenesEntered_;

    // The stretch since the running scene last changed.
    double sceneSince_ = 0;
    int backPresses_ = 0;
    bool reported_ = false;
    bool running_ = false;
    int sink_;
};

}  // namespace tuffles
