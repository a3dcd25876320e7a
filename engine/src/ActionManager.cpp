/*
 * Steps actions on nodes, with one entry per target found through a map and walked in a list.
 * Removal during a pass leaves empty slots or entries marked removed, and compact clears them once
 * the pass is over, so indexes and entry pointers stay usable while call-backs add and remove. The
 * frame counter decides how much time a new action's first step gets, so beginFrame has to come
 * before the frame's own work; update calls it when nobody else has.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

ActionManager::Entry* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry;
        e->target = target;
        // The flag counts only when the entry is new; a target that already has actions keeps its
        // present pause state.
        e->paused = paused;
        entries_.push_back(e);
        byTarget_[target] = e;
    }
    Action* a = action.get();
    // The slot is stored before the action starts, so the manager already knows the action if
    // starting it calls back in here.
    e->actions.push_back({std::move(action), frame_, updating_});
    a->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Entry* e = find(action->getOriginalTarget());
    if (!e)
        return;
    for (auto& slot : e->actions) {
        if (slot.action.get() == action) {
            // The slot is emptied before stop runs, so a nested call no longer finds the action,
            // while keep holds it alive until stop returns.
            RefPtr<Action> keep = std::move(slot.action);
            slot.action = nullptr;
            e->hasHoles = true;
            needsCompact_ = true;
            keep->stop();
            if (!updating_)
                compact();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e)
        return;
    for (auto& slot : e->actions) {
        if (slot.action && slot.action->getTag() == tag) {
            removeAction(slot.action.get());
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    dropEntry(target, true);
}

void ActionManager::releaseTarget(Node* target) {
    dropEntry(target, false);
}

void ActionManager::dropEntry(Node* target, bool stopActions) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end())
        return;
    Entry* e = it->second;
    byTarget_.erase(it);
    e->removed = true;
    e->target = nullptr;
    // Actions may hold the last reference to objects that remove more actions when they die.
    std::vector<Slot> dying;
    // The swap moves the references into a local that dies at the end of the function, after the
    // map, the flags and the list have been brought up to date.
    dying.swap(e->actions);
    needsCompact_ = true;
    if (stopActions)
        for (auto& slot : dying)
            if (slot.action)
                slot.action->stop();
    if (!updating_)
        compact();
}

void ActionManager::removeAllActions() {
    // The targets are copied first because dropping one can compact entries_ in the middle of the
    // walk.
    std::vector<Node*> targets;
    for (Entry* e : entries_)
        if (!e->removed)
            targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* e = find(target);
    if (!e)
        return nullptr;
    for (auto& slot : e->actions)
        if (slot.action && slot.action->getTag() == tag)
            return slot.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = find(target);
    if (!e)
        return 0;
    return std::count_if(e->actions.begin(), e->actions.end(),
                         [](const Slot& slot) { return slot.action != nullptr; });
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target))
        e->paused = false;
}

void ActionManager::beginFrame() {
    // Further calls in the same frame do nothing until update clears the flag, so the counter
    // rises once per pass.
    if (frameBegun_)
        return;
    frameBegun_ = true;
    ++frame_;
}

void ActionManager::update(float dt) {
    beginFrame();
    updating_ = true;
    // Entries and actions added during the pass are looked at too, and left for the next frame.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->removed || e->paused)
            continue;
        // Keep the target alive while its actions run: a call-back may remove it from its parent.
        RefPtr<Node> guard(e->target);
        for (size_t j = 0; j < e->actions.size() && !e->removed && !e->paused; ++j) {
            const Slot& slot = e->actions[j];
            // With frame_ at 8, an action added after beginFrame carries 8 and gets a step of 0,
            // or is skipped if added during the pass; one carrying 7 gets the full dt.
            const bool startedThisFrame = slot.addedInFrame == frame_;
            if (startedThisFrame && slot.addedDuringPass)
                continue;
            // Own reference: the step may empty the slot or make the vector reallocate, after
            // which slot must not be used.
            RefPtr<Action> action = slot.action;
            if (!action)
                continue;
            action->step(startedThisFrame ? 0 : dt);
            if (e->removed)
                break;
            // The slot is looked up again by index, since the step may have removed this action
            // already.
            if (action->isDone() && j < e->actions.size() && e->actions[j].action == action) {
                action->stop();
                e->actions[j].action = nullptr;
                e->hasHoles = true;
                needsCompact_ = true;
            }
        }
    }
    updating_ = false;
    frameBegun_ = false;
    if (needsCompact_)
        compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    for (Entry* e : entries_) {
        if (e->hasHoles) {
            std::erase_if(e->actions, [](const Slot& slot) { return slot.action == nullptr; });
            e->hasHoles = false;
        }
        // An entry left without actions also leaves the map here, before the erase below deletes
        // it.
        if (!e->removed && e->actions.empty()) {
            byTarget_.erase(e->target);
            e->removed = true;
        }
    }
    std::erase_if(entries_, [](Entry* e) {
        if (!e->removed)
            return false;
        delete e;
        return true;
    });
}

}  // namespace engine
