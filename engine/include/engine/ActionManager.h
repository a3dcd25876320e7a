#pragma once
// Runs the actions of all nodes, each frame, in the order their targets first got an action.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"

namespace engine {

class ActionManager {
  public:
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    // Removing an action stops it: it does nothing more, even later in the frame it is removed in, and
    // actions that change a node for a while (blinks, frame animations) put it back as they found it.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // Drops the actions of a node that is being destroyed, without stopping them: stopping may touch it.
    void releaseTarget(Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The frame's own work begins: actions added from now on (the incoming scene entering, tasks,
    // updates, timers) start at this frame's time, so their time runs from the next frame on.
    // Whatever was added before (a scene's build, touches and calls between frames) is stepped by
    // this frame.
    void beginFrame();
    // Steps by dt every action added before the frame began. Those the frame's work added before this
    // pass are shown as they stand at their start (a step of no time: first animation frame, opening
    // call-backs); those added during the pass wait. Begins the frame if beginFrame was not called.
    void update(float dt);

  private:
    struct Slot {
        RefPtr<Action> action;
        uint64_t addedInFrame;
        bool addedDuringPass;
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> actions;
        bool paused = false;
        bool removed = false;
        bool hasHoles = false;
    };
    Entry* find(Node* target) const;
    void dropEntry(Node* target, bool stopActions);
    void compact();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> byTarget_;
    uint64_t frame_ = 0;
    bool frameBegun_ = false;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
