// Delays, sequences, spawns and repeats. Composed actions drive their parts by time: a part that ends
// within a frame is finished (shown at progress 1, then stopped) and the time left over goes on to what
// follows in the same frame, so instants run exactly once, on the frame where their turn comes.
//
// A part's call-back may stop the action that runs it (stopping clears the target); the composite then
// leaves the rest of the frame alone.
#include <algorithm>

#include "CloneAs.h"
#include "engine/CompositeActions.h"

namespace engine {

using detail::cloneAs;

namespace {

// Works on its own copy, so the caller's list keeps its null entries.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    std::erase(actions, nullptr);
    return actions;
}

// Parts are cloned, not shared, because a running part holds state such as its target and elapsed
// time.
std::vector<ActionPtr> clonesOf(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) copies.push_back(cloneAs<FiniteTimeAction>(a.get()));
    return copies;
}

// The time a finished composite shows: exactly its duration, not a rounded sum of frame steps.
double timeFor(const ActionInterval& action, double elapsed) {
    return action.isDone() ? action.getDuration() : elapsed;
}

// Progress within a part that started at `start` and lasts `length`; never before the part's start
// unless the whole composite is before its own start (eases that dip below zero).
float partProgress(double time, double start, double length, bool first) {
    // For a part that starts at 2 and lasts 4, time 3 gives 0.25. Time 1 would give -0.25, which
    // becomes 0 unless the part is the first.
    double local = (time - start) / length;
    if (!first)
        local = std::max(local, 0.0);
    return static_cast<float>(std::min(local, 1.0));
}

}  // namespace

// DelayTime ---------------------------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration) {
    auto a = makeRef<DelayTime>();
    a->duration_ = std::max(0.0f, duration);
    return a;
}

// Waiting needs no work: the duration alone makes a surrounding sequence hold back what follows.
void DelayTime::update(float /*t*/) {}

RefPtr<Action> DelayTime::clone() const {
    return DelayTime::create(duration_);
}

// Sequence ----------------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
}

// Each part stores the time at which it ends, counted from the start of the sequence. Durations 1,
// 0 and 2 give the ends 1, 1 and 3, so an instant shares the end of the part before it.
RefPtr<Sequence> Sequence::create(const std::vector<ActionPtr>& actions) {
    auto s = makeRef<Sequence>();
    double total = 0;
    for (const auto& a : withoutNulls(actions)) {
        total += std::max(0.0f, a->getDuration());
        s->parts_.push_back({a, total});
    }
    s->duration_ = static_cast<float>(total);
    return s;
}

// No part is started here. Each one starts in advanceTo when its turn comes, after the parts
// before it have finished with the target.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Used when the sequence is driven by frame time; update serves a parent that drives it by
// progress. Both end in advanceTo.
void Sequence::step(float dt) {
    elapsed_ += dt;
    advanceTo(timeFor(*this, elapsed_));
}

void Sequence::update(float t) {
    advanceTo(t == 1 ? double(duration_) : double(t) * duration_);
}

// Finishes every part whose end has been reached, then shows the current one. With ends 1, 1 and
// 3, time 1.5 completes the first part and the instant, and gives the third (1.5 - 1) / 2 = 0.25.
// current_ only moves forward, so a time that runs backwards does not reopen finished parts.
void Sequence::advanceTo(double time) {
    while (target_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].action.get();
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = current_ == 0 ? 0.0 : parts_[current_ - 1].end;
        const double end = parts_[current_].end;
        // The tolerance lets a part end on this frame when rounding leaves the time a hair short
        // of its end.
        if (time + kTimeEpsilon < end) {
            part->update(partProgress(time, start, end - start, current_ == 0));
            return;
        }
        part->update(1);
        if (!target_)
            return;
        // stop() finds the running part through current_ and currentStarted_, so both stay as they
        // are until the part has been stopped.
        part->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// Only a part that was started and not yet finished is stopped; finished ones were stopped in
// advanceTo.
void Sequence::stop() {
    if (currentStarted_ && current_ < parts_.size())
        parts_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

RefPtr<Action> Sequence::clone() const {
    std::vector<ActionPtr> copies;
    copies.reserve(parts_.size());
    for (const auto& p : parts_) copies.push_back(cloneAs<FiniteTimeAction>(p.action.get()));
    return Sequence::create(copies);
}

// Spawn -------------------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
}

// Lasts as long as its longest part; an empty spawn lasts 0.
RefPtr<Spawn> Spawn::create(const std::vector<ActionPtr>& actions) {
    auto s = makeRef<Spawn>();
    s->actions_ = withoutNulls(actions);
    float longest = 0;
    for (const auto& a : s->actions_) longest = std::max(longest, a->getDuration());
    s->duration_ = longest;
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per part, so that a short part is finished once and then left alone while longer
    // ones go on.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    advanceTo(timeFor(*this, elapsed_));
}

void Spawn::update(float t) {
    advanceTo(t == 1 ? double(duration_) : double(t) * duration_);
}

void Spawn::advanceTo(double time) {
    // target_ is tested before finished_ is read: a part may stop the spawn from its update, and
    // stop() empties finished_. With parts of 1 and 3 seconds, time 1.5 finishes the first and
    // shows the second at 0.5.
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction* part = actions_[i].get();
        const double length = std::max(0.0f, part->getDuration());
        if (time + kTimeEpsilon < length) {
            // All parts begin together with the spawn, so each counts as first and may receive
            // progress below zero.
            part->update(partProgress(time, 0, length, true));
            continue;
        }
        part->update(1);
        if (!target_)
            return;
        part->stop();
        finished_[i] = true;
    }
}

// Before a start, or after an earlier stop, finished_ is empty and no part is touched.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i])
            actions_[i]->stop();
    finished_.clear();
    ActionInterval::stop();
}

RefPtr<Action> Spawn::clone() const {
    return Spawn::create(clonesOf(actions_));
}

// Repeat ------------------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(ActionPtr action, unsigned times) {
    if (!action)
        return nullptr;
    auto r = makeRef<Repeat>();
    r->times_ = times;
    // Three rounds of 0.5 seconds last 1.5. Zero times is allowed: the inner action is then never
    // started.
    r->duration_ = std::max(0.0f, action->getDuration()) * times;
    r->inner_ = std::move(action);
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    if (times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    advanceTo(timeFor(*this, elapsed_));
}

void Repeat::update(float t) {
    advanceTo(t == 1 ? double(duration_) : double(t) * duration_);
}

// With rounds of 0.5 and three times, time 1.2 completes two rounds and shows the third at 0.4. If
// the inner action has no length, all remaining rounds run in this one call, and times_ ends the
// loop.
void Repeat::advanceTo(double time) {
    const double length = std::max(0.0f, inner_->getDuration());
    while (target_ && done_ < times_) {
        const double start = done_ * length;
        if (time + kTimeEpsilon < start + length) {
            inner_->update(partProgress(time, start, length, done_ == 0));
            return;
        }
        inner_->update(1);
        if (!target_)
            return;
        inner_->stop();
        ++done_;
        // After the last round the inner action stays stopped; stop() relies on done_ having
        // reached times_ to avoid stopping it again.
        if (done_ < times_)
            inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    // A null target means the repeat was not started or has already been stopped, so the inner
    // action is not running.
    if (done_ < times_ && target_)
        inner_->stop();
    ActionInterval::stop();
}

RefPtr<Action> Repeat::clone() const {
    return Repeat::create(cloneAs<FiniteTimeAction>(inner_.get()), times_);
}

// RepeatForever -----------------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    if (!action)
        return nullptr;
    auto r = makeRef<RepeatForever>();
    r->inner_ = std::move(action);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    // The plain Action base is used because an endless action has no duration to track.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_)
        return;
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        // Read before the restart, which begins the inner action's time anew.
        const double left = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Without a duration nothing is left over to carry; the next round comes next frame.
        if (inner_->getDuration() <= kTimeEpsilon)
            return;
        inner_->step(static_cast<float>(std::max(0.0, left)));
    }
}

// The inner action is stopped first, while target_ still shows that it is running.
void RepeatForever::stop() {
    if (target_)
        inner_->stop();
    Action::stop();
}

RefPtr<Action> RepeatForever::clone() const {
    return RepeatForever::create(cloneAs<ActionInterval>(inner_.get()));
}

}  // namespace engine
