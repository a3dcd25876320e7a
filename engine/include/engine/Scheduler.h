#pragma once
// Per-frame updates and interval callbacks of nodes, in the order they were scheduled.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    ~Scheduler();
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(Node* target, const std::string& key) const;
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The frame's own work begins (a scene entering, main-thread tasks, the updates): timers it
    // schedules count their time from the next frame, as those a timer call-back schedules do.
    void beginFrame() { inFrame_ = true; }
    // First every node's update(dt), then the interval callbacks that are due.
    void update(float dt);

  private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned timesRun = 0;
        bool usedDelay = false;
        bool paused = false;
        bool removed = false;
        bool startsNextFrame = false;
    };
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed = false;
    };
    Timer* findTimer(Node* target, const std::string& key) const;
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<Timer*> timers_;
    bool updating_ = false;
    bool needsCompact_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
