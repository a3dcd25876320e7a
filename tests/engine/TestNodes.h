/*
 * Test doubles that leave their evidence in storage owned by the test: the layer writes to a
 * string list and the action raises an integer. Both hold plain references, so the list and the
 * counter must outlive the objects and any clones of them. Each recording override notes the call
 * first and then passes it to the engine base class, so the normal behaviour still runs.
 */
#pragma once
// Small nodes and actions that record what happens to them.
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Layer.h"

namespace tuffles::testing {

// Appends "<name>:<event>" for every life-cycle call.
class RecordingLayer : public engine::Layer {
  public:
    RecordingLayer(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void onEnter() override {
        log_.push_back(name_ + ":enter");
        Layer::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_.push_back(name_ + ":enterDone");
        Layer::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_.push_back(name_ + ":exitStart");
        Layer::onExitTransitionDidStart();
    }
    void onExit() override {
        log_.push_back(name_ + ":exit");
        Layer::onExit();
    }
    void cleanup() override {
        log_.push_back(name_ + ":cleanup");
        Layer::cleanup();
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Counts its steps; lasts `duration` seconds.
class CountingAction : public engine::ActionInterval {
  public:
    CountingAction(float duration, int& steps) : ActionInterval(duration), steps_(steps) {}
    void step(float dt) override {
        ++steps_;
        ActionInterval::step(dt);
    }
    // The clone is bound to the same counter, so steps of the original and of its copies add up in
    // one total.
    engine::RefPtr<engine::Action> clone() const override {
        return engine::makeRef<CountingAction>(duration_, steps_);
    }

  private:
    int& steps_;
};

}  // namespace tuffles::testing
