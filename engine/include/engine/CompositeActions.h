#pragma once
// Actions made of time and other actions: delays, sequences, spawns and repeats.
#include <initializer_list>
#include <vector>

#include "engine/Action.h"

namespace engine {

// Composition ----------------------------------------------------------------------------------
class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// One after the other; an instant at the end runs on the frame the one before it ends.
class Sequence : public ActionInterval {
  public:
    static RefPtr<Sequence> create(std::initializer_list<ActionPtr> actions);
    static RefPtr<Sequence> create(const std::vector<ActionPtr>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    // Brings the parts to `time` seconds from the start, finishing every part that ends by then.
    void advanceTo(double time);

    struct Part {
        ActionPtr action;
        double end;  // seconds from the start of the sequence
    };
    std::vector<Part> parts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// All at once; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> create(std::initializer_list<ActionPtr> actions);
    static RefPtr<Spawn> create(const std::vector<ActionPtr>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    void advanceTo(double time);

    std::vector<ActionPtr> actions_;
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(ActionPtr action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    void advanceTo(double time);

    ActionPtr inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
};

// Restarts its action each time it ends, carrying over the time left in the frame.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
