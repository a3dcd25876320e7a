/*
 * Runs per-frame node updates and timed callbacks. Each update() serves the nodes first and the
 * timers second, skipping paused entries. Removal just marks an entry, and compact() erases it
 * later: at once when idle, or at the end of the frame while update() is walking the lists. That
 * delay lets callbacks schedule and unschedule freely.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

// Timers are owned through raw pointers, so those not yet compacted are freed here.
Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    // A second request for a listed target does nothing, and its paused argument is ignored.
    for (auto& u : updates_)
        if (u.target == target && !u.removed)
            return;
    updates_.push_back({target, paused});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u.target == target)
            u.removed = true;
    needsCompact_ = true;
    if (!updating_)
        compact();
}

// Skips marked timers, so a replaced timer and its successor can share a key until compaction.
Scheduler::Timer* Scheduler::findTimer(Node* target, const std::string& key) const {
    for (Timer* t : timers_)
        if (!t->removed && t->target == target && t->key == key)
            return t;
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (Timer* old = findTimer(target, key)) {
        // Marked and not deleted, because the old timer may be the one whose callback is running
        // now.
        old->removed = true;
        needsCompact_ = true;
    }
    timers_.push_back(new Timer{target, key, std::move(callback), std::max(0.0f, interval), repeat, delay});
    // A positive delay replaces the interval for the first run: delay 2 with interval 0.5 fires at
    // 2, 2.5 and 3 seconds.
    timers_.back()->usedDelay = delay > 0;
    timers_.back()->paused = paused;
    // A timer added before this frame's timer pass sits that pass out, so it is not charged for
    // time before it existed.
    timers_.back()->startsNextFrame = inFrame_;
    if (!updating_ && needsCompact_)
        compact();
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) {
        t->removed = true;
        needsCompact_ = true;
        if (!updating_)
            compact();
    }
}

bool Scheduler::isScheduled(Node* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Timer* t : timers_)
        if (t->target == target)
            t->removed = true;
    for (auto& u : updates_)
        if (u.target == target)
            u.removed = true;
    needsCompact_ = true;
    if (!updating_)
        compact();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) t->removed = true;
    for (auto& u : updates_) u.removed = true;
    needsCompact_ = true;
    if (!updating_)
        compact();
}

// A paused timer keeps its elapsed time and resumes where it stopped.
void Scheduler::pauseTarget(Node* target) {
    for (Timer* t : timers_)
        if (t->target == target)
            t->paused = true;
    for (auto& u : updates_)
        if (u.target == target)
            u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Timer* t : timers_)
        if (t->target == target)
            t->paused = false;
    for (auto& u : updates_)
        if (u.target == target)
            u.paused = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // The count is fixed up front and entries are reached by index, since a node's update may
    // append to the list and move its storage.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || updates_[i].paused)
            continue;
        // Keeps the node alive if its own update drops the last other reference.
        RefPtr<Node> guard(updates_[i].target);
        guard->update(dt);
    }
    // Those scheduled from here on lie past the count and wait for the next frame anyway.
    inFrame_ = false;
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i];
        if (t->removed || t->paused)
            continue;
        if (t->startsNextFrame) {
            t->startsNextFrame = false;
            continue;
        }
        t->elapsed += dt;
        float due = t->usedDelay ? t->delay : t->interval;
        // The small tolerance stops rounding in the summed time from pushing a due run into the
        // next frame.
        if (t->elapsed + Action::kTimeEpsilon < due)
            continue;
        float elapsed = static_cast<float>(t->elapsed);
        // The excess carries over. With interval 0.1 and 0.35 elapsed, this leaves 0.25 and the
        // remainder below leaves 0.05. A zero interval keeps nothing and fires every frame.
        t->elapsed = due > 0 ? std::max(0.0, t->elapsed - due) : 0.0;
        // A timer shorter than a frame fires once a frame; what it cannot catch up on is dropped, so
        // each call is told only the time since the one before.
        if (t->interval > 0 && t->elapsed >= t->interval)
            t->elapsed = std::fmod(t->elapsed, double(t->interval));
        t->usedDelay = false;
        // The repeat count excludes the first run, so repeat 2 allows three calls.
        ++t->timesRun;
        // The last run removes the timer first, so a call-back may schedule the same key anew.
        if (t->repeat != kRepeatForever && t->timesRun > t->repeat) {
            t->removed = true;
            needsCompact_ = true;
        }
        RefPtr<Node> guard(t->target);
        // The copy and the guard keep the function and its target alive even if the call
        // unschedules the timer or releases the node.
        auto callback = t->callback;
        callback(elapsed);
    }
    updating_ = false;
    if (needsCompact_)
        compact();
}

// Deletes marked timers, so it must not run while update() is still looping; callers check
// updating_ first.
void Scheduler::compact() {
    needsCompact_ = false;
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    std::erase_if(timers_, [](Timer* t) {
        if (!t->removed)
            return false;
        delete t;
        return true;
    });
}

}  // namespace engine
