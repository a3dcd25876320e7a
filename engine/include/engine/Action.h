#pragma once
// Actions change a node over time. An interval action of d seconds ends on the frame where the time
// it has run reaches d, and then shows exactly its end value.
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    // Times that differ by less than this count as equal, so that frame-sized steps summing to a
    // duration end the action on that frame despite rounding.
    static constexpr double kTimeEpsilon = 1e-5;

    virtual void startWithTarget(Node* target) {
        target_ = target;
        originalTarget_ = target;
    }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Shows progress t in [0, 1].
    virtual void update(float /*t*/) {}
    // A fresh, unstarted copy; composed actions copy their parts.
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0;
};

// What the action factories answer and the composites hold.
using ActionPtr = RefPtr<FiniteTimeAction>;

// An action that spreads update(0..1) over its duration.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
    }
    bool isDone() const override { return elapsed_ + kTimeEpsilon >= duration_; }
    void step(float dt) override {
        elapsed_ += dt;
        update(progress());
    }
    double getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration = 0) { duration_ = duration; }
    float progress() const {
        if (duration_ <= 0 || elapsed_ + kTimeEpsilon >= duration_)
            return 1.0f;
        return elapsed_ <= 0 ? 0.0f : static_cast<float>(elapsed_ / duration_);
    }
    double elapsed_ = 0;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return true; }
    void step(float /*dt*/) override { update(1); }
};

}  // namespace engine
