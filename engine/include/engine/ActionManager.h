#pragma once
// Runs the actions of all nodes, each frame, in the order their targets first got an action.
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

    // Steps every action that was running when the frame began; actions added meanwhile wait for
    // the next frame.
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        bool removed = false;
        bool hasHoles = false;
    };
    Entry* find(Node* target) const;
    void dropEntry(Node* target, bool stopActions);
    void compact();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> byTarget_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
